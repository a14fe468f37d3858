// The program itself, as scripts/run starts it: a real window at the login
// screen, ended by closing it, with its defaults on disk afterwards.
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/TestHome.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using ProgramRun = testsupport::TestHome;

TEST_F(ProgramRun, OpensItsWindowAndEndsCleanlyWhenClosed) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    std::string programHome = home + "/program";
    ::setenv("VANTOREL_HOME", programHome.c_str(), 1);
    // Leak checks belong to the tests, not to the desktop libraries the window loads.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string savedAsan = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const char* argv[] = {VANTOREL_PROGRAM, nullptr};
    std::string output = home + "/program.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, VANTOREL_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::unsetenv("VANTOREL_HOME");
    if (asan) ::setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(spawned, 0);
    // It opens its window at the login screen, which unpacks the demo clients
    // behind its wait box, and keeps running.
    std::string preferences = programHome + "/Library/Preferences";
    auto said = [&](const std::string& words) {
        std::string text;
        return fnd::FileManager::readFile(output, text) && text.find(words) != std::string::npos;
    };
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        usleep(50000);
        started = said("the window is open") && fnd::FileManager::isDirectory(programHome + "/Documents/quenlar_");
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    EXPECT_TRUE(started);
    // The desktop closes the window: SDL turns the request into its quit event.
    ::kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto files = fnd::FileManager::contentsOfDirectory(preferences);
    ASSERT_FALSE(files.empty());
    std::string text;
    ASSERT_TRUE(fnd::FileManager::readFile(preferences + "/" + files.front(), text));
    auto defaults = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(defaults.is_object());
    EXPECT_EQ(defaults.value("App_version", ""), fnd::AppPaths::appVersion());
    EXPECT_TRUE(defaults.contains("IP"));
}

// Started where no session bus is named, SDL's D-Bus client forks a launcher
// for one as SDL starts. The child of a fork has only the forking thread: a
// lock another thread held at that moment (the allocator's, under the
// sanitizers) stays taken in it for ever, the child never reaches its exec and
// the program waits on it without showing a window. So SDL starts while the
// program has no other thread yet. A launcher of the test's own, found on the
// PATH, writes down how many threads its parent has and answers with no bus.
TEST_F(ProgramRun, StartsSdlBeforeAnyOtherThreadWhenItMayForkALauncher) {
    if (::access("/usr/bin/dbus-launch", X_OK) == 0) GTEST_SKIP() << "D-Bus would run the system's own launcher";
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    const std::string launchers = home + "/launchers", record = home + "/launcher.log";
    ASSERT_TRUE(fnd::FileManager::createDirectory(launchers, true));
    const std::string launcher = launchers + "/dbus-launch";
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(
        launcher, "#!/bin/sh\ngrep '^Threads:' /proc/$PPID/status >> '" + record + "'\nexit 1\n"));
    ASSERT_EQ(::chmod(launcher.c_str(), 0755), 0);

    std::vector<std::string> env;
    const char* path = std::getenv("PATH");
    auto replaced = [](const std::string& entry) {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS=", "PATH=", "ASAN_OPTIONS=", "VANTOREL_HOME="}) {
            if (entry.rfind(name, 0) == 0) return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e) {
        if (!replaced(*e)) env.push_back(*e);
    }
    env.push_back("PATH=" + launchers + ":" + (path ? path : "/usr/bin:/bin"));
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    const std::string programHome = home + "/program";
    env.push_back("VANTOREL_HOME=" + programHome);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const char* argv[] = {VANTOREL_PROGRAM, nullptr};
    const std::string output = home + "/program.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, VANTOREL_PROGRAM, &actions, nullptr, const_cast<char**>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    bool started = false;
    for (int i = 0; i < 400 && !started; ++i) {
        usleep(50000);
        std::string text;
        started = fnd::FileManager::readFile(output, text) && text.find("the window is open") != std::string::npos;
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    ::kill(pid, started ? SIGTERM : SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(started) << "no window";

    std::string asked;
    if (!fnd::FileManager::readFile(record, asked) || asked.empty())
        GTEST_SKIP() << "D-Bus asked for no launcher (this machine has no machine id)";
    // The first line is SDL's own start; what GIO may ask later is safe to ask from any thread.
    EXPECT_EQ(asked.substr(0, asked.find('\n')), "Threads:\t1") << asked;
}

} // namespace
