/*
 * Keeps one replaceable clock for the whole program behind a mutex and reads the time from
 * whichever is installed.
 */
#include "Platform/Foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace fnd {

namespace {
std::mutex clockMutex;
std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

TimeInterval SystemClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The shared pointer keeps the clock alive while now() runs outside the lock, even if another
// thread installs a new one.
TimeInterval Clock::current() { return installed()->now(); }

std::shared_ptr<Clock> Clock::installed() {
    std::lock_guard lock(clockMutex);
    return slot();
}

void Clock::install(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(clockMutex);
    // Null becomes a system clock, so the slot is never empty.
    slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Clock::restoreSystem() { install(nullptr); }

} // namespace fnd
