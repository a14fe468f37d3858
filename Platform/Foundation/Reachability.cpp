/*
 * Asks GIO's network monitor whether one host and port can be reached, and carries each answer
 * from the GIO thread to the main loop. startNotifier() hands a Watch to the GIO thread, where the
 * first call and every later "network-changed" signal lead to ask(). The result comes back through
 * canReachDone() to answered(), which posts a task to the main loop; there the status is stored
 * and the notification sent. Both threads share the Watch, so a late callback still finds valid
 * memory after stopNotifier().
 */
#include "Platform/Foundation/Reachability.h"

#include "Platform/Foundation/GioLoop.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <gio/gio.h>

#include <atomic>

namespace fnd {

// What the GIO thread works with. The notifier owns one; the GIO side keeps it
// alive through its own references until its last callback has run.
struct Reachability::Watch : std::enable_shared_from_this<Watch> {
    std::string host;
    int port = 80;
    // Set on the main loop when the notifier stops; results then go nowhere.
    std::atomic<bool> stopped{false};
    Reachability* owner = nullptr; // main loop only
    // Only the answer of the latest question counts.
    std::atomic<unsigned> question{0};
    // GIO thread only.
    GNetworkMonitor* monitor = nullptr;
    gulong handler = 0;
    GCancellable* cancellable = nullptr;

    void ask();
    void answered(unsigned asked, bool reachable);
};

namespace {

// User data of one asynchronous request. Its strong reference keeps the Watch alive until the
// reply, even when the notifier is gone by then.
struct Question {
    std::shared_ptr<Reachability::Watch> watch;
    unsigned number;
};

void networkChanged(GNetworkMonitor*, gboolean, gpointer data) {
    auto* watch = static_cast<std::shared_ptr<Reachability::Watch>*>(data);
    (*watch)->ask();
}

void freeWatchRef(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Reachability::Watch>*>(data); }

void canReachDone(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Question> question(static_cast<Question*>(data));
    GError* error = nullptr;
    // A failed or cancelled request also ends here with false and so reads as not reachable; after
    // a stop, the stopped flag keeps that answer from being reported.
    bool reachable = g_network_monitor_can_reach_finish(G_NETWORK_MONITOR(source), result, &error);
    if (error) g_error_free(error);
    question->watch->answered(question->number, reachable);
}

} // namespace

void Reachability::Watch::ask() {
    if (stopped || !monitor) return;
    // Two network changes in a row may ask questions 4 and 5; when the reply to 4 comes late,
    // question already holds 5 and answered() drops it.
    unsigned number = ++question;
    GSocketConnectable* address = g_network_address_new(host.c_str(), static_cast<guint16>(port));
    g_network_monitor_can_reach_async(monitor, address, cancellable, canReachDone,
                                      new Question{shared_from_this(), number});
    g_object_unref(address);
}

void Reachability::Watch::answered(unsigned asked, bool reachable) {
    if (stopped || asked != question) return;
    std::weak_ptr<Watch> weak = weak_from_this();
    RunLoop::main().post([weak, reachable] {
        auto watch = weak.lock();
        // The notifier may have stopped between the post and this turn, so the flag is tested
        // again. Stopping clears owner on this same loop, which is why the pointer can be used
        // below.
        if (!watch || watch->stopped || !watch->owner) return;
        Reachability* owner = watch->owner;
        NetworkStatus now = reachable ? ReachableViaWiFi : NotReachable;
        // Without answeredOnce_, a first answer of NotReachable would equal the initial status and
        // go unannounced.
        bool changed = !owner->answeredOnce_ || owner->status_ != now;
        owner->answeredOnce_ = true;
        owner->status_ = now;
        // Sent last, so that observers already read the new status.
        if (changed) NotificationCenter::defaultCenter().post(ChangedNotification, owner);
    });
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& host, int port) {
    return std::unique_ptr<Reachability>(new Reachability(host, port));
}

Reachability::Reachability(std::string host, int port) : host_(std::move(host)), port_(port) {}

Reachability::~Reachability() { stopNotifier(); }

bool Reachability::startNotifier() {
    if (watch_) return true;
    if (host_.empty()) {
        Log("reachability: no probe host");
        return false;
    }
    watch_ = std::make_shared<Watch>();
    watch_->host = host_;
    watch_->port = port_;
    watch_->owner = this;
    answeredOnce_ = false;
    auto watch = watch_;
    gio::invoke([watch] {
        if (watch->stopped) return;
        watch->monitor = g_network_monitor_get_default();
        watch->cancellable = g_cancellable_new();
        // The signal gets a heap-allocated shared_ptr of its own; freeWatchRef() deletes it when
        // the handler is disconnected.
        watch->handler = g_signal_connect_data(watch->monitor, "network-changed", G_CALLBACK(networkChanged),
                                               new std::shared_ptr<Watch>(watch), freeWatchRef, GConnectFlags(0));
        watch->ask();
    });
    return true;
}

void Reachability::stopNotifier() {
    if (!watch_) return;
    watch_->stopped = true;
    watch_->owner = nullptr;
    // The local copy, captured below, keeps the Watch alive until the GIO thread has finished with
    // it.
    auto watch = std::move(watch_);
    watch_.reset();
    // The signal's reference and the GIO objects are let go on the GIO thread.
    gio::invoke([watch] {
        if (watch->cancellable) {
            g_cancellable_cancel(watch->cancellable);
            g_object_unref(watch->cancellable);
            watch->cancellable = nullptr;
        }
        if (watch->monitor && watch->handler) g_signal_handler_disconnect(watch->monitor, watch->handler);
        watch->handler = 0;
        watch->monitor = nullptr;
    });
}

Reachability::NetworkStatus Reachability::currentReachabilityStatus() const { return status_; }

} // namespace fnd
