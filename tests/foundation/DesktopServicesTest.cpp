#include "Platform/Foundation/CrashHandler.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using fnd::Reachability;

class DesktopServices : public testsupport::TestHome {
protected:
    void TearDown() override {
        fnd::setOpenUrlHandler({});
        fnd::NotificationCenter::defaultCenter().removeAllObservers();
        TestHome::TearDown();
    }
};

TEST_F(DesktopServices, ReachabilityReportsTheProbeHostsFirstAnswerAsAChange) {
    struct Case {
        const char* host;
        Reachability::NetworkStatus status;
    } cases[] = {
        {"127.0.0.1", Reachability::ReachableViaWiFi},
        {"no-such-host.invalid", Reachability::NotReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        auto notifier = Reachability::reachabilityWithHostName(c.host);
        std::vector<Reachability::NetworkStatus> seen;
        fnd::NotificationCenter::defaultCenter().addObserver(
            this, Reachability::ChangedNotification,
            [&](const fnd::Notification& n) {
                seen.push_back(static_cast<const Reachability*>(n.object)->currentReachabilityStatus());
            },
            notifier.get());
        ASSERT_TRUE(notifier->startNotifier());
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !seen.empty(); }, 20));
        EXPECT_EQ(seen, std::vector<Reachability::NetworkStatus>{c.status});
        EXPECT_EQ(notifier->currentReachabilityStatus(), c.status);
        // No change, no second report; a stopped notifier reports nothing more.
        fnd::RunLoop::main().runFor(0.2);
        notifier->stopNotifier();
        fnd::RunLoop::main().runFor(0.1);
        EXPECT_EQ(seen.size(), 1u);
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
    }
    // A notifier without a host cannot start.
    EXPECT_FALSE(Reachability::reachabilityWithHostName("")->startNotifier());
}

TEST_F(DesktopServices, OnlyWebAndMailAddressesLeaveTheProgram) {
    std::vector<std::string> opened;
    fnd::setOpenUrlHandler([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    struct Case {
        const char* address;
        bool opens;
    } cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c%20d", true},
        {"mailto://support@example.com?subject=bug%20report", true},
        {"mailto:support@example.com", true},
        {"itms-services:///?action=download-manifest&url=https://example.com/m.plist", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http://exa mple.com", false},
        // A user or password in a web address never leaves the program.
        {"http://user:secret@example.com/", false},
        {"https://admin@example.com/login", false},
        {"https://:pw@example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        EXPECT_EQ(fnd::openURL(c.address), c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    }
    EXPECT_TRUE(fnd::isWebAddress("https://example.com:8443/x"));
    EXPECT_FALSE(fnd::isWebAddress("mailto:a@example.com"));
    EXPECT_EQ(fnd::urlScheme("HTTPS://example.com"), "https");
    EXPECT_EQ(fnd::urlScheme("www.example.com/a://b"), "www.example.com/a");
    EXPECT_EQ(fnd::urlScheme("www.example.com"), "");
}

// The desktop's own handler for https is what opens a web address: a desktop
// entry registered for the scheme in a private data folder is started with it.
TEST_F(DesktopServices, TheDesktopsDefaultHandlerOpensTheAddress) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string data = home + "/xdg-data", config = home + "/xdg-config", out = home + "/opened.txt";
    fnd::FileManager::createDirectory(data + "/applications", true);
    fnd::FileManager::createDirectory(config, true);
    std::string script = home + "/browser.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << out << "'\n";
    ::chmod(script.c_str(), 0700);
    std::ofstream(data + "/applications/test-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << script
        << " %u\nMimeType=x-scheme-handler/https;\n";
    std::ofstream(config + "/mimeapps.list") << "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n";
    // The child process starts afresh (with its own home), so it checks for itself.
    auto openAndSee = [&] {
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", data.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
        if (!fnd::openURL("https://example.com/page?x=1&y=2")) return 2;
        for (int i = 0; i < 100; ++i) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str() == "https://example.com/page?x=1&y=2") return 0;
            usleep(50000);
        }
        return 3;
    };
    EXPECT_EXIT(std::exit(openAndSee()), ::testing::ExitedWithCode(0), "");
}

TEST_F(DesktopServices, CallStackNamesItsFrames) {
    auto stack = fnd::callStackSymbols();
    ASSERT_GT(stack.size(), 2u);
    EXPECT_FALSE(stack.front().empty());
}

using DesktopServicesDeathTest = DesktopServices;

TEST_F(DesktopServicesDeathTest, AnUncaughtExceptionIsReportedWithItsStackBeforeTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            fnd::setUncaughtExceptionHandler([](const fnd::CrashReport& report) {
                std::fprintf(stderr, "report: %s / %s / %zu frames\n", report.name.c_str(), report.reason.c_str(),
                             report.callStack.size());
            });
            // Off the test's own thread, where nothing catches it.
            std::thread([] { throw std::runtime_error("the disk is gone"); }).join();
        },
        "report: std::runtime_error / the disk is gone / [1-9][0-9]* frames");
}

TEST_F(DesktopServicesDeathTest, AFatalSignalWritesItsCallStack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // After the stack, what handled the signal before ends the program (the
    // default, or the address checker's own report).
    EXPECT_DEATH(
        {
            fnd::setUncaughtExceptionHandler({});
            std::raise(SIGBUS);
        },
        "fatal signal 7 \\(BUS\\), call stack:\n.*test_foundation");
}
