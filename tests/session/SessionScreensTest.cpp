/*
 * Runs real online logins against the test back end with the shared wait box and real alerts in a
 * window, and reads the result from the front alert. The base fixture's wait box recorders are
 * taken out after its set-up, while its login page counter stays. Both tests log in online first,
 * then inject a fault and post a lost and a regained connection, so that the silent login is
 * refused and the session asks whether to stay offline.
 */
#include "tests/session/SessionFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"

namespace sessiontest {
namespace {

// Without the shell's hooks the session uses the shared wait box and a real alert.
class SessionScreens : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        LoginMode::sharedInstance()->hooks.waitBox = WaitBoxHooks{};
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Box and alerts have to close while the window still exists. The loop repeats because
        // closing one alert can bring another to the front.
        MessageBox::sharedInstance().EndBlockWait();
        while (ui::AlertView* alert = ui::AlertView::currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
        fnd::RunLoop::main().runPending();
        window.reset();
        SessionTest::TearDown();
    }
    // The two placeholder texts make a failed comparison say whether the alert or its label was
    // absent.
    static std::string waitText() {
        ui::AlertView* alert = ui::AlertView::currentAlert();
        if (!alert) return "<none>";
        auto* label = dynamic_cast<ui::Label*>(alert->viewWithTag(childMsgBox::kTextLabelTag));
        return label ? label->text() : "<no label>";
    }
    std::unique_ptr<ui::Window> window;
};

TEST_F(SessionScreens, TheSetUpShowsTheSharedWaitBoxAndARefusedSilentLoginAsksByAlert) {
    serveSkin();
    auto session = LoginMode::sharedInstance();
    // The login screen's own wait box, changed by the session rather than replaced.
    MessageBox::sharedInstance().BeginBlockWait(Language::text("LOGINWAITING"), 300);
    // The tag is taken before the login, so an equal tag later proves that the same box got a new
    // text.
    const int screenBox = MessageBox::sharedInstance().waitMsgBoxtag();
    auto recorder = std::make_shared<DelegateRecorder>();
    session->delegate = recorder;
    session->login(typedLogin(), true, false);
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    fnd::RunLoop::main().runPending();
    EXPECT_EQ(MessageBox::sharedInstance().waitMsgBoxtag(), screenBox);
    EXPECT_EQ(waitText(), Language::text("SYNUSERCONFIG"));
    advance(1.5);
    ASSERT_TRUE(waitFor([&] { return recorder->has("success"); }));
    MessageBox::sharedInstance().EndBlockWait(); // the screen's part on success
    fnd::RunLoop::main().runPending();
    ASSERT_EQ(ui::AlertView::currentAlert(), nullptr);
    waitFor([&] { return idle(); }, 5);

    // The fault must be in place before "netconnect", which sets off the login that it refuses.
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Status, 258).answering("202"));
    fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    fnd::NotificationCenter::defaultCenter().post("netconnect");
    ASSERT_TRUE(waitFor([&] { return ui::AlertView::currentAlert() != nullptr; }));
    ui::AlertView* alert = ui::AlertView::currentAlert();
    EXPECT_EQ(alert->tag(), LoginMode::kStayOfflineAlertTag);
    EXPECT_EQ(alert->title(), Language::text("NOTIFICATION"));
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), Language::text("CANCEL"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), Language::text("OK"));
    ASSERT_NE(alert->delegate, nullptr);

    // "OK" logs out; the shell frees the session from within the answer.
    LoginMode::sharedInstance()->hooks.application.showLoginPage = [this] {
        ++loginPagesShown;
        LoginMode::freeInstance();
    };
    // The test gives up its own reference, otherwise freeInstance in the hook above could not end
    // the session in the middle of its own answer.
    session.reset();
    alert->delegate->clickedButtonAtIndex(alert, 1);
    alert->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(loginPagesShown, 1);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
}

TEST_F(SessionScreens, AnAlertLeftOpenOutlivesItsSessionHarmlessly) {
    serveSkin();
    auto recorder = std::make_shared<DelegateRecorder>();
    loginOnlineToSuccess(recorder);
    MessageBox::sharedInstance().EndBlockWait();
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Status, 258).answering("202"));
    fnd::NotificationCenter::defaultCenter().post("netUnconnect");
    fnd::NotificationCenter::defaultCenter().post("netconnect");
    fnd::RunLoop::main().runPending();
    // The wait box is an alert too, so the tag is what identifies the question.
    ASSERT_TRUE(waitFor([&] {
        ui::AlertView* shown = ui::AlertView::currentAlert();
        return shown && shown->tag() == LoginMode::kStayOfflineAlertTag;
    }));
    ui::AlertView* alert = ui::AlertView::currentAlert();
    logout();
    // The session clears itself from the alert when it ends. The OK press below therefore reaches
    // nobody, although logout() handed the same showLoginPage hook to the next session.
    EXPECT_EQ(alert->delegate, nullptr);
    alert->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(loginPagesShown, 0);
}

} // namespace
} // namespace sessiontest
