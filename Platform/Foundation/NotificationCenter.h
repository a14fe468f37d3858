#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {

struct Notification {
    std::string name;
    const void* object = nullptr; // the poster, or what the notification is about
    std::any userInfo;            // payload; its type is part of each notification's contract
};

using ObserverId = std::uint64_t;

// Named broadcasts. Delivery is synchronous on the main thread; a post from another
// thread is handed to the main loop. Observers are not owned: an observer removes
// itself (at the latest in its destructor), and one removed during a delivery is
// not called afterwards.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // object: deliver only notifications posted with this object (nullptr: any).
    ObserverId addObserver(const void* observer, const std::string& name, Handler handler,
                           const void* object = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void removeObserver(ObserverId id);

    void post(const std::string& name, const void* object = nullptr, std::any userInfo = {});
    void post(const Notification& notification);

    size_t observerCount(const std::string& name) const;
    void removeAllObservers();

private:
    struct Entry {
        ObserverId id;
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
        bool active = true;
    };
    void deactivateIf(const std::function<bool(const Entry&)>& match);

    mutable std::recursive_mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    ObserverId nextId_ = 1;
};

} // namespace fnd
