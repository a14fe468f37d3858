#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

// Where the one instance of a login's service lives: made on first use, dropped
// by reset() or with the slot. The owner of a login holds one slot per service,
// each put in force while it lives, and the class's accessor reaches the
// instance through current(). With no owner (a model's own tests) a stand-alone
// slot takes the place of the owner's.
template <class T> class ServiceSlot {
public:
    // A slot the accessor reaches until it is destroyed; then the one in force
    // before it is again.
    enum InForce { inForce };
    explicit ServiceSlot(InForce) : previous_(installed().exchange(this)) {}
    ~ServiceSlot() {
        // Still in force while its instance goes: what that instance asks of its
        // own class on the way out finds this (empty) slot, never another login's.
        reset();
        ServiceSlot* self = this;
        installed().compare_exchange_strong(self, previous_);
    }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    static ServiceSlot& current() {
        ServiceSlot* slot = installed().load();
        return slot ? *slot : standAlone();
    }

    // The instance, made by `make` when there is none (under the slot's lock).
    template <class Make> std::shared_ptr<T> get(Make&& make) {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_ = std::forward<Make>(make)();
        return instance_;
    }
    std::shared_ptr<T> existing() const {
        std::lock_guard lock(mutex_);
        return instance_;
    }
    // Puts an instance in the place of the one held, which is dropped.
    void replace(std::shared_ptr<T> instance) {
        {
            std::lock_guard lock(mutex_);
            instance.swap(instance_);
        }
    }
    // Drops the instance; it is destroyed outside the lock, so that its
    // destructor may use the slot.
    void reset() { replace(nullptr); }

private:
    ServiceSlot() = default;
    static std::atomic<ServiceSlot*>& installed() {
        static std::atomic<ServiceSlot*> slot{nullptr};
        return slot;
    }
    // Never destroyed, as the process-wide instances it stands for were not:
    // nothing runs a service's destructor after main() has returned.
    static ServiceSlot& standAlone() {
        static ServiceSlot* slot = new ServiceSlot();
        return *slot;
    }

    ServiceSlot* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::shared_ptr<T> instance_;
};
