/*
 * Checks the estimate of the seconds a sync still needs, worked out from the time elapsed, the
 * list length of each of three stages and each stage's progress.
 */
#include "Classes/Sync/SyncModel.h"

#include <gtest/gtest.h>

#include <climits>

// Progress is turned into whole files done, and the estimate is elapsed * total / done - elapsed,
// cut to an int. "later stages waiting" has 5 of 20 files done after 10 s: 200 / 5 - 10 = 30.
TEST(RemainingTimeTest, EstimateFromListsAndProgress) {
    struct Case {
        const char* name;
        double elapsed;
        std::array<std::size_t, 3> lengths;
        std::array<float, 3> progress;
        int expected;
    };
    // With no whole file done the result is INT_MAX once time has passed, but 0 at the very start.
    const Case cases[] = {
        {"first report", 0, {10, 0, 0}, {0.05f, 0, 0}, 0},
        {"less than one file done", 4, {10, 0, 0}, {0.05f, 0, 0}, INT_MAX},
        {"half of one stage", 10, {10, 0, 0}, {0.5f, 0, 0}, 10},
        // Later stages' lists count as still to do.
        {"later stages waiting", 10, {10, 5, 5}, {0.5f, 0, 0}, 30},
        {"cut toward zero", 3, {4, 0, 0}, {0.75f, 0, 0}, 1},
        {"a stage that ended counts as empty", 6, {0, 0, 4}, {1, 0, 0.5f}, 6},
        {"nothing left", 5, {0, 0, 0}, {1, 1, 1}, 0},
        // Uneven divisions: the estimate is cut, never rounded up.
        {"a third of the time left cut", 7, {10, 0, 0}, {0.3f, 0, 0}, 16},           // 70 / 3 - 7 = 16.33
        {"a nearly whole file does not count", 5, {9, 0, 0}, {0.333333f, 0, 0}, 17}, // 2 files done: 45 / 2 - 5 = 17.5
        {"a fraction of a second elapsed", 2.5, {4, 0, 0}, {0.5f, 0, 0}, 2},         // 10 / 2 - 2.5 = 2.5
        {"a partly done file does not count", 10, {10, 0, 0}, {0.59f, 0, 0}, 10},    // 5 files done: 100 / 5 - 10
        {"uneven over several stages", 11, {3, 4, 0}, {1, 0.5f, 0}, 4},              // 77 / 5 - 11 = 4.4
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncModel::remainingSeconds(c.elapsed, c.lengths, c.progress), c.expected) << c.name;
}
