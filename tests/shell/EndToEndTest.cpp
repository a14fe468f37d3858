// The program as a person uses it: from the login screen's demo tiles to the
// main tabs, the settings, the other language and back to the tiles; in the
// headless window and in a real one.
#include "ShellFixture.h"

#include "Classes/Login/LoginItem.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Shell/HomeViewController.h"
#include "Platform/Host/Headless.h"
#include "Platform/Host/SdlHost.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

using namespace shelltest;

namespace {

class Program : public ShellTest {
protected:
    std::vector<LoginItem*> tiles() const {
        std::vector<LoginItem*> found;
        for (ui::View* view : automation->viewsOfClass("LoginItem")) {
            auto* tile = dynamic_cast<LoginItem*>(view);
            if (tile && automation->isShown(tile)) found.push_back(tile);
        }
        return found;
    }
    bool onLoginScreen() const {
        return dynamic_cast<WeclomeViewController*>(app->window->rootViewController()) != nullptr;
    }
};

} // namespace

TEST_F(Program, ADemoTileLeadsToTheHomeAndLogoutBackToTheTiles) {
    ASSERT_TRUE(onLoginScreen());
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_EQ(alert(), nullptr);
    gfx::Image login = shot("program-login.png");
    ASSERT_TRUE(automation->tap(tiles()[0]));
    automation->advance(0.5);

    ASSERT_FALSE(onLoginScreen());
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Demo);
    EXPECT_NE(dynamic_cast<HomeViewController*>(tabs()->selectedViewController()), nullptr);
    EXPECT_TRUE(tabs()->homeBtn->isSelected());
    gfx::Image home = shot("program-home.png");
    // The bar along the foot, the home picture above it: the screen changed from the login's.
    EXPECT_GT(pixelsChanged(login, home, {0, 30, 1024, 730}, 4, 0.3), 5000);
    // The demo's bar: white under its buttons, the client's dark colour along its top edge.
    gfx::Color bar = home.pixelAt(300, 740), edge = home.pixelAt(300, 703);
    EXPECT_GT(bar.red + bar.green + bar.blue, 2.9);
    EXPECT_LT(edge.red + edge.green + edge.blue, 1.5);
    EXPECT_GT(pixelsUnlike(home, {320, 706, 64, 62}, bar), 100); // the home button on it

    // The settings open over the tabs as a sheet.
    ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
    automation->advance(0.5);
    ASSERT_NE(tabs()->presentedViewController(), nullptr);
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("LOGOUTSETTINGS"))));
    automation->advance(0.5);
    answerAlert(1); // SURE
    ASSERT_TRUE(onLoginScreen());
    EXPECT_EQ(tiles().size(), 2u);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
}

TEST_F(Program, SwitchingTheLanguageRelabelsTheVisibleScreensAtOnce) {
    ASSERT_TRUE(automation->tap(tiles()[1]));
    automation->advance(0.5);
    ASSERT_NE(tabs(), nullptr);
    gfx::Image english = shot("program-home-english.png");
    EXPECT_EQ(tabs()->homeBtn->lableTitle->text(), "Home");

    ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
    automation->advance(0.5);
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("SWITCHLANGUAGES"))));
    automation->advance(0.5);
    ASSERT_TRUE(automation->tap(automation->viewWithText("中文")));
    automation->advance(0.5);
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("DONE"))));
    automation->advance(0.5);
    ASSERT_EQ(tabs()->presentedViewController(), nullptr);

    // The bar's buttons in Chinese, without leaving the screen.
    EXPECT_EQ(tabs()->homeBtn->lableTitle->text(), "首页");
    EXPECT_EQ(tabs()->settingsBtn->lableTitle->text(), Language::text("SETTINGS"));
    gfx::Image chinese = shot("program-home-chinese.png");
    // The titles under the buttons are drawn anew; the picture above stays.
    EXPECT_GT(pixelsChanged(english, chinese, {0, 702, 1024, 66}), 300);
    EXPECT_EQ(pixelsChanged(english, chinese, {0, 20, 1024, 682}), 0);

    // The login screen after a logout speaks the language too.
    app->showLoginPage();
    automation->runPending();
    EXPECT_NE(automation->viewWithText(Language::text("LOGINBUT")), nullptr);
    EXPECT_NE(Language::text("LOGINBUT"), "Log In");
}

// The program's start: the window is made while the login screen's picture and
// fonts load, the screen is made, and the first frame shows it whole. What waits
// for the loop's first turn (the probe of the network) still comes.
TEST_F(Program, StartsInARealWindowWithTheWholeLoginScreenAsItsFirstFrame) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    automation.reset();
    app.reset();
    app = std::make_unique<VantorelAppDelegate>(screens);
    host::SdlHost sdl(*app->window, "Vantorel");
    prepareFirstScreen();
    ASSERT_TRUE(sdl.openWindow());
    ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    automation = std::make_unique<host::Automation>(*app->window);
    std::vector<std::string> seen;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {"netconnect", "netUnconnect"}) {
        center.addObserver(&seen, name, [&seen, name](const fnd::Notification&) { seen.push_back(name); });
    }
    ASSERT_TRUE(sdl.open());
    gfx::Image first = sdl.readScreen();
    const std::string path = home + "/window-first-frame.png";
    ASSERT_TRUE(first.writePNG(path));
    testsupport::keepScreenshot(path);
    ASSERT_TRUE(onLoginScreen());
    ASSERT_EQ(first.pixelWidth(), 1024);
    EXPECT_LT(pixelsChanged(first, host::renderWindow(*app->window), {0, 0, 1024, 768}, 3), 20);
    EXPECT_GT(pixelsUnlike(first, {0, 0, 1024, 768}, gfx::Color::blackColor()), 500000);

    for (int turn = 0; turn < 400 && seen.empty(); ++turn) sdl.runFor(0.05);
    EXPECT_EQ(seen, std::vector<std::string>{"netconnect"});
    center.removeObserver(&seen);
}

// The same road in a real SDL window on the X display.
TEST_F(Program, RunsInARealWindowFromTheTilesToTheHome) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    host::SdlHost sdl(*app->window, "Vantorel");
    ASSERT_TRUE(sdl.open());
    sdl.runFor(0.3);
    gfx::Image login = sdl.readScreen();
    ASSERT_EQ(tiles().size(), 2u);
    ASSERT_TRUE(automation->tap(tiles()[0]));
    sdl.runFor(0.5);
    ASSERT_FALSE(onLoginScreen());
    gfx::Image shown = sdl.readScreen();
    const std::string loginPath = home + "/window-login.png", homePath = home + "/window-home.png";
    ASSERT_TRUE(login.writePNG(loginPath) && shown.writePNG(homePath));
    testsupport::keepScreenshot(loginPath);
    testsupport::keepScreenshot(homePath);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    ASSERT_EQ(shown.pixelHeight(), 768);
    // The window shows the bar at its foot, as the headless picture of the same screen does.
    gfx::Color bar = shown.pixelAt(300, 740), edge = shown.pixelAt(300, 703);
    EXPECT_GT(bar.red + bar.green + bar.blue, 2.9);
    EXPECT_LT(edge.red + edge.green + edge.blue, 1.5);
    EXPECT_GT(pixelsUnlike(shown, {0, 30, 1024, 600}, login.pixelAt(100, 400)), 1000);
}
