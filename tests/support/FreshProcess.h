#pragma once

namespace testsupport {

// Tests that open a real window run whole in a new process of the same test
// program: the X and D-Bus client libraries keep allocations to the end of the
// process, which the leak checker would count, and a forked copy of a process
// with threads can hang on a lock one of them held. The pattern:
//
//     TEST_F(Screens, RunInARealWindow) {
//         testsupport::VirtualDisplay display;
//         if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
//         if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
//         ... the whole test, with host::SdlHost on the display ...
//     }

// True in the process that runThisTestInFreshProcess started.
bool inFreshProcess();

// Starts this test program again for the current test only (leak checking off,
// the same display), waits for it at most that long and fails the current test
// when the new process failed, crashed or ran out of time. Its output goes to
// this process's output.
void runThisTestInFreshProcess(double seconds = 150);

} // namespace testsupport
