/*
 * Runs the current test again in a new process made from the same executable, with a filter naming
 * that one test and an environment variable as mark. The test body runs in both processes:
 * inFreshProcess reads the mark and tells it which side it is on. The child's exit status then
 * decides the result here.
 */
#include "tests/support/FreshProcess.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {
constexpr const char* kMark = "VANTOREL_FRESH_PROCESS";
}

bool inFreshProcess() {
    const char* mark = std::getenv(kMark);
    return mark && std::strcmp(mark, "1") == 0;
}

void runThisTestInFreshProcess(double seconds) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE(test, nullptr);
    char self[PATH_MAX] = {};
    // readlink writes no terminating zero; the zeroed buffer and the byte held back supply it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);

    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<std::string> env;
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An inherited mark is dropped, so the one appended below is the sole entry of that name.
        if (entry.rfind(std::string(kMark) + "=", 0) == 0) continue;
        if (entry.rfind("ASAN_OPTIONS=", 0) == 0) {
            asan = entry + ":detect_leaks=0"; // later options win
            continue;
        }
        // The new process runs only its one test, not a shard of the list.
        if (entry.rfind("GTEST_SHARD_", 0) == 0 || entry.rfind("GTEST_TOTAL_SHARDS=", 0) == 0) continue;
        env.push_back(entry);
    }
    env.push_back(asan);
    env.push_back(std::string(kMark) + "=1");
    // Pointers are taken only once env is complete, because a later push_back could move the
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = self;
    std::vector<char*> argv = {program.data(), const_cast<char*>(filter.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv.data(), envp.data()), 0);
    const int status = waitForChild(pid, seconds);
    EXPECT_TRUE(status != -1) << "the test in its own process ran out of time";
    // A status of -1 does not count as a normal exit either, so running out of time reports both
    // messages.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its own process";
}

} // namespace testsupport
