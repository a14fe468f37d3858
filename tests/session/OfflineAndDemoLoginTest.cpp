#include "tests/session/SessionFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/RequestLogin.h"
#include "Platform/Foundation/NotificationCenter.h"

namespace sessiontest {
namespace {

class OfflineLogin : public SessionTest {
protected:
    // The user logged in online once on this device, then the server went away.
    void SetUp() override {
        SessionTest::SetUp();
        if (HasFatalFailure()) return;
        DelegateRecorder online;
        loginOnlineToSuccess(online);
        ASSERT_EQ(online.events, std::vector<std::string>{"success"});
        logout();
        fnd::UserDefaults::standard().removeObjectForKey(RememberedLogins::kListKey);
        backend.stop();
        backend.clearRequests();
        logLines.clear();
        waitBox.clear();
    }

    void loginOffline(DelegateRecorder& recorder, const LoginInfo& info) {
        auto session = LoginMode::sharedInstance();
        session->delegate = &recorder;
        session->login(info, true, false);
        ASSERT_TRUE(driveUntil([&] { return recorder.events.size() >= 2; }));
        fnd::RunLoop::main().runFor(0.1);
    }
};

TEST_F(OfflineLogin, TheRightPasswordOpensAnOfflineSession) {
    DelegateRecorder recorder;
    loginOffline(recorder, typedLogin("secret"));
    auto session = LoginMode::sharedInstance();
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"buttons", "error:" + Language::text("USINGOFFLINE"), "success"}));
    EXPECT_EQ(session->loginType, LoginMode::Offline);
    EXPECT_EQ(session->delegate, nullptr);
    EXPECT_EQ(session->email, "rep@example.com");
    EXPECT_EQ(session->companyName, "Acme Trading");
    EXPECT_EQ(waitBox, std::vector<std::string>{"end"});
    EXPECT_TRUE(ConfigManager::sharedInstance()->modelDescArray());
    // The accepted offline login is remembered too.
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    EXPECT_FALSE(logMentions("secret"));
    EXPECT_FALSE(logMentions(RequestLogin::passwordDigest("secret")));
}

TEST_F(OfflineLogin, RefusedChecksTellTheTextOfTheirAnswer) {
    struct Case {
        const char* name;
        LoginInfo info;
        std::string expected;
    };
    LoginInfo otherDevice = typedLogin();
    otherDevice.deviceId = "dev-2";
    LoginInfo otherUser = typedLogin();
    otherUser.accountId = "someone";
    const Case cases[] = {
        {"wrong password", typedLogin("wrong"), Language::text("206")},
        {"other device", otherDevice, Language::text("201")},
        {"unknown user", otherUser, Language::text("202")},
        {"never seen client", typedLogin("secret", "OTHER"), Language::text("FIRSTLOGINNETWORKERRO")},
        // A typed client id that is no plain folder name reaches no folder at all.
        {"client id climbing out", typedLogin("secret", "x/../acme"), Language::text("FIRSTLOGINNETWORKERRO")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logout();
        DelegateRecorder recorder;
        loginOffline(recorder, c.info);
        auto session = LoginMode::sharedInstance();
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"buttons", "error:" + c.expected}));
        EXPECT_EQ(session->loginType, LoginMode::None);
        EXPECT_EQ(session->delegate, &recorder);
        session->delegate = nullptr;
    }
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_FALSE(logMentions("secret"));
    EXPECT_FALSE(logMentions("wrong"));
    EXPECT_FALSE(logMentions(RequestLogin::passwordDigest("wrong")));
}

TEST_F(OfflineLogin, ClientIdTypedInAnotherCaseFindsTheStoredClient) {
    DelegateRecorder recorder;
    loginOffline(recorder, typedLogin("secret", "acme"));
    EXPECT_TRUE(recorder.has("success"));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Offline);
}

using DemoLogin = SessionTest;

TEST_F(DemoLogin, OpensTheDemoClientWithoutAnyRequest) {
    // The demo data as unpacked on this device: its database with a configuration row.
    LoginMode::sharedInstance()->clientID = "quenlar_";
    ConfigEntityList rows{std::make_shared<ConfigEntity>()};
    rows[0]->configType = "configuration";
    rows[0]->desc = "1,1,0,1,1,1,1";
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(rows));
    logout();

    DelegateRecorder recorder;
    auto session = LoginMode::sharedInstance();
    session->delegate = &recorder;
    ASSERT_TRUE(session->loginWithDemo("quenlar_"));
    fnd::RunLoop::main().runFor(0.3);

    EXPECT_EQ(recorder.events, std::vector<std::string>{"success"});
    EXPECT_EQ(session->loginType, LoginMode::Demo);
    EXPECT_EQ(session->acountID, "DEMO");
    EXPECT_EQ(session->clientID, "quenlar_");
    EXPECT_EQ(session->deviceID, "quenlar_");
    EXPECT_EQ(session->companyName, "Demo Company");
    EXPECT_EQ(session->delegate, nullptr);
    EXPECT_FALSE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customer));
    EXPECT_TRUE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Inventory));
    EXPECT_TRUE(backend.requests().empty());

    // Losing the network does not turn a demo into an offline session, nor does
    // its return log in.
    fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    fnd::NotificationCenter::defaultCenter().post("netconnect");
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_EQ(session->loginType, LoginMode::Demo);
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(DemoLogin, RefusesAnyOtherClientId) {
    auto session = LoginMode::sharedInstance();
    for (const char* id : {"acme", "../quenlar_", ""}) {
        EXPECT_FALSE(session->loginWithDemo(id)) << id;
    }
    EXPECT_EQ(session->loginType, LoginMode::None);
    EXPECT_TRUE(session->clientID.empty());
}

} // namespace
} // namespace sessiontest
