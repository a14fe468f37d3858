#include "Classes/Sync/SyncModel.h"

#include <gtest/gtest.h>

#include <climits>

TEST(RemainingTimeTest, EstimateFromListsAndProgress) {
    struct Case {
        const char* name;
        double elapsed;
        std::array<std::size_t, 3> lengths;
        std::array<float, 3> progress;
        int expected;
    };
    const Case cases[] = {
        {"first report", 0, {10, 0, 0}, {0.05f, 0, 0}, 0},
        {"less than one file done", 4, {10, 0, 0}, {0.05f, 0, 0}, INT_MAX},
        {"half of one stage", 10, {10, 0, 0}, {0.5f, 0, 0}, 10},
        // Later stages' lists count as still to do.
        {"later stages waiting", 10, {10, 5, 5}, {0.5f, 0, 0}, 30},
        {"cut toward zero", 3, {4, 0, 0}, {0.75f, 0, 0}, 1},
        {"a stage that ended counts as empty", 6, {0, 0, 4}, {1, 0, 0.5f}, 6},
        {"nothing left", 5, {0, 0, 0}, {1, 1, 1}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncModel::remainingSeconds(c.elapsed, c.lengths, c.progress), c.expected) << c.name;
}
