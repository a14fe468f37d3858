#pragma once

#include "Platform/Foundation/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace fnd {

using TimerId = std::uint64_t;

// The main run loop: the one thread on which all model logic, database work and
// delegate callbacks run. Other threads hand work to it with post().
class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();
    // True on the thread that runs the main loop (the first thread that asked for it).
    static bool isMainThread();

    // Queues a task from any thread; it runs on the main loop's next turn.
    void post(Task task);

    // Runs a task once after a delay on the installed clock. The owner lets a
    // caller cancel every pending perform of one object at once.
    TimerId performAfter(TimeInterval delay, Task task, const void* owner = nullptr);
    // Runs a task every interval until it is cancelled.
    TimerId scheduleRepeating(TimeInterval interval, Task task, const void* owner = nullptr);
    void cancel(TimerId id);
    void cancelAll(const void* owner);
    bool isScheduled(TimerId id) const;
    // Fire time of the next pending timer, or a negative value when there is none.
    TimeInterval nextFireTime() const;
    // Real seconds until the loop has work: 0 with tasks queued or a timer due,
    // the time to the next timer otherwise; negative when nothing is pending
    // (or the next timer waits for a manual clock to be moved).
    double secondsUntilWork() const;
    // Called whenever another thread queues a task or schedules a timer, so a
    // host that waits for its own events can wake up. Runs on that thread,
    // under the loop's lock: it must be quick and must not call the loop.
    void setWakeHandler(std::function<void()> handler);

    // Runs posted tasks and due timers without waiting. Returns how many ran.
    int runPending();
    // Turns the loop until done() holds or timeout real seconds have passed.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    // Turns the loop for the given real time.
    void runFor(double seconds);
    // With a ManualClock installed: moves the clock forward, firing the timers that
    // fall due on the way in time order, each at its own fire time.
    void advance(TimeInterval seconds);

    // Turns the loop until stop() (used by the program's main()).
    void run();
    void stop();

    // Drops every queued task and timer (between tests).
    void reset();

private:
    RunLoop();
    struct Timer {
        TimerId id;
        TimeInterval interval; // 0 for one-shot
        const void* owner;
        Task task;
    };
    using TimerKey = std::pair<TimeInterval, std::uint64_t>; // fire time, order of scheduling

    TimerId schedule(TimeInterval delay, TimeInterval interval, Task task, const void* owner);
    bool runOneTask();
    bool fireOneDueTimer(TimeInterval now);
    void waitForWork(double maxSeconds);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::map<TimerKey, Timer> timers_;
    std::uint64_t nextSequence_ = 1;
    TimerId nextTimerId_ = 1;
    bool stopRequested_ = false;
    std::function<void()> wakeHandler_;
};

// Runs a task on the main loop: at once when already there, otherwise posted.
void runOnMain(RunLoop::Task task);

} // namespace fnd
