#pragma once

#include <memory>
#include <string>

namespace fnd {

// Tells whether a probe host can be reached, and posts ChangedNotification (with
// the notifier as object, on the main loop) whenever that answer changes; the
// first answer after startNotifier() counts as a change. Built on GIO's network
// monitor: it re-asks on every network change the system reports, never polls.
class Reachability {
public:
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    static constexpr const char* ChangedNotification = "kNetworkReachabilityChangedNotification";

    static std::unique_ptr<Reachability> reachabilityWithHostName(const std::string& host, int port = 80);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    bool startNotifier();
    void stopNotifier();
    // NotReachable until the first answer arrives.
    NetworkStatus currentReachabilityStatus() const;
    const std::string& hostName() const { return host_; }

    struct Watch; // what the GIO thread works with

private:
    Reachability(std::string host, int port);

    std::string host_;
    int port_;
    std::shared_ptr<Watch> watch_;
    NetworkStatus status_ = NotReachable;
    bool answeredOnce_ = false;
};

} // namespace fnd
