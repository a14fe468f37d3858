#pragma once

#include "Platform/Foundation/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

// Gives a test its own application home, a fresh main loop, a manual clock and
// fresh session singletons; the home is removed afterwards when the test passed.
class TestHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the manual clock and fires what falls due on the way.
    void advance(double seconds);
    // Turns the loop until done() holds; when nothing arrives for a moment the
    // manual clock moves on to the next delayed perform (a stage gap, a re-send),
    // as time would. False when real time ran out first.
    bool drive(const std::function<bool()>& done, double realSeconds = 30);
    // The demo archive unpacked and one of its clients logged in as its tile
    // does, with the manual clock at the real time: the demo's discount windows
    // count from the day the archive was built.
    bool openDemoClientToday(const std::string& clientId);

    std::string home;
    std::shared_ptr<fnd::ManualClock> clock;
};

// No message and no download of the shared transport is under way.
bool transfersIdle();

// Waits for a child process (a test's fresh process, see FreshProcess.h) at
// most that long; one still running then is killed, so that a hung test fails
// instead of stalling the run, and the answer is -1. Otherwise its wait status.
int waitForChild(int pid, double seconds = 90);

// The session model's demo login into one of the unpacked demo clients, as a
// tap on its tile runs it: true once the login answered and told its screen of
// success; the session's delegate is cleared again afterwards.
bool logIntoDemoClient(const std::string& clientId);

// A new empty folder under the system's scratch area, for test fixtures.
std::string makeScratchFolder(const std::string& hint);

// Whether any file under the folder holds the text (a secret written where it must not be).
bool anyFileHolds(const std::string& folder, const std::string& text);

} // namespace testsupport
