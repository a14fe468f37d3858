/*
 * Tests the main run loop: delayed, repeating and cancelled performs, work posted by other
 * threads, and what a waiting host is told. Most tests use the fixture's manual clock, so time
 * passes when advance() is called and the results don't depend on the machine's speed. Two tests
 * switch to the system clock partway. The loop is shared by the whole process, so a test that
 * leaves work on it has to clear it.
 */
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestHome.h"

#include <atomic>
#include <thread>
#include <vector>

using fnd::RunLoop;

class RunLoopTest : public testsupport::TestHome {};

// The main thread is the one the program started on, even when a worker is the
// first to reach the loop (a picture read posting its answer before anything
// else did): the worker's post waits for the main thread, which runs it.
TEST(RunLoopMainThread, IsTheThreadTheProgramStartedOnWhicheverReachesTheLoopFirst) {
    // Which thread reaches the loop first can be tried once per process, so the body runs in a
    // process where no earlier test has touched it.
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess(60);
    // Both flags start at the wrong answer, so a callback that never ran fails the test.
    bool workerIsMain = true, ranOnMain = false;
    std::thread worker([&] {
        workerIsMain = RunLoop::isMainThread();
        RunLoop::main().post([&] { ranOnMain = RunLoop::isMainThread(); });
    });
    // After the join the plain bool can be read without a race, and the post is already queued.
    worker.join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(RunLoop::isMainThread());
    RunLoop::main().runPending();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopTest, DelayedPerformsFireInTimeOrderOnTheManualClock) {
    std::vector<int> fired;
    auto& loop = RunLoop::main();
    loop.performAfter(3.0, [&] { fired.push_back(3); });
    loop.performAfter(0.1, [&] { fired.push_back(1); });
    loop.performAfter(1.5, [&] { fired.push_back(2); });
    loop.performAfter(1.5, [&] { fired.push_back(22); }); // same time: scheduling order

    // Only the perform due at 0.1 lies within the first second; the other three wait for the next
    // advance.
    advance(1.0);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    advance(300.0);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 22, 3}));
}

TEST_F(RunLoopTest, EachPerformSeesTheClockAtItsOwnFireTime) {
    double start = clock->now();
    std::vector<double> seen;
    RunLoop::main().performAfter(0.1, [&] { seen.push_back(clock->now() - start); });
    RunLoop::main().performAfter(300, [&] { seen.push_back(clock->now() - start); });
    advance(400);
    ASSERT_EQ(seen.size(), 2u);
    // The clock stops at each fire time on its way to 400 and does not jump there first.
    EXPECT_NEAR(seen[0], 0.1, 1e-6);
    EXPECT_NEAR(seen[1], 300, 1e-6);
    EXPECT_NEAR(clock->now() - start, 400, 1e-6);
}

TEST_F(RunLoopTest, CancelledPerformsNeverFire) {
    int fired = 0;
    // Its address serves as the owner's identity; the value is not used.
    int owner = 0;
    auto& loop = RunLoop::main();
    // Each perform adds a different power of ten, so the total tells which ones fired: 1000 means
    // the last alone.
    auto id = loop.performAfter(1.0, [&] { fired += 1; });
    loop.performAfter(
        2.0, [&] { fired += 10; }, &owner);
    loop.performAfter(
        2.5, [&] { fired += 100; }, &owner);
    loop.performAfter(3.0, [&] { fired += 1000; });
    loop.cancel(id);
    loop.cancelAll(&owner);
    EXPECT_FALSE(loop.isScheduled(id));
    advance(10);
    EXPECT_EQ(fired, 1000);
}

TEST_F(RunLoopTest, APerformCanCancelALaterOne) {
    auto& loop = RunLoop::main();
    bool lateFired = false;
    fnd::TimerId late = loop.performAfter(2.0, [&] { lateFired = true; });
    // Scheduled second but due first, so it runs at 1.0 while the other still waits for 2.0.
    loop.performAfter(1.0, [&] { loop.cancel(late); });
    advance(5);
    EXPECT_FALSE(lateFired);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEveryIntervalUntilCancelled) {
    auto& loop = RunLoop::main();
    int ticks = 0;
    auto id = loop.scheduleRepeating(0.5, [&] { ++ticks; });
    advance(2.0);
    // Ticks fall at 0.5, 1.0, 1.5 and 2.0; one due exactly where the advance ends still fires.
    EXPECT_EQ(ticks, 4);
    loop.cancel(id);
    advance(2.0);
    EXPECT_EQ(ticks, 4);
}

TEST_F(RunLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThread) {
    std::atomic<int> ran{0};
    std::atomic<int> onMain{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            for (int j = 0; j < 25; ++j) {
                RunLoop::main().post([&] {
                    ++ran;
                    if (RunLoop::isMainThread()) ++onMain;
                });
            }
        });
    }
    // With the workers joined, all 4 * 25 = 100 posts are queued before the loop is pumped.
    for (auto& w : workers) w.join();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran == 100; }, 5.0));
    EXPECT_EQ(onMain, 100);
}

TEST_F(RunLoopTest, RunUntilGivesUpAtTheDeadline) {
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, AdvanceWithoutAManualClockIsAProgrammingError) {
    fnd::Clock::restoreSystem();
    EXPECT_THROW(RunLoop::main().advance(1), std::logic_error);
}

// What a host that waits for its own events asks of the loop: how long it may
// sleep, and a call when another thread hands it work.
TEST_F(RunLoopTest, AWaitingHostLearnsWhenWorkIsDue) {
    auto& loop = RunLoop::main();
    // A negative answer means that no amount of sleeping will bring work.
    EXPECT_LT(loop.secondsUntilWork(), 0);
    loop.performAfter(2.0, [] {});
    EXPECT_LT(loop.secondsUntilWork(), 0); // a manual clock moves only when told
    // This passes the perform due at 2.0, so the post that follows is what makes the answer 0.
    advance(2.5);
    loop.post([] {});
    EXPECT_EQ(loop.secondsUntilWork(), 0);
    loop.runPending();

    fnd::Clock::restoreSystem();
    loop.performAfter(5.0, [] {});
    double left = loop.secondsUntilWork();
    // The lower bound leaves a second for a slow machine, as the system clock runs on between the
    // calls.
    EXPECT_GT(left, 4.0);
    EXPECT_LE(left, 5.0);

    std::atomic<int> wakes{0};
    loop.setWakeHandler([&] { ++wakes; });
    loop.post([] {}); // the main thread needs no waking
    EXPECT_EQ(wakes, 0);
    std::thread([&] {
        loop.post([] {});
        loop.performAfter(1.0, [] {});
    }).join();
    // One wake for the post and one for the delayed perform, since both came from another thread.
    EXPECT_EQ(wakes, 2);
    // The handler refers to the local counter, so it has to be removed before the test returns.
    loop.setWakeHandler(nullptr);
    std::thread([&] { loop.post([] {}); }).join();
    EXPECT_EQ(wakes, 2);
    // The performs due after 5.0 and 1.0 seconds have not run and would otherwise stay on the
    // shared loop.
    loop.reset();
}
