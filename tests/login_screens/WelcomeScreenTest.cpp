#include "tests/login_screens/ScreenFixture.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/UI/TableView.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <chrono>
#include <thread>

namespace screentest {
namespace {

using nlohmann::json;

class WelcomeScreen : public ScreenTest {
protected:
    void showWelcome() {
        screen = WeclomeViewController::make(hooks);
        show(screen);
    }
    LoginCheckBox* form() const { return screen->loginCheckBox.get(); }
    std::vector<ui::View*> tiles() const { return automation->viewsOfClass("LoginItem"); }
    LoginItem* tile(size_t i) const { return dynamic_cast<LoginItem*>(tiles().at(i)); }
    // A remembered login of the ACME client with its password in the secure store.
    static void rememberLogin(const std::string& user, const std::string& client, bool shortcut,
                              const std::string& password = "secret") {
        RememberedLogins::refresh(user, client, "dev-1", password, shortcut);
    }
    int loginRequests() const { return int(backend.requestsFor(258).size()); }
    // The secure store's answers, asked off the main thread, taken on the loop.
    void storeAnswered() {
        fnd::SecureStore::waitUntilIdle();
        automation->runPending();
    }

    std::shared_ptr<WeclomeViewController> screen;
};

TEST_F(WelcomeScreen, FirstStartUnpacksTheDemoDataBehindAWaitBoxAndLaterStartsDoNot) {
    showWelcome();
    EXPECT_EQ(waitText(), Language::text("INITEALIZINGDATA"));
    ASSERT_TRUE(waitFor([&] { return !screen->isUnpackingDemo(); }, 60));
    automation->runPending();
    EXPECT_EQ(waitText(), "");
    EXPECT_FALSE(SkinManager::sharedInstance().needInitializeDemo());

    showWelcome();
    EXPECT_FALSE(screen->isUnpackingDemo());
    EXPECT_EQ(waitText(), "");
    // The screen asked for the version at once, as every load does.
    EXPECT_TRUE(waitFor([&] { return backend.requestsFor(263).size() == 2; }));
}

TEST_F(WelcomeScreen, ADemoTileOpensTheDemoClientWithoutAServer) {
    unpackDemoData();
    showWelcome();
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_TRUE(automation->isShown(tile(0)->captionLabel()));
    EXPECT_EQ(tile(0)->captionLabel()->text(), "Demo");
    EXPECT_FALSE(automation->isShown(form()->pageControl.get())); // one page

    gfx::Image shot = screenshot("login-screen");
    // The login button's blue, the white fields, the tiles' white cards where their frames say.
    EXPECT_GT(pixelsUnlike(shot, {350, 20 + 475, 300, 36}, gfx::Color::whiteColor()), 5000);
    EXPECT_EQ(pixelsUnlike(shot, {640, 20 + 275, 20, 30}, gfx::Color::whiteColor()), 0);
    EXPECT_EQ(pixelsUnlike(shot, {435, 20 + 628 + 10 + 10, 5, 40}, gfx::Color::whiteColor()), 0);

    ASSERT_TRUE(automation->tap(tile(1)));
    EXPECT_EQ(mainControllersShown, 1);
    auto session = LoginMode::sharedInstance();
    EXPECT_EQ(session->loginType, LoginMode::Demo);
    EXPECT_EQ(session->clientID, "brastim_");
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(session->delegate.lock(), nullptr);
}

TEST_F(WelcomeScreen, TheMainTabsMayTakeTheWindowFromWithinTheTap) {
    unpackDemoData();
    LoginMode::sharedInstance()->hooks.application.showMainController = [this] {
        ++mainControllersShown;
        window->setRootViewController(std::make_shared<ui::ViewController>());
    };
    showWelcome();
    std::weak_ptr<WeclomeViewController> gone = screen;
    LoginItem* demo = tile(0);
    screen.reset();
    ASSERT_TRUE(automation->tap(demo));
    EXPECT_EQ(mainControllersShown, 1);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(LoginMode::sharedInstance()->clientID, "quenlar_");
}

// A Chinese id typed a character at a time, and a word committed by the input
// method: the field's character ranges meet the UTF-8 text.
TEST_F(WelcomeScreen, ChineseIdsCompleteAsTheyAreTyped) {
    pretendDemoUnpacked();
    RememberedLogins::store(json::array({{{RememberedLogins::kUserID, "王小明"}, {RememberedLogins::kClientID, "北京茶行"}}}));
    showWelcome();
    AutoInputTextField* user = form()->userNameInputText.get();
    AutoInputTextField* client = form()->clientIDInputText.get();
    user->setText("");
    client->setText("");
    ASSERT_TRUE(automation->type(user, "王"));
    EXPECT_EQ(user->autoTextStr().value_or(""), "小明");
    automation->typeText("小");
    EXPECT_EQ(user->autoTextStr().value_or(""), "明");
    EXPECT_DOUBLE_EQ(user->x(), gfx::sizeWithFont("王小", user->font()).width);
    ASSERT_TRUE(automation->type(client, ""));
    automation->compose("beijing");
    automation->commitComposition("北京");
    EXPECT_EQ(client->text(), "北京");
    EXPECT_EQ(client->autoTextStr().value_or(""), "茶行");
}

TEST_F(WelcomeScreen, TypingCompletesFromTheRememberedLogins) {
    pretendDemoUnpacked();
    RememberedLogins::store(
        json::array({{{RememberedLogins::kUserID, "alice"}, {RememberedLogins::kClientID, "acme"}},
                     {{RememberedLogins::kUserID, "alina"}, {RememberedLogins::kClientID, "beta"}}}));
    showWelcome();
    AutoInputTextField* user = form()->userNameInputText.get();
    AutoInputTextField* client = form()->clientIDInputText.get();
    EXPECT_EQ(user->text(), "alice"); // the newest login fills the form
    EXPECT_EQ(client->text(), "acme");
    user->setText("");
    client->setText("");

    ASSERT_TRUE(automation->type(user, "ali"));
    EXPECT_EQ(user->autoTextStr().value_or(""), "ce");
    EXPECT_DOUBLE_EQ(user->x(), gfx::sizeWithFont("ali", user->font()).width);
    EXPECT_EQ(form()->glowingUser->alpha(), 1);
    EXPECT_EQ(screen->homeBg->frame().y(), WeclomeViewController::kKeyboardLift);
    automation->typeText("n");
    EXPECT_EQ(user->autoTextStr().value_or(""), "a");
    automation->typeText("a");
    EXPECT_FALSE(user->hasCompletion()); // equal to a remembered id: nothing left to offer

    // Deleting hides the completion; tapping another field drops it.
    automation->pressBackspace();
    EXPECT_FALSE(user->hasCompletion());
    automation->pressBackspace();
    automation->typeText("c");
    EXPECT_EQ(user->autoTextStr().value_or(""), "e");
    ASSERT_TRUE(automation->tap(form()->passWordInputText.get()));
    EXPECT_EQ(user->text(), "alic");
    EXPECT_FALSE(user->hasCompletion());
    EXPECT_EQ(form()->glowingUser->alpha(), 0);

    // The client id completes whatever the case; a tap on the background accepts.
    ASSERT_TRUE(automation->type(client, "BE"));
    EXPECT_EQ(client->autoTextStr().value_or(""), "ta");
    automation->tapAt({150, 150});
    EXPECT_EQ(client->text(), "beta");
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_EQ(screen->homeBg->frame().y(), 0);

    // The clear button takes the text and the completion.
    ASSERT_TRUE(automation->type(user, ""));
    user->setText("al");
    automation->typeText("i");
    ASSERT_TRUE(user->hasCompletion());
    automation->tapAt(user->convertRectToView(user->clearButtonRect(), nullptr).center());
    EXPECT_EQ(user->text(), "");
    EXPECT_FALSE(user->hasCompletion());
    EXPECT_TRUE(form()->loginData.empty());

    // Return in the user field accepts its completion and moves on to the password.
    user->setText("");
    ASSERT_TRUE(automation->type(user, "ali"));
    automation->pressReturn();
    EXPECT_EQ(user->text(), "alice");
    EXPECT_TRUE(form()->passWordInputText->isFirstResponder());
    automation->advance(0.5);
    gfx::Image lifted = screenshot("login-typing");
    // The form stands 120 points higher while the keyboard is up: the password field's white.
    EXPECT_EQ(pixelsUnlike(lifted, {640, 20 + 322 - 120 + 5, 20, 30}, gfx::Color::whiteColor()), 0);
}

TEST_F(WelcomeScreen, ReturnAfterThePasswordPicksTheRememberedClients) {
    pretendDemoUnpacked();
    rememberLogin("rep", "ACME", false);
    showWelcome();
    form()->passWordInputText->setText("");
    form()->clientIDInputText->setText("");
    ASSERT_TRUE(automation->type(form()->passWordInputText.get(), "wrong"));
    automation->pressReturn();
    storeAnswered();
    EXPECT_EQ(form()->clientIDInputText->text(), ""); // no remembered client for that password
    form()->passWordInputText->setText("");
    ASSERT_TRUE(automation->type(form()->passWordInputText.get(), "secret"));
    automation->pressReturn();
    storeAnswered();
    EXPECT_EQ(form()->clientIDInputText->text(), "ACME");
    EXPECT_TRUE(form()->clientIDInputText->isFirstResponder());

    // Two clients for the same user and password: the drop-down offers both.
    rememberLogin("rep", "BETA", false);
    form()->clientIDInputText->setText("");
    ASSERT_TRUE(automation->tap(form()->passWordInputText.get()));
    automation->pressReturn();
    storeAnswered();
    ASSERT_TRUE(automation->isShown(form()->loginTableView.get()));
    EXPECT_EQ(form()->loginData, (std::vector<std::string>{"BETA", "ACME"}));
    ASSERT_TRUE(automation->tap(automation->viewWithText("ACME")));
    EXPECT_EQ(form()->clientIDInputText->text(), "ACME");
    EXPECT_FALSE(automation->isShown(form()->loginTableView.get()));
}

TEST_F(WelcomeScreen, AnEmptyFieldIsRefusedWithoutARequest) {
    pretendDemoUnpacked();
    showWelcome();
    ASSERT_TRUE(automation->type(form()->userNameInputText.get(), "rep"));
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("LOGINBUT"))));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), Language::text("NOTIFICATION"));
    EXPECT_EQ(alert()->message(), Language::text("INPUTCANTNOTNULL"));
    EXPECT_TRUE(answerAlert(Language::text("OK")));
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(waitText(), "");
}

TEST_F(WelcomeScreen, ALoginFromTheFormRemembersItsTileWhichLogsInAgainWithTheStoredPassword) {
    serveSkin();
    pretendDemoUnpacked();
    showWelcome();
    ASSERT_TRUE(automation->type(form()->userNameInputText.get(), "rep"));
    ASSERT_TRUE(automation->type(form()->passWordInputText.get(), "secret"));
    ASSERT_TRUE(automation->type(form()->clientIDInputText.get(), "ACME"));
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    EXPECT_TRUE(form()->btnAutologin->isSelected());
    // The reply waits, so that the box still says what the login is doing when it is read
    // (on a busy machine the reply could otherwise be handled within the tap).
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Delay, 258).wait(1));
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("LOGINBUT"))));
    EXPECT_EQ(waitText(), Language::text("LOGINWAITING"));
    ASSERT_TRUE(driveUntil([&] { return mainControllersShown == 1; }));
    automation->runPending();
    EXPECT_EQ(waitText(), "");
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Online);
    ASSERT_EQ(RememberedLogins::tileEntries().size(), 1u);
    waitFor([&] { return idle(); }, 5);

    // The next login screen has the tile; a tap logs in with the password from the secure store.
    logout();
    backend.clearRequests();
    showWelcome();
    ASSERT_EQ(tiles().size(), 3u);
    EXPECT_EQ(tile(2)->clientId(), "ACME");
    EXPECT_TRUE(automation->isShown(tile(2)->logoView()));
    ASSERT_TRUE(automation->tap(tile(2)));
    ASSERT_TRUE(driveUntil([&] { return mainControllersShown == 2; }));
    ASSERT_EQ(backend.requestsFor(258).size(), 1u);
    EXPECT_EQ(backend.requestsFor(258)[0].parameters.value("accountId", ""), "rep");
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Online);
    EXPECT_FALSE(logMentions("secret"));
}

TEST_F(WelcomeScreen, ATileWhosePasswordIsGoneAsksForItInsteadOfSendingNone) {
    pretendDemoUnpacked();
    rememberLogin("rep", "ACME", true);
    fnd::SecureStore::waitUntilIdle();
    fnd::SecureStore::shared().removePassword("ACME", "rep");
    showWelcome();
    form()->userNameInputText->setText("");
    ASSERT_EQ(tiles().size(), 3u);
    ASSERT_TRUE(automation->tap(tile(2)));
    storeAnswered();
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(waitText(), "");
    EXPECT_EQ(form()->userNameInputText->text(), "rep");
    EXPECT_EQ(form()->clientIDInputText->text(), "ACME");
    EXPECT_TRUE(form()->passWordInputText->isFirstResponder());
}

// A keyring that takes its time (one waiting for the person to unlock it): the
// tap on a tile comes back at once, the window goes on answering, and the login
// goes out with the remembered password once the keyring answers.
TEST_F(WelcomeScreen, ATileTappedWhileTheKeyringWaitsLeavesTheWindowAnswering) {
    serveSkin();
    pretendDemoUnpacked();
    rememberLogin("rep", "ACME", true);
    fnd::SecureStore::waitUntilIdle();
    showWelcome();
    ASSERT_EQ(tiles().size(), 3u);
    ASSERT_TRUE(testsupport::holdTestSecretService(true));
    struct Release {
        std::thread thread{[] {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            testsupport::holdTestSecretService(false);
        }};
        ~Release() { thread.join(); }
    } release;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(automation->tap(tile(2)));
    const double tapTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(tapTook, 1.0) << "the tap waited for the keyring";
    bool turned = false;
    fnd::RunLoop::main().post([&] { turned = true; });
    automation->runPending();
    EXPECT_TRUE(turned);
    EXPECT_EQ(loginRequests(), 0);
    ASSERT_TRUE(driveUntil([&] { return mainControllersShown == 1; }));
    ASSERT_EQ(backend.requestsFor(258).size(), 1u);
    EXPECT_EQ(backend.requestsFor(258)[0].parameters.value("accountId", ""), "rep");
}

// A skin picture (a remembered client's logo, as large as a skin's may be) is
// decoded off the main loop: the window answers before the picture is in, its
// tile in place; the logo's pixels are drawn once they arrive.
TEST_F(WelcomeScreen, ASkinPictureDecodesWhileTheWindowAnswersAndIsDrawnOnceItArrives) {
    pretendDemoUnpacked();
    rememberLogin("rep", "ACME", true);
    fnd::SecureStore::waitUntilIdle();
    const gfx::Color magenta = gfx::Color::rgb255(200, 30, 160);
    const std::string logo = fnd::AppPaths::documents() + "/acme/SkinImages/homelogo.png";
    fm::createDirectory(fm::deletingLastPathComponent(logo), true);
    ASSERT_TRUE(gfx::Image::blank({2048, 1536}, 1, magenta).writePNG(logo));
    auto logoShown = [&](const gfx::Image& shot) {
        if (tiles().size() != 3u) return false;
        const gfx::Point middle = automation->centerOf(tile(2)->logoView());
        return pixelsUnlike(shot, {middle.x - 5, middle.y - 5, 10, 10}, magenta) == 0;
    };
    // Queued before the screen is built: it runs at the loop's first turn after.
    bool answered = false, tileThen = false, logoThen = true;
    fnd::RunLoop::main().post([&] {
        answered = true;
        tileThen = tiles().size() == 3u;
        logoThen = logoShown(automation->screenshot());
    });
    showWelcome();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(tileThen);
    EXPECT_FALSE(logoThen) << "the logo was decoded before the window could answer";
    ASSERT_TRUE(driveUntil([&] { return logoShown(automation->screenshot()); }));
    EXPECT_TRUE(logoShown(screenshot("login-skinned-logo")));
}

TEST_F(WelcomeScreen, ARefusedLoginShowsItsMessageAndUnselectsTheTiles) {
    pretendDemoUnpacked();
    showWelcome();
    ASSERT_TRUE(automation->type(form()->userNameInputText.get(), "rep"));
    ASSERT_TRUE(automation->type(form()->passWordInputText.get(), "bad"));
    ASSERT_TRUE(automation->type(form()->clientIDInputText.get(), "ACME"));
    automation->pressReturn();
    ASSERT_TRUE(driveUntil([&] { return alert() && alert()->title() == Language::text("NOTIFICATION"); }));
    EXPECT_EQ(mainControllersShown, 0);
    EXPECT_EQ(waitText(), "");
    EXPECT_EQ(form()->userNameInputText->text(), "rep");
}

TEST_F(WelcomeScreen, ALongPressStartsDeleteModeInWhichTilesAreDeleted) {
    pretendDemoUnpacked();
    rememberLogin("rep", "ACME", true);
    showWelcome();
    ASSERT_EQ(tiles().size(), 3u);
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    ASSERT_TRUE(form()->isAutoLogin());

    ASSERT_TRUE(automation->longPress(tile(0)));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(tile(i)->shaking());
        EXPECT_TRUE(automation->isShown(tile(i)->btnDelete()));
        EXPECT_TRUE(tile(i)->layer().hasAnimation(LoginItem::kShakeAnimation));
    }
    screenshot("login-delete-mode");
    // A wiggling tile logs nobody in.
    automation->tapAt(automation->centerOf(tile(2)));
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(alert(), nullptr);

    ASSERT_TRUE(automation->tap(tile(2)->btnDelete()));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), Language::format("DELETESHORTCUT", {"ACME"}));
    EXPECT_EQ(alert()->message(), Language::format("DELETENORMALSHORTCUT", {"ACME"}));
    ASSERT_TRUE(answerAlert(Language::text("DELETE")));
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_FALSE(form()->isAutoLogin()); // the deleted tile was the one in the fields
    json remembered = RememberedLogins::entries();
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered[0].value(RememberedLogins::kUseShortcut, ""), "NO");
    EXPECT_TRUE(RememberedLogins::password("ACME", "rep").has_value());

    // A demo tile takes both demo tiles with it, the other one at the next start.
    ASSERT_TRUE(automation->tap(tile(0)->btnDelete()));
    EXPECT_EQ(alert()->message(), Language::text("DELETEDEMOSHORTCUT"));
    ASSERT_TRUE(answerAlert(Language::text("DELETE")));
    EXPECT_EQ(tiles().size(), 1u);
    EXPECT_FALSE(ConfigManager::sharedInstance()->isShowDemoShortcut());

    // A tap well above the strip ends delete mode.
    automation->tapAt({100, 300});
    EXPECT_FALSE(tile(0)->shaking());
    EXPECT_FALSE(automation->isShown(tile(0)->btnDelete()));
    showWelcome();
    EXPECT_EQ(tiles().size(), 0u);
}

TEST_F(WelcomeScreen, FiveTilesFillTwoPagesThatThePageControlTurns) {
    pretendDemoUnpacked();
    for (const char* client : {"ACME", "BETA", "GAMMA"}) rememberLogin("rep", client, true);
    showWelcome();
    ASSERT_EQ(tiles().size(), 5u);
    EXPECT_NEAR(tile(4)->frame().x(), 1024 + 200.0 / 7, 1e-9);
    ui::PageControl* pages = form()->pageControl.get();
    ASSERT_TRUE(automation->isShown(pages));
    EXPECT_EQ(pages->numberOfPages(), 2);
    EXPECT_NEAR(pages->frame().midX(), 512, 0.5);
    EXPECT_EQ(pages->frame().y(), 720);
    automation->tapAt(pages->convertPointToView({pages->bounds().width() - 2, pages->bounds().height() / 2}, nullptr));
    EXPECT_EQ(pages->currentPage(), 1);
    automation->advance(1);
    EXPECT_EQ(form()->loginItemList->contentOffset().x, 1024);
    EXPECT_TRUE(form()->pageControlUsed);
    screenshot("login-second-page");
    // Deleting a tile of the second page leaves one page.
    ASSERT_TRUE(automation->longPress(tile(4)));
    ASSERT_TRUE(automation->tap(tile(4)->btnDelete()));
    ASSERT_TRUE(answerAlert(Language::text("DELETE")));
    EXPECT_EQ(pages->numberOfPages(), 1);
    EXPECT_FALSE(automation->isShown(pages));
    EXPECT_EQ(form()->loginItemList->contentOffset().x, 0); // back on the page that is left
}

TEST_F(WelcomeScreen, TickingTheShortcutBoxAsksBeforeTakingAnotherUsersTile) {
    pretendDemoUnpacked();
    rememberLogin("ann", "ACME", true);
    showWelcome();
    form()->userNameInputText->setText("rep");
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), LoginCheckBox::kReplaceShortcutAlertTag);
    EXPECT_EQ(alert()->title(), Language::format("SHORTCUTEXISTS", {"ACME"}));
    EXPECT_EQ(alert()->message(), Language::format("SHORTCUTREPLACEALERT", {"ACME"}));
    ASSERT_TRUE(answerAlert(Language::text("CANCEL")));
    EXPECT_FALSE(form()->isAutoLogin());
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    ASSERT_TRUE(answerAlert(Language::text("REPLACE")));
    EXPECT_TRUE(form()->isAutoLogin());
    // The user's own tile asks nothing.
    form()->userNameInputText->setText("ann");
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    ASSERT_TRUE(automation->tap(form()->btnAutologin.get()));
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(WelcomeScreen, TheLinksOpenTheirPagesAndTheLanguageChangeRelabelsTheForm) {
    pretendDemoUnpacked();
    showWelcome();
    ASSERT_TRUE(automation->tap(form()->forgotPasswordLink.get()));
    ASSERT_TRUE(automation->tap(form()->btnFreeTrial.get()));
    ASSERT_EQ(openedURLs.size(), 2u);
    EXPECT_EQ(openedURLs[0], PublicFunction::forgetPassWordUrl());
    EXPECT_EQ(openedURLs[1], Language::text(ServerInfo::kSignUpPageAddress));

    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(form()->loginBut->currentTitle(), Language::text("LOGINBUT"));
    EXPECT_EQ(form()->userNameInputText->placeholder(), Language::text("USERNAMEINPUT"));
    EXPECT_NE(form()->loginBut->currentTitle(), "Log In");
    screenshot("login-chinese");
}

TEST_F(WelcomeScreen, ShowsInARealWindow) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    pretendDemoUnpacked();
    showWelcome();
    waitFor([&] { return idle(); }, 5);
    std::string path = home + "/login-window.png";
    ASSERT_TRUE(testsupport::pictureOfRealWindow(*window, "Vantorel", path));
    testsupport::keepScreenshot(path);
    gfx::Image shown = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    // What the headless picture shows, the window shows: the white fields and tiles on the blue.
    gfx::Image headless = automation->screenshot();
    for (gfx::Point p : {gfx::Point{640, 310}, gfx::Point{435, 680}, gfx::Point{100, 400}, gfx::Point{500, 533}}) {
        gfx::Color a = shown.pixelAt(int(p.x), int(p.y)), b = headless.pixelAt(int(p.x), int(p.y));
        EXPECT_LT(std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue), 0.1)
            << "at " << p.x << "," << p.y;
    }
    EXPECT_EQ(pixelsUnlike(shown, {640, 20 + 275, 20, 30}, gfx::Color::whiteColor()), 0);
}

} // namespace
} // namespace screentest
