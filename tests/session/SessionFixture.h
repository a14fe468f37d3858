#pragma once

// Session tests against the test back end over real loopback HTTP: own home, a
// fresh fixture folder, the back end on an ephemeral port of 127.0.0.1, the server
// settings pointing at it, and recorders in every hook of the session model.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Classes/Network/NetworkModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HttpClient.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/ServerSettings.h"
#include "tests/support/SecretService.h"
#include "tests/support/TestHome.h"
#include "tools/test_backend/TestBackend.h"

#include <minizip/zip.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sessiontest {

namespace fm = fnd::FileManager;

// The login screen's side: every call it hears, in order.
class DelegateRecorder : public LoginModelDelegate {
public:
    void loginSuccess() override { events.push_back("success"); }
    void loginErroWithMessage(const std::string& message) override { events.push_back("error:" + message); }
    void changeLoginButState() override { events.push_back("buttons"); }
    bool has(const std::string& event) const {
        for (const auto& e : events) {
            if (e == event) return true;
        }
        return false;
    }
    std::vector<std::string> events;
};

// Writes a real zip archive of (name, data) entries.
inline bool writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && (data.empty() || zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

inline LoginInfo typedLogin(const std::string& password = "secret", const std::string& client = "ACME") {
    LoginInfo info;
    info.accountId = "rep";
    info.passWord = password;
    info.clientId = client;
    info.deviceId = "dev-1";
    return info;
}

class SessionTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // Remembered logins keep their passwords in a Secret Service.
        ASSERT_TRUE(testsupport::useTestSecretService()) << "dbus-daemon and gnome-keyring-daemon are needed";
        fixtures = testsupport::makeScratchFolder("session-fixtures");
        ASSERT_TRUE(testbackend::writeFixtures(fixtures));
        ASSERT_TRUE(backend.start(fixtures, 0));
        testsupport::pointServerSettingsAt(backend.port());
        ConfigManager::freeInstance();
        transport = HttpNetworkCtrl::sharedInstance();
        network = NetworkModel::sharedInstance();
        network->cancelAllRequests();
        fnd::HttpQueue::clearCookies();
        network->setLockHandler(
            [this](const std::string& status, const std::optional<std::string>&) { lockStatuses.push_back(status); });
        transport->messageTimeout = 2.0;
        transport->downloadTimeout = 2.0;

        // The session of the test is handed recorders where the shell hands its hooks.
        auto& hooks = LoginMode::sharedInstance()->hooks;
        hooks.waitBox.BeginBlockWait = [this](const std::string& text, double timeout) {
            waitBox.push_back("begin:" + text);
            waitTimeouts.push_back(timeout);
            waitTag = ++lastTag;
        };
        hooks.waitBox.ChangeWaitMessage = [this](const std::string& text) { waitBox.push_back("change:" + text); };
        hooks.waitBox.EndBlockWait = [this] {
            waitBox.push_back("end");
            waitTag = 0;
        };
        hooks.waitBox.waitMsgBoxtag = [this] { return waitTag; };
        hooks.application.showLoginPage = [this] { ++loginPagesShown; };
        fnd::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }

    void TearDown() override {
        fnd::setLogSink(nullptr);
        network->cancelAllRequests();
        network->setLockHandler(nullptr);
        fnd::RunLoop::main().runUntil([&] { return idle(); }, 5);
        transport->messageTimeout = 15;
        transport->downloadTimeout = 20;
        ConfigManager::freeInstance();
        backend.stop();
        TestHome::TearDown();
    }

    bool idle() const { return testsupport::transfersIdle(); }

    static bool waitFor(const std::function<bool()>& done, double seconds = 10) {
        return fnd::RunLoop::main().runUntil(done, seconds);
    }

    // For a back end that does not answer: a failed message is sent again after
    // a pause on the manual clock, so the clock moves on while waiting.
    bool driveUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 40; ++i) {
            if (fnd::RunLoop::main().runUntil(done, 0.25)) return true;
            advance(1.0);
        }
        return done();
    }

    std::vector<int> commands() const {
        std::vector<int> seen;
        for (const auto& request : backend.requests()) seen.push_back(request.command);
        return seen;
    }

    std::string clientFolder(const std::string& lower = "acme") const {
        return fnd::AppPaths::documents() + "/" + lower;
    }

    // The skin archive the back end serves for the client.
    void serveSkin() {
        ASSERT_TRUE(writeZip(fixtures + "/ACME/files/SkinImages.zip",
                             {{"SkinImages/homelogo.png", "logo"}, {"SkinImages/Button-default_H30.png", "button"}}));
    }

    // A whole online login from the form, up to the delegate's success.
    void loginOnlineToSuccess(const std::shared_ptr<DelegateRecorder>& recorder, const std::string& password = "secret") {
        auto session = LoginMode::sharedInstance();
        session->delegate = recorder;
        session->login(typedLogin(password), true, true);
        ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
        advance(1.5);
        ASSERT_TRUE(waitFor([&] { return !recorder->events.empty(); }));
        // The skin's acknowledgement may still be on its way.
        waitFor([&] { return idle(); }, 5);
    }

    // An online login done, its screen gone: where tests of the logged-in screens start.
    std::shared_ptr<DataAccessManager> loggedInOnline() {
        auto recorder = std::make_shared<DelegateRecorder>();
        loginOnlineToSuccess(recorder);
        LoginMode::sharedInstance()->delegate.reset();
        return DataAccessManager::sharedDataModel();
    }

    // Starts a fresh session as after a logout, handed the hooks the last one had,
    // as the shell hands each login's session the same.
    void logout() {
        SessionHooks handed = LoginMode::sharedInstance()->hooks;
        DataAccessManager::releaseDataModel();
        LoginMode::freeInstance();
        ConfigManager::freeInstance();
        LoginMode::sharedInstance()->hooks = std::move(handed);
    }

    bool logMentions(const std::string& text) const {
        for (const auto& line : logLines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::string fixtures;
    testbackend::TestBackend backend;
    std::shared_ptr<HttpNetworkCtrl> transport;
    std::shared_ptr<NetworkModel> network;
    std::vector<std::string> lockStatuses;
    std::vector<std::string> waitBox;
    std::vector<double> waitTimeouts;
    std::vector<std::string> logLines;
    int waitTag = 0;
    int lastTag = 0;
    int loginPagesShown = 0;
};

} // namespace sessiontest
