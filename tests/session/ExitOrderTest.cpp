#include "Classes/Login/LoginMode.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// At exit the statics go in the reverse order of their making. A session made
// before the notification centre (it makes the centre in its constructor) still
// unregisters from the centre and cancels its steps on the run loop when it goes.
TEST(SharedServicesAtExit, ASessionMadeBeforeTheCentreLeavesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoginMode::sharedInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
