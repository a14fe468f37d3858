#include "tests/support/TestHome.h"

#include "Database/DataAccessManager.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

std::string makeScratchFolder(const std::string& hint) {
    static std::atomic<int> counter{0};
    std::string base = std::filesystem::temp_directory_path().string() + "/vantorel-tests";
    std::string folder = base + "/" + hint + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fnd::FileManager::removeItem(folder);
    fnd::FileManager::createDirectory(folder, true);
    // Folders are made private; the scratch area stays open to the test's print
    // scheduler, whose filters run as another user.
    ::chmod(base.c_str(), 0755);
    return folder;
}

bool anyFileHolds(const std::string& folder, const std::string& text) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::string contents;
        if (it->is_regular_file() && fnd::FileManager::readFile(it->path().string(), contents) &&
            contents.find(text) != std::string::npos)
            return true;
    }
    return false;
}

static void dropSessionSingletons() {
    DataAccessManager::releaseDataModel();
    LoginMode::freeInstance();
    fnd::UserDefaults::resetStandard();
    fnd::SecureStore::resetShared();
}

void TestHome::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string hint = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : hint) {
        if (c == '/') c = '_';
    }
    // Tests never touch the keyring of the person running them: without the
    // tests' own Secret Service (useTestSecretService) there is none. The bus
    // named is one that refuses at once: with none named, D-Bus would start a
    // bus of its own through the X display, and programs that start together on
    // a new display can wait on that for ever.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vantorel-tests-have-no-session-bus", 1);
    home = makeScratchFolder(hint);
    fnd::AppPaths::setHome(home);
    fnd::AppPaths::ensureFolders();
    fnd::RunLoop::main().reset();
    clock = std::make_shared<fnd::ManualClock>();
    fnd::Clock::install(clock);
    dropSessionSingletons();
}

// The transport serves the whole run, across tests. What a test left in flight
// (a version check to a server that is not there, say) is cancelled and its
// answer handled now: dropped with the main loop's reset below, it would stay
// counted by the transport and keep the next test from ever seeing it idle.
static void endTransfers() {
    HttpNetworkCtrl::sharedInstance()->CancelAllRequests();
    fnd::RunLoop::main().runUntil(transfersIdle, 10);
}

bool transfersIdle() {
    auto transport = HttpNetworkCtrl::sharedInstance();
    return transport->messageCount() == 0 && transport->batchDownloadCount() == 0 &&
           transport->singleDownloadCount() == 0;
}

void TestHome::TearDown() {
    endTransfers();
    dropSessionSingletons();
    fnd::RunLoop::main().reset();
    fnd::Clock::restoreSystem();
    fnd::AppPaths::setHome({});
    if (!HasFailure()) fnd::FileManager::removeItem(home);
}

void TestHome::advance(double seconds) { fnd::RunLoop::main().advance(seconds); }

bool TestHome::drive(const std::function<bool()>& done, double realSeconds) {
    auto& loop = fnd::RunLoop::main();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (loop.runUntil(done, 0.02)) return true;
        double next = loop.nextFireTime();
        if (next >= 0) advance(std::max(0.0, next - clock->now()));
    }
    return true;
}

int waitForChild(int pid, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

bool TestHome::openDemoClientToday(const std::string& clientId) {
    clock->set(static_cast<double>(std::time(nullptr)));
    return SkinManager::sharedInstance().initializeDemoZip() && logIntoDemoClient(clientId);
}

bool logIntoDemoClient(const std::string& clientId) {
    struct LoginScreen : LoginModelDelegate {
        void loginSuccess() override { succeeded = true; }
        bool succeeded = false;
    };
    auto screen = std::make_shared<LoginScreen>();
    auto session = LoginMode::sharedInstance();
    session->delegate = screen;
    const bool answered = session->loginWithDemo(clientId);
    fnd::RunLoop::main().runFor(0.1);
    session->delegate.reset();
    return answered && screen->succeeded;
}

} // namespace testsupport
