/*
 * Checks the order and the limits of the operation queue, and the eviction and replacement rules
 * of the memory cache. The first queue test suspends the queue, fills it and then lets it go, so
 * the order in the shared log comes from priority and not from timing. The second runs short
 * closures that keep atomic counters of how many are active. The cache test is one running story
 * in which each step relies on the entries and costs left by the step before.
 */
#include "Platform/Foundation/MemoryCache.h"
#include "Platform/Foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using fnd::Operation;
using fnd::OperationQueue;

// The log and the lock are held by reference and shared between operations, so both have to
// outlive the queue; the test declares them before it.
struct Recorded : Operation {
    Recorded(std::string name, std::vector<std::string>& log, std::mutex& lock)
        : name(std::move(name)), log(log), lock(lock) {}
    void main() override {
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(name);
    }
    std::string name;
    std::vector<std::string>& log;
    std::mutex& lock;
};

TEST(OperationQueue, RunsHigherPrioritiesFirstAndSkipsCancelledOperations) {
    std::vector<std::string> log;
    std::mutex lock;
    OperationQueue queue("test", 1);
    // Without the suspension the queue could start "low" before the higher priorities had been
    // added.
    queue.setSuspended(true);
    auto add = [&](const char* name, Operation::QueuePriority priority) {
        auto op = std::make_shared<Recorded>(name, log, lock);
        op->setQueuePriority(priority);
        queue.addOperation(op);
        return op;
    };
    add("low", Operation::QueuePriority::Low);
    add("normal-1", Operation::QueuePriority::Normal);
    auto cancelled = add("cancelled", Operation::QueuePriority::High);
    add("high", Operation::QueuePriority::High);
    add("normal-2", Operation::QueuePriority::Normal);
    cancelled->cancel();
    // A cancelled operation still counts until the queue has dealt with it.
    EXPECT_EQ(queue.operationCount(), 5u);
    queue.waitUntilAllOperationsAreFinished(); // suspended: returns without starting anything
    EXPECT_TRUE(log.empty());

    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log, (std::vector<std::string>{"high", "normal-1", "normal-2", "low"}));
    // Finished although main() never ran: its name is missing from the log.
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, NeverRunsMoreAtOnceThanAllowedAndDropsWhatIsQueuedWhenDestroyed) {
    std::atomic<int> running{0}, most{0}, done{0};
    {
        OperationQueue queue("pool", 3);
        for (int i = 0; i < 30; ++i) {
            queue.addOperation([&] {
                int now = ++running;
                int seen = most.load();
                // A failed exchange reloads seen, so the loop ends once another thread has stored
                // a peak at least as high as now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {}
                // The pause makes operations overlap, so that a breach of the limit would show in
                // most.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                --running;
                ++done;
            });
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_LE(most.load(), 3);
        EXPECT_EQ(done.load(), 30);

        queue.setSuspended(true);
        for (int i = 0; i < 5; ++i) queue.addOperation([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 30);
}

TEST(MemoryCache, DropsTheEntriesUsedLongestAgoWhenTheCostPassesTheLimit) {
    fnd::MemoryCache<std::string, int> cache("test", 10);
    cache.setObject("a", 1, 4);
    cache.setObject("b", 2, 4);
    EXPECT_EQ(cache.objectForKey("a"), 1); // a is now the most recent
    cache.setObject("c", 3, 4);            // 12 > 10: b goes
    EXPECT_EQ(cache.objectForKey("b"), std::nullopt);
    EXPECT_EQ(cache.objectForKey("a"), 1);
    EXPECT_EQ(cache.totalCost(), 8u);

    cache.setObject("a", 5, 2); // replacing counts the new cost only
    EXPECT_EQ(cache.totalCost(), 6u);
    // The predicate sees the stored 5, refuses, and the entry stays for the next call to remove.
    EXPECT_FALSE(cache.removeObjectForKeyIf("a", [](int v) { return v == 1; }));
    EXPECT_TRUE(cache.removeObjectForKeyIf("a", [](int v) { return v == 5; }));

    // "c" still holds 3, so the maker's 9 is not used.
    auto [value, made] = cache.objectForKeyOrInsert(
        "c", [] { return 9; }, 2);
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(made);
    std::tie(value, made) = cache.objectForKeyOrInsert(
        "d", [] { return 9; }, 2);
    EXPECT_EQ(value, 9);
    EXPECT_TRUE(made);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

} // namespace
