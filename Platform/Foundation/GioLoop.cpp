#include "Platform/Foundation/GioLoop.h"

#include <gio/gio.h>

#include <mutex>
#include <thread>

namespace fnd::gio {

namespace {

gboolean runWork(gpointer data) {
    auto* work = static_cast<std::function<void()>*>(data);
    (*work)();
    return G_SOURCE_REMOVE;
}

void freeWork(gpointer data) { delete static_cast<std::function<void()>*>(data); }

GMainContext* startedContext() {
    // A context of its own, so that this thread never runs what other parts of
    // the process left on GLib's default context (a D-Bus connection's reaction
    // to its bus going away, for one). GIO objects made on this thread report here.
    static GMainContext* context = g_main_context_new();
    static std::once_flag once;
    std::call_once(once, [] {
        // The thread lives as long as the process.
        std::thread([] {
            g_main_context_push_thread_default(context);
            GMainLoop* loop = g_main_loop_new(context, FALSE);
            g_main_loop_run(loop);
        }).detach();
    });
    return context;
}

} // namespace

void invoke(std::function<void()> work) {
    GMainContext* context = startedContext();
    // Always through a source, so the work runs on the GIO thread and never in the caller.
    GSource* source = g_idle_source_new();
    g_source_set_callback(source, runWork, new std::function<void()>(std::move(work)), freeWork);
    g_source_attach(source, context);
    g_source_unref(source);
}

} // namespace fnd::gio
