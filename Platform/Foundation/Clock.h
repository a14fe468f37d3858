#pragma once

#include <atomic>
#include <memory>

namespace fnd {

// Seconds since 1970-01-01 UTC, the unit of every stored time in the system.
using TimeInterval = double;

// The source of "now" for the whole program. Tests install a ManualClock so that
// delays of seconds or minutes pass in no time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;

    // Now, as the installed clock tells it.
    static TimeInterval current();
    static std::shared_ptr<Clock> installed();
    static void install(std::shared_ptr<Clock> clock);
    static void restoreSystem();
};

class SystemClock final : public Clock {
public:
    TimeInterval now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(TimeInterval start = 1'800'000'000.0) : now_(start) {}
    TimeInterval now() const override { return now_.load(); }
    void set(TimeInterval t) { now_.store(t); }
    void advance(TimeInterval seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<TimeInterval> now_;
};

} // namespace fnd
