/*
 * Checks how a session behaves once the login screen has gone: losing and regaining the network,
 * calls made beside the login, and logging out while a step is waiting. SessionEvents completes a
 * login first and then clears the recorded requests and wait box, so a test sees only what it
 * caused itself. Network changes are posted as notifications, and delayed steps run when the
 * session's clock is advanced. The last test needs no login and checks when a new application
 * version is offered.
 */
#include "tests/session/SessionFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <set>

namespace sessiontest {
namespace {

using testbackend::Fault;

class SessionEvents : public SessionTest {
protected:
    // An online session whose login screen has gone.
    void SetUp() override {
        SessionTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so without this
        // check the login would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        serveSkin();
        // The recorder dies with this function, so the tests start with no screen attached to the
        // session.
        auto recorder = std::make_shared<DelegateRecorder>();
        loginOnlineToSuccess(recorder);
        ASSERT_EQ(recorder->events, std::vector<std::string>{"success"});
        backend.clearRequests();
        // The login screen closed its wait box on success.
        waitBox.clear();
        waitTag = 0;
    }

    // The run loop turns after the post so that handlers and the requests they send can show up;
    // the checks that nothing was sent depend on this.
    void post(const char* name) {
        fnd::NotificationCenter::defaultCenter().post(name);
        fnd::RunLoop::main().runFor(0.2);
    }
};

// The silent login has no typed input, so account and device must come from what the earlier login
// left behind.
TEST_F(SessionEvents, LosingTheNetworkGoesOfflineAndItsReturnLogsInSilently) {
    auto session = LoginMode::sharedInstance();
    post("netUnconnect");
    EXPECT_EQ(session->loginType, LoginMode::Offline);
    EXPECT_TRUE(backend.requests().empty());

    post("netconnect");
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    auto logins = backend.requestsFor(258);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].parameters.value("accountId", ""), "rep");
    EXPECT_EQ(logins[0].parameters.value("deviceId", ""), "dev-1");
    // The silent login runs the whole set-up, its wait box included.
    EXPECT_EQ(waitBox, std::vector<std::string>{"begin:" + Language::text("SYNUSERCONFIG")});
    // The silent login uses the same 1.5 s wait before the configuration as a typed one.
    advance(1.5);
    ASSERT_TRUE(waitFor([&] { return waitBox.back() == "end"; }));
    EXPECT_EQ(backend.requestsFor(260).size(), 1u);
}

TEST_F(SessionEvents, TheNetworkReturningSendsNothingOnTheLoginScreenOrWithoutALogin) {
    auto session = LoginMode::sharedInstance();
    session->hooks.application.loginScreenIsRoot = [] { return true; };
    post("netconnect");
    // The hook is removed again so that the second post is held back by the missing login alone
    // and not by the login screen.
    session->hooks.application.loginScreenIsRoot = nullptr;
    session->loginType = LoginMode::None;
    post("netconnect");
    EXPECT_TRUE(backend.requests().empty());
    // Even without a login, losing the network means offline.
    post("netUnconnect");
    EXPECT_EQ(session->loginType, LoginMode::Offline);
}

// A silent login has no screen to report to, so its refusal becomes a question in an alert. The
// session stays Offline until the user decides.
TEST_F(SessionEvents, ARefusedSilentLoginAsksWhetherToStayOffline) {
    struct Shown {
        std::string title, message, cancel, other;
        int tag = 0;
        std::function<void(int)> onButton;
    } shown;
    auto session = LoginMode::sharedInstance();
    session->hooks.alert.show = [&](const std::string& title, const std::string& message, const std::string& cancel,
                                    const std::string& other, int tag, std::function<void(int)> onButton) {
        // The button callback is kept so that the test can press the buttons later, after checking
        // the texts.
        shown = {title, message, cancel, other, tag, std::move(onButton)};
    };
    backend.injectFault(Fault::of(Fault::Status, 258).answering("207"));
    post("netUnconnect");
    post("netconnect");
    // "207" on a login is the requester's, not the lock handling's.
    ASSERT_TRUE(waitFor([&] { return shown.tag != 0; }));
    EXPECT_EQ(shown.tag, LoginMode::kStayOfflineAlertTag);
    EXPECT_EQ(shown.title, Language::text("NOTIFICATION"));
    // The message joins the text of the reply with the question, so each part is searched for on
    // its own.
    EXPECT_NE(shown.message.find(Language::text("207")), std::string::npos);
    EXPECT_NE(shown.message.find(Language::text("STAYOFFLINEORLOGIN")), std::string::npos);
    EXPECT_EQ(shown.cancel, Language::text("CANCEL"));
    EXPECT_EQ(shown.other, Language::text("OK"));
    EXPECT_EQ(session->loginType, LoginMode::Offline);

    // Button 0 is the cancel button and opens nothing; button 1 brings up the login page.
    shown.onButton(0);
    EXPECT_EQ(loginPagesShown, 0);
    shown.onButton(1);
    EXPECT_EQ(loginPagesShown, 1);
}

TEST_F(SessionEvents, SideCallsGoOutOnlyOnlineAndTheirRepliesUpdateTheSession) {
    auto session = LoginMode::sharedInstance();
    std::vector<std::shared_ptr<CheckAppVersionRst>> versions;
    session->hooks.application.CheckAppVersionReturn = [&](const std::shared_ptr<CheckAppVersionRst>& reply) {
        versions.push_back(reply);
    };
    for (int type : {LoginMode::Offline, LoginMode::Demo, LoginMode::None}) {
        session->loginType = type;
        session->getUserinfo();
        session->getRuntimeConfig();
        session->checkDeviceStatus();
    }
    // Leaves time for a wrongly sent request to arrive before the list is checked.
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(backend.requests().empty());

    session->loginType = LoginMode::Online;
    // The address is emptied so that its return proves that the user details were fetched and
    // applied.
    session->email.clear();
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/device_status", "11411"));
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/runtime_config.json",
                                        R"({"appConfiguration":{"dateformat":"yy/MM/dd","modifyprice":"0"}})"));
    session->getUserinfo();
    session->getRuntimeConfig();
    session->checkDeviceStatus();
    // Each condition is the visible effect of a different reply. The wait for idle that follows
    // lets the remaining work finish before the requests are counted.
    ASSERT_TRUE(waitFor([&] { return !versions.empty() && !lockStatuses.empty() && !session->email.empty(); }));
    ASSERT_TRUE(waitFor([&] { return idle(); }));

    // A multiset is used because the calls are independent and their order is not fixed. Three
    // calls lead to four requests: a version check goes out with them, although the test has not
    // asked for one.
    std::multiset<int> sent;
    for (int command : commands()) sent.insert(command);
    EXPECT_EQ(sent, (std::multiset<int>{261, 262, 263, 264}));
    EXPECT_EQ(session->email, "rep@example.com");
    // True marks that version check as automatic; the one the user asks for below turns the flag
    // to false.
    EXPECT_TRUE(session->checkLocalVersion);
    auto dateFormat = DataAccessManager::sharedDataModel()->queryConfig(std::string("date_format"));
    ASSERT_TRUE(dateFormat);
    EXPECT_EQ(dateFormat->desc, "yy/MM/dd");
    EXPECT_FALSE(ConfigManager::sharedInstance()->couldModifyPrice());
    ASSERT_TRUE(versions[0]);
    EXPECT_TRUE(versions[0]->isStatus("200"));
    // Every device-status answer goes to the lock handling.
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"11411"});
    // The user details were recorded again for the offline login.
    auto stored = DataAccessManager::sharedDataModel()->getUserInfo("rep");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->email, "rep@example.com");

    // The version check runs whatever the session is; one the user asked for is not automatic.
    session->loginType = LoginMode::None;
    session->checkAppVersion(false);
    ASSERT_TRUE(waitFor([&] { return versions.size() == 2; }));
    EXPECT_FALSE(session->checkLocalVersion);
}

TEST_F(SessionEvents, TheSessionsDelayedStepsDieWithIt) {
    auto session = LoginMode::sharedInstance();
    post("netUnconnect");
    post("netconnect");
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    // Logout before the configuration step falls due: nothing of it runs afterwards.
    session.reset();
    // The local pointer has been dropped just before this, since holding it would keep the session
    // and its waiting steps alive past the logout.
    logout();
    // Five seconds go past both the 1.5 s and the 3 s wait, so a step that had survived would have
    // run by now.
    advance(5);
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_TRUE(backend.requestsFor(260).empty());
}

using UpdateOffer = SessionTest;

// Walks through a table of cases and checks both the answer and whether the stored postponement
// date is still there, because asking the question can delete that date.
TEST_F(UpdateOffer, AnAutomaticOfferWaitsSevenDaysAfterItWasPostponed) {
    auto session = LoginMode::sharedInstance();
    auto& defaults = fnd::UserDefaults::standard();
    const double day = 86400;
    // The time is read once, so that all cases count back from the same moment.
    const double now = fnd::Clock::current();
    struct Case {
        bool automatic;
        int type;
        const char* key;
        double postponedDaysAgo; // < 0: none stored
        bool offered;
        bool keyKept;
    };
    // An automatic offer of type 1 or 2 looks at its own date. Postponed 6 days ago it is held
    // back and the date stays; at 8 days it is offered and the date is removed. A check the user
    // asked for is offered even after 1 day and leaves the date alone. Type 0 is offered only when
    // asked for, and type 3 is offered automatically without any date.
    const Case cases[] = {
        {false, 0, nullptr, -1, true, false},
        {true, 0, nullptr, -1, false, false},
        {true, 3, nullptr, -1, true, false},
        {true, 1, "UpdateVersionSign", -1, true, false},
        {true, 1, "UpdateVersionSign", 6, false, true},
        {true, 2, "UpdateVersionSuggest", 6, false, true},
        {true, 2, "UpdateVersionSuggest", 8, true, false},
        {false, 2, "UpdateVersionSuggest", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.automatic ? " automatic " : " asked ") +
                     std::to_string(c.postponedDaysAgo));
        // Both dates are removed in each round, as a date left by the case before would change the
        // next answer.
        defaults.removeObjectForKey("UpdateVersionSign");
        defaults.removeObjectForKey("UpdateVersionSuggest");
        // Six days, for example, gives now - 6 * 86400, which is 518400 seconds back. A negative
        // number of days stores nothing.
        if (c.key && c.postponedDaysAgo >= 0) defaults.setDate(c.key, now - c.postponedDaysAgo * day);
        session->checkLocalVersion = c.automatic;
        EXPECT_EQ(session->isNeedCheckVersionAlert(c.type), c.offered);
        if (c.key) {
            EXPECT_EQ(defaults.hasKey(c.key), c.keyKept);
        }
    }
}

} // namespace
} // namespace sessiontest
