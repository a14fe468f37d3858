/*
 * Runs posted tasks and timers on the main thread, with one mutex guarding the queue, the timer
 * map and the stop flag. runPending() makes one turn: first the tasks queued at its start, then
 * the timers already due; run(), runUntil() and advance() repeat it with different ways of passing
 * time. The map is sorted by fire time and then by order of scheduling, so its first entry is the
 * next to fire. Tasks are taken out under the lock but run without it, so they may post, schedule
 * and cancel freely.
 */
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace fnd {

namespace {
std::thread::id& mainThreadId() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
// The main thread is the one that starts the program, noted while its statics
// are made: a worker that reaches the loop first must not become it.
[[maybe_unused]] const bool kMainThreadNoted = (mainThreadId(), true);
} // namespace

RunLoop::RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never destroyed, like the notification centre: destructors that run at exit
    // still cancel their delayed steps on it.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == mainThreadId(); }

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // The main thread is awake if it makes this call itself, so only other threads need to
        // wake the host.
        if (wakeHandler_ && !isMainThread()) wakeHandler_();
    }
    wake_.notify_all();
}

TimerId RunLoop::performAfter(TimeInterval delay, Task task, const void* owner) {
    return schedule(delay, 0, std::move(task), owner);
}

TimerId RunLoop::scheduleRepeating(TimeInterval interval, Task task, const void* owner) {
    // Zero marks a one-shot timer in fireOneDueTimer(), so it cannot serve as a repeat interval.
    if (interval <= 0) throw std::invalid_argument("a repeating timer needs a positive interval");
    return schedule(interval, interval, std::move(task), owner);
}

TimerId RunLoop::schedule(TimeInterval delay, TimeInterval interval, Task task, const void* owner) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimerId_++;
        // A negative delay counts as zero; the timer then takes its place behind those already set
        // for the same instant, because its sequence number is higher.
        TimeInterval fire = Clock::current() + std::max<TimeInterval>(delay, 0);
        timers_.emplace(TimerKey{fire, nextSequence_++}, Timer{id, interval, owner, std::move(task)});
        if (wakeHandler_ && !isMainThread()) wakeHandler_();
    }
    wake_.notify_all();
    return id;
}

// Cancelled tasks are destroyed outside the lock: their captures may own objects
// whose destructors cancel timers of their own.
void RunLoop::cancel(TimerId id) {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.id == id) {
                dropped.push_back(std::move(it->second.task));
                timers_.erase(it);
                break;
            }
        }
    }
}

void RunLoop::cancelAll(const void* owner) {
    // Null is the owner of every timer scheduled without one; going on would cancel unrelated
    // timers together.
    if (!owner) return;
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (it->second.owner == owner) {
                dropped.push_back(std::move(it->second.task));
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Inside its own task a one-shot timer already answers false, as it leaves the map before it runs;
// a repeating one answers true, being rescheduled first.
bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(timers_.begin(), timers_.end(), [id](const auto& entry) { return entry.second.id == id; });
}

TimeInterval RunLoop::nextFireTime() const {
    std::lock_guard lock(mutex_);
    return timers_.empty() ? -1.0 : timers_.begin()->first.first;
}

double RunLoop::secondsUntilWork() const {
    std::lock_guard lock(mutex_);
    if (!tasks_.empty()) return 0;
    if (timers_.empty()) return -1;
    double left = timers_.begin()->first.first - Clock::current();
    if (left <= 0) return 0;
    bool realClock = dynamic_cast<SystemClock*>(Clock::installed().get()) != nullptr;
    // A timer ahead on a manual clock does not come nearer by waiting, so no real time can be
    // given for it.
    return realClock ? left : -1;
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeHandler_ = std::move(handler);
}

bool RunLoop::runOneTask() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        // Taken off the queue before it runs, so a task that turns the loop itself does not run
        // twice.
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    return true;
}

bool RunLoop::fireOneDueTimer(TimeInterval now) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty() || timers_.begin()->first.first > now) return false;
        auto node = timers_.extract(timers_.begin());
        Timer& timer = node.mapped();
        if (timer.interval > 0) {
            // A repeating timer keeps its id; the copy of its task runs now.
            task = timer.task;
            // Counting from the planned time avoids drift: with interval 10, a timer due at 100
            // but run at 102 is next due at 110. Missed rounds are not made up one by one: run at
            // 135, it is set to 135 rather than 110, fires once more in this turn, and then waits
            // for 145.
            TimeInterval next = std::max(node.key().first + timer.interval, now);
            // Put back before the task runs, so the task can cancel its own timer by id.
            timers_.emplace(TimerKey{next, nextSequence_++}, std::move(timer));
        } else {
            task = std::move(timer.task);
        }
    }
    task();
    return true;
}

int RunLoop::runPending() {
    int ran = 0;
    // Tasks posted while these run wait for the next turn, so a task that posts
    // itself again cannot starve the loop.
    size_t queued;
    {
        std::lock_guard lock(mutex_);
        queued = tasks_.size();
    }
    // The count is only an upper limit: a task that turns the loop itself may have emptied the
    // queue already.
    for (size_t i = 0; i < queued && runOneTask(); ++i) ++ran;
    // One clock reading serves the whole turn, so a timer set for a later moment waits for the
    // next turn however long these tasks take.
    TimeInterval now = Clock::current();
    while (fireOneDueTimer(now)) ++ran;
    return ran;
}

void RunLoop::waitForWork(double maxSeconds) {
    std::unique_lock lock(mutex_);
    // Checked under the same lock the wait releases, so a post or stop() cannot slip in between
    // unnoticed.
    if (!tasks_.empty() || stopRequested_) return;
    double wait = maxSeconds;
    bool realClock = dynamic_cast<SystemClock*>(Clock::installed().get()) != nullptr;
    if (realClock && !timers_.empty()) {
        wait = std::min(wait, timers_.begin()->first.first - Clock::current());
    }
    if (wait <= 0) return;
    // Waking early does no harm: the callers loop and look again.
    wake_.wait_for(lock, std::chrono::duration<double>(wait));
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        runPending();
        if (done()) return true;
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // done() may depend on something that never wakes the loop, so a single wait is kept to
        // 0.05 seconds.
        waitForWork(std::min(left, 0.05));
    }
}

void RunLoop::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

void RunLoop::advance(TimeInterval seconds) {
    auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::installed());
    if (!manual) throw std::logic_error("RunLoop::advance needs a ManualClock");
    TimeInterval target = manual->now() + seconds;
    runPending();
    // With the clock at 100 and a repeating timer of interval 3 due at 103, advance(8) fires it at
    // 103 and 106, stops because 109 lies beyond 108, and leaves the clock at 108. The next time
    // is read afresh each round, so timers scheduled on the way are included.
    while (true) {
        TimeInterval next = nextFireTime();
        if (next < 0 || next > target) break;
        // An overdue timer must not turn the clock back.
        if (next > manual->now()) manual->set(next);
        runPending();
    }
    manual->set(target);
    runPending();
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // Clears the request that ended an earlier run, which would otherwise end this one after a
        // single turn.
        stopRequested_ = false;
    }
    while (true) {
        runPending();
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) break;
        }
        waitForWork(0.25);
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

void RunLoop::reset() {
    // Swapped out and destroyed after the lock is released, since the captures may own objects
    // that cancel timers as they go.
    std::deque<Task> tasks;
    std::map<TimerKey, Timer> timers;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        timers.swap(timers_);
        stopRequested_ = false;
    }
}

// On the main thread the task runs before this returns, and so ahead of tasks already queued.
void runOnMain(RunLoop::Task task) {
    if (RunLoop::isMainThread()) {
        task();
    } else {
        RunLoop::main().post(std::move(task));
    }
}

} // namespace fnd
