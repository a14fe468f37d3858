/*
 * Runs offline and demo logins through the shared LoginMode session and checks what its delegate
 * is told, in which order, and what state is left behind. The offline tests first log in against
 * the test server, so that the device knows the user, and then stop the server. The demo tests
 * leave the server running and require that it receives no request. Results arrive through the run
 * loop, so a test drives it before looking at the recorder.
 */
#include "tests/session/SessionFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/RequestLogin.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/SecureStore.h"

namespace sessiontest {
namespace {

class OfflineLogin : public SessionTest {
protected:
    // The user logged in online once on this device, then the server went away.
    void SetUp() override {
        SessionTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here; otherwise the login below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        auto online = std::make_shared<DelegateRecorder>();
        // This login stores the user that the offline check later compares with. Without it each
        // attempt would end as a client never seen on this device.
        loginOnlineToSuccess(online);
        ASSERT_EQ(online->events, std::vector<std::string>{"success"});
        logout();
        // Forgets the entry made by the online login, so that entries found later come from the
        // offline login under test.
        fnd::UserDefaults::standard().removeObjectForKey(RememberedLogins::kListKey);
        backend.stop();
        // Requests, log lines and wait box events of the online login are dropped, so the checks
        // see the offline part alone.
        backend.clearRequests();
        logLines.clear();
        waitBox.clear();
    }

    // The session refers to its delegate weakly, so the caller has to keep the recorder alive
    // during the login.
    void loginOffline(const std::shared_ptr<DelegateRecorder>& recorder, const LoginInfo& info) {
        auto session = LoginMode::sharedInstance();
        session->delegate = recorder;
        session->login(info, true, false);
        // Accepted and refused logins both report at least "buttons" and one "error:" text, so two
        // events are the common point to wait for. The short run afterwards lets a following
        // "success" arrive, or shows that none does.
        ASSERT_TRUE(driveUntil([&] { return recorder->events.size() >= 2; }));
        fnd::RunLoop::main().runFor(0.1);
    }
};

TEST_F(OfflineLogin, TheRightPasswordOpensAnOfflineSession) {
    auto recorder = std::make_shared<DelegateRecorder>();
    loginOffline(recorder, typedLogin("secret"));
    auto session = LoginMode::sharedInstance();
    // The offline notice travels through the error callback and precedes "success", so an "error:"
    // event alone does not mean that the login was refused.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"buttons", "error:" + Language::text("USINGOFFLINE"), "success"}));
    EXPECT_EQ(session->loginType, LoginMode::Offline);
    // Success releases the delegate; after a refused check the session keeps it, as the next test
    // shows.
    EXPECT_EQ(session->delegate.lock(), nullptr);
    EXPECT_EQ(session->email, "rep@example.com");
    EXPECT_EQ(session->companyName, "Acme Trading");
    EXPECT_EQ(waitBox, std::vector<std::string>{"end"});
    EXPECT_TRUE(ConfigManager::sharedInstance()->modelDescArray());
    // The accepted offline login is remembered too.
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    EXPECT_FALSE(logMentions("secret"));
    // The digest is searched for as well, because it is derived from the password alone and would
    // give it away to guessing.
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
    // The first three attempts reach the stored client and get the text of the failed step. For a
    // client without data on this device the text asks for a first login over the network, not the
    // one for code 210.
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
        // Each case starts from a closed session, so the login type None checked below can't be
        // left over from the case before.
        logout();
        auto recorder = std::make_shared<DelegateRecorder>();
        loginOffline(recorder, c.info);
        auto session = LoginMode::sharedInstance();
        EXPECT_EQ(recorder->events, (std::vector<std::string>{"buttons", "error:" + c.expected}));
        EXPECT_EQ(session->loginType, LoginMode::None);
        EXPECT_EQ(session->delegate.lock(), recorder);
        session->delegate.reset();
    }
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_FALSE(logMentions("secret"));
    EXPECT_FALSE(logMentions("wrong"));
    EXPECT_FALSE(logMentions(RequestLogin::passwordDigest("wrong")));
}

TEST_F(OfflineLogin, ClientIdTypedInAnotherCaseFindsTheStoredClient) {
    auto recorder = std::make_shared<DelegateRecorder>();
    loginOffline(recorder, typedLogin("secret", "acme"));
    EXPECT_TRUE(recorder->has("success"));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Offline);
}

TEST_F(OfflineLogin, ClientIdTypedInAnotherCaseKeepsOneRememberedLoginAndOneSecret) {
    // Remembers the client as "ACME", so that the login typed as "acme" has to find this entry
    // instead of adding a second one.
    RememberedLogins::refresh("rep", "ACME", "dev-1", "secret", true);
    auto recorder = std::make_shared<DelegateRecorder>();
    loginOffline(recorder, typedLogin("secret", "acme"));
    ASSERT_TRUE(recorder->has("success"));
    auto list = RememberedLogins::entries();
    ASSERT_EQ(list.size(), 1u);
    // The spelling stored first is kept, both in the entry and as the key of the secret; nothing
    // is filed under "acme".
    EXPECT_EQ(list[0].value(RememberedLogins::kClientID, ""), "ACME");
    EXPECT_EQ(list[0].value(RememberedLogins::kUseShortcut, ""), "YES");
    EXPECT_FALSE(fnd::SecureStore::shared().password("acme", "rep"));
    // Removing its tile, typed in yet another case, finds it too.
    RememberedLogins::deleteTile("Acme", "rep");
    list = RememberedLogins::entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value(RememberedLogins::kUseShortcut, ""), "NO");
    EXPECT_EQ(list[0].value(RememberedLogins::kClientID, ""), "ACME");
}

using DemoLogin = SessionTest;

TEST_F(DemoLogin, OpensTheDemoClientWithoutAnyRequest) {
    // The demo data as unpacked on this device: both demo folders, one database
    // with a configuration row of its own, so nothing is unpacked again.
    fnd::FileManager::createDirectory(fnd::AppPaths::documents() + "/brastim_");
    // Selects which client's database the shared data model opens, so the configuration row lands
    // in the demo client's own data.
    LoginMode::sharedInstance()->clientID = "quenlar_";
    ConfigEntityList rows{std::make_shared<ConfigEntity>()};
    rows[0]->configType = "configuration";
    // The single 0 switches one module off. The test later finds Customer hidden and Inventory
    // shown, which proves that this row was used and not the configuration of the built-in demo.
    rows[0]->desc = "1,1,0,1,1,1,1";
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(rows));
    // Closes the session used for preparing the data, so that the demo login starts with none
    // open.
    logout();

    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    ASSERT_TRUE(session->loginWithDemo("quenlar_"));
    // Gives queued steps time to run. A request sent late would otherwise escape the check for an
    // empty request list.
    fnd::RunLoop::main().runFor(0.3);

    EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
    EXPECT_EQ(session->loginType, LoginMode::Demo);
    EXPECT_EQ(session->acountID, "DEMO");
    EXPECT_EQ(session->clientID, "quenlar_");
    EXPECT_EQ(session->deviceID, "quenlar_");
    EXPECT_EQ(session->companyName, "Demo Company");
    EXPECT_EQ(session->delegate.lock(), nullptr);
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

TEST_F(DemoLogin, UnpacksTheBuiltInDemoWhenAFolderIsMissing) {
    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    // Only "brastim_" is asked for, but neither demo folder exists yet, and unpacking brings both:
    // the folder of "quenlar_" is checked below too.
    ASSERT_TRUE(session->loginWithDemo("brastim_"));
    fnd::RunLoop::main().runFor(0.3);

    EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
    EXPECT_TRUE(fnd::FileManager::isDirectory(fnd::AppPaths::documents() + "/quenlar_"));
    EXPECT_TRUE(fnd::FileManager::fileExists(fnd::AppPaths::documents() + "/brastim_/vantorel_lite.sqlite"));
    // The unpacked configuration shows modules 0 to 7, unlike the prepared row in the test before,
    // which hides one.
    for (int module = 0; module <= 7; ++module)
        EXPECT_TRUE(ConfigManager::sharedInstance()->isOnShow(module)) << module;
    EXPECT_FALSE(DataAccessManager::sharedDataModel()->getAllProducts().empty());
    EXPECT_TRUE(backend.requests().empty());
    session->delegate.reset();
}

TEST_F(DemoLogin, RefusesAnyOtherClientId) {
    auto session = LoginMode::sharedInstance();
    // "../quenlar_" ends in an accepted id but is not equal to it, so a check of the ending alone
    // would let it through.
    for (const char* id : {"acme", "../quenlar_", ""}) {
        EXPECT_FALSE(session->loginWithDemo(id)) << id;
    }
    // A refused id must leave no trace: the session stays without a login type and the id isn't
    // stored in it.
    EXPECT_EQ(session->loginType, LoginMode::None);
    EXPECT_TRUE(session->clientID.empty());
}

} // namespace
} // namespace sessiontest
