/*
 * Keeps a mutex-guarded list of registrations and calls the handlers whose name and object match a
 * posted notification. post copies the matching shared entries, then calls their handlers with the
 * lock released; the removal methods go through deactivateIf, which flags entries and drops them
 * from the list. The flag lives in the shared entry, so a delivery already under way sees a
 * removal made by one of its own handlers.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/Foundation/RunLoop.h"

#include <algorithm>

namespace fnd {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: singletons made before it unregister from it in their own
    // destructors, which run after it at exit.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

ObserverId NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler,
                                           const void* object) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and count up under the lock. Registering the same observer and name twice
    // makes two entries, and a matching post reaches both.
    auto entry = std::make_shared<Entry>(Entry{nextId_++, observer, name, object, std::move(handler)});
    entries_.push_back(entry);
    return entry->id;
}

void NotificationCenter::deactivateIf(const std::function<bool(const Entry&)>& match) {
    // Declared outside the locked block so that the list's references to dropped entries, and with
    // them whatever the handlers captured, are released after the mutex is.
    std::vector<std::shared_ptr<Entry>> removed;
    {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_) {
            if (match(*entry)) entry->active = false;
        }
        // Stable, because list order is delivery order: with A, B, C and B inactive, A, C stay in
        // front and B goes to the tail that is cut off.
        auto split = std::stable_partition(entries_.begin(), entries_.end(), [](auto& e) { return e->active; });
        removed.assign(split, entries_.end());
        entries_.erase(split, entries_.end());
    }
}

void NotificationCenter::removeObserver(const void* observer) {
    deactivateIf([observer](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    deactivateIf([&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::removeObserver(ObserverId id) {
    deactivateIf([id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeAllObservers() {
    deactivateIf([](const Entry&) { return true; });
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->name == name; }));
}

void NotificationCenter::post(const std::string& name, const void* object, std::any userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

void NotificationCenter::post(const Notification& notification) {
    if (!RunLoop::isMainThread()) {
        RunLoop::main().post([this, notification] { post(notification); });
        return;
    }
    // Deliver over a snapshot: observers may add or remove observers meanwhile.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_) {
            // An entry registered for one object misses a post whose object is null; an entry
            // registered with null gets both.
            if (entry->name == notification.name && (!entry->object || entry->object == notification.object)) {
                targets.push_back(entry);
            }
        }
    }
    for (auto& entry : targets) {
        bool active;
        {
            std::lock_guard lock(mutex_);
            active = entry->active;
        }
        if (active) entry->handler(notification);
    }
}

} // namespace fnd
