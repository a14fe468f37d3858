/*
 * Drives the main tab bar after a demo login and checks its layout, colours, badges, tab
 * selection, sync icon and the two ways out through the settings sheet and the logo. The layout
 * tests store module flags, call loadByConfig to show or hide buttons, then switch with itemsMove
 * between the wide form (true) and the narrower one beside a panel (false). The selection test
 * listens through the panel delegates, while the others read the buttons' state or compare
 * screenshots. Each test logs in first, because the tabs are used only after that.
 */
#include "ShellFixture.h"

#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/VantorelNavigationController.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Graphics/TextLayout.h"
#include "tests/support/ScreenChecks.h"

using namespace shelltest;

using MainTabs = ShellTest;

// The tab bar sits inside the root navigation controller, and a fresh login starts with the first
// tab selected.
TEST_F(MainTabs, ADemoLoginShowsTheHomeUnderTheBar) {
    demoLogin();
    auto* root = app->window->rootViewController();
    ASSERT_NE(dynamic_cast<VantorelNavigationController*>(root), nullptr);
    ASSERT_NE(tabs(), nullptr);
    EXPECT_EQ(tabs()->iCurSelectTab, 0);
    EXPECT_NE(dynamic_cast<HomeViewController*>(tabs()->selectedViewController()), nullptr);
    gfx::Image home = shot("home.png");
    ASSERT_EQ(home.pixelWidth(), 1024);
}

namespace {

// Module flags as the stored configuration gives them, home to sync.
void showModules(const std::vector<std::string>& flags) { ConfigManager::sharedInstance()->setModelDescArray(flags); }

// Keeps the order of the button array and does not sort, so comparing the result with a rising
// list also proves that the buttons run from left to right.
std::vector<double> shownButtonXs(UITabBarControllerExt* tabs) {
    std::vector<double> xs;
    for (auto& button : tabs->itmeButtonArray) {
        if (!button->isHidden()) xs.push_back(button->frame().x());
    }
    return xs;
}

// Writes the calls of both delegates into one list, so a test can check their order across the two
// panels as well as their number.
struct PanelRecorder : CatalogTabDelegate, LibraryTabDelegate {
    std::vector<std::string> calls;
    void addCatologView() override { calls.push_back("+catalog"); }
    void removeCalogView() override { calls.push_back("-catalog"); }
    void addLibraryView() override { calls.push_back("+library"); }
    void removeLibraryView() override { calls.push_back("-library"); }
};

} // namespace

// Seven flags govern seven buttons, and the settings button has none. With the third and fourth
// flags off, six buttons remain, 90 apart: 320 + 5 * 90 = 770 for the settings.
TEST_F(MainTabs, TheBarPacksTheShownModulesFromTheLeft) {
    demoLogin();
    showModules({"1", "1", "0", "0", "1", "1", "1"});
    tabs()->loadByConfig();
    EXPECT_EQ(shownButtonXs(tabs()), (std::vector<double>{320, 410, 500, 590, 680, 770}));
    EXPECT_TRUE(tabs()->customerBtn->isHidden());
    EXPECT_TRUE(tabs()->inventoryBtn->isHidden());
    EXPECT_EQ(tabs()->settingsBtn->frame(), (gfx::Rect{770, 8, 64, 50}));

    // Beside a panel the six buttons start at 540 and stand 80 apart, ending at 540 + 5 * 80 =
    // 940, and the logo moves from 15 to 265.
    tabs()->itemsMove(false);
    EXPECT_EQ(shownButtonXs(tabs()), (std::vector<double>{540, 620, 700, 780, 860, 940}));
    EXPECT_EQ(tabs()->syncBtn->frame().width(), 68);
    EXPECT_EQ(tabs()->btnLogo->frame().x(), 265);
    // Going back must restore the exact wide positions, so repeated switching cannot make the
    // buttons drift.
    tabs()->itemsMove(true);
    EXPECT_EQ(shownButtonXs(tabs()), (std::vector<double>{320, 410, 500, 590, 680, 770}));
    EXPECT_EQ(tabs()->btnLogo->frame().x(), 15);

    // Without a stored configuration only the settings button shows.
    showModules({});
    // Here the list itself is absent, which is a different state from an empty list. The settings
    // button then takes the first place, at 320.
    ConfigManager::sharedInstance()->setModelDescArray(std::nullopt);
    tabs()->loadByConfig();
    EXPECT_EQ(shownButtonXs(tabs()), (std::vector<double>{320}));
}

// With all modules on, the spacing of 80 used for six buttons would put the eighth at 540 + 7 * 80
// = 1100, outside the 1024 wide window, so the row has to close up.
TEST_F(MainTabs, BesideAPanelEveryButtonOfEightStaysInsideTheWindow) {
    demoLogin();
    showModules({"1", "1", "1", "1", "1", "1", "1"});
    tabs()->loadByConfig();
    tabs()->itemsMove(false);
    std::vector<double> xs = shownButtonXs(tabs());
    ASSERT_EQ(xs.size(), 8u);
    const gfx::Rect logo = tabs()->btnLogo->frame();
    // Holds the right edge of the button before. It starts at 0, so the first button is limited by
    // the logo alone.
    double right = 0;
    for (std::size_t i = 0; i < tabs()->itmeButtonArray.size(); ++i) {
        auto& button = tabs()->itmeButtonArray[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(testsupport::withinReach(*automation, button->btn.get()));
        EXPECT_GE(button->frame().x(), logo.maxX()) << "clear of the logo";
        EXPECT_GE(button->frame().x(), right) << "clear of the button before";
        EXPECT_GE(button->frame().width(), 60);
        right = button->frame().maxX();
    }
    EXPECT_LE(right, 1024);
    shot("tabs_eight_beside_panel.png");
    // Being inside the window is not enough; the last button of the crowded row must also receive
    // a tap.
    ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
    automation->advance(1);
    EXPECT_TRUE(tabs()->settingsBtn->isSelected()) << "the settings opened";
}

// Covers two clients, two forms of the bar and two selected tabs, eight pictures in all, and
// measures each shown button against the bar behind it.
TEST_F(MainTabs, EveryTitleAndIconOnTheDemoBarsStandsOutByFourAndAHalfToOne) {
    for (const char* client : {"quenlar_", "brastim_"}) {
        demoLogin(client);
        for (bool withoutPanel : {true, false}) {
            tabs()->itemsMove(withoutPanel);
            for (int selected : {int(UITabBarControllerExt::kHomeTab), int(UITabBarControllerExt::kSyncTab)}) {
                // Sets the look of the buttons directly instead of selecting a tab, so the screen
                // under the bar stays the same.
                for (auto& button : tabs()->itmeButtonArray) button->setSelected(button->itemTag() == selected);
                automation->runPending();
                const gfx::Image bar = shot(std::string("tabbar_") + client + (withoutPanel ? "wide_" : "panel_") +
                                            std::to_string(selected) + ".png");
                for (auto& button : tabs()->itmeButtonArray) {
                    if (button->isHidden()) continue;
                    SCOPED_TRACE(std::string(client) + " " + button->lableTitle->text());
                    // Hiding the button for one screenshot gives the bare background at its place.
                    // It must be shown again before the next button is measured, or it would be
                    // missing from later pictures.
                    button->setHidden(true);
                    automation->runPending();
                    const gfx::Image under = automation->screenshot();
                    button->setHidden(false);
                    automation->runPending();
                    // Where the title's letters lie: centred in its label.
                    const gfx::Rect box = button->lableTitle->drawnAreaInWindow(false);
                    const gfx::Size text =
                        gfx::TextLayout(button->lableTitle->text(), {button->lableTitle->font()}, {0, 0}).size();
                    // The label may be wider than its text, so only the text's own area is
                    // measured. Text 40 wide in a label centred on 100 covers 80 to 120.
                    const gfx::Rect title{box.midX() - text.width / 2, box.midY() - text.height / 2, text.width,
                                          text.height};
                    // The worst place under the title decides, so a background that changes across
                    // the bar cannot pass on its average.
                    EXPECT_GE(testsupport::lowestContrast(under, title, button->lableTitle->textColor()), 4.5)
                        << "the title over the bar";
                    // The contrast above is worked out from the label's colour and the background,
                    // which does not prove that the letters were drawn; this does.
                    EXPECT_TRUE(testsupport::textIsDrawn(bar, button->lableTitle.get()));
                    const gfx::Rect icon = button->btn->drawnAreaInWindow(true);
                    // Asks for a number of clear pixels rather than the worst one, since an icon's
                    // area also contains background.
                    EXPECT_GE(testsupport::pixelsInContrast(bar, under, icon, 4.5), 20) << "the icon over the bar";
                }
            }
        }
        // Starts the program again on the same home, so the next client logs in from the login
        // screen. This also runs after the last client.
        shutDown();
        launch(home);
    }
}

TEST_F(MainTabs, BadgesOfTheOrdersAndSyncButtons) {
    demoLogin();
    // An empty shown text also means that the badge must be hidden.
    struct Case {
        const char* text;
        int tag;
        std::string shown;
    } cases[] = {
        {"0", UITabBarControllerExt::kOrderTab, ""},        {"abc", UITabBarControllerExt::kOrderTab, ""},
        {"1000", UITabBarControllerExt::kOrderTab, "999+"}, {"999", UITabBarControllerExt::kOrderTab, "999"},
        {"7", UITabBarControllerExt::kOrderTab, "7"},       {"New", UITabBarControllerExt::kSyncTab, "New"},
        {"", UITabBarControllerExt::kSyncTab, ""},
    };
    // The orders badge takes numbers only: zero and letters hide it, and anything above 999
    // becomes 999+. The sync badge shows its text as given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tabs()->setBadgeValue(c.text, c.tag, false);
        // The tag serves as the index into the button array, so the two must stay in step.
        auto& button = tabs()->itmeButtonArray[size_t(c.tag)];
        EXPECT_EQ(button->badgeValue(), c.shown);
        EXPECT_EQ(button->badgeView->isHidden(), c.shown.empty());
    }
    tabs()->setBadgeValue("5", 42, true); // no such button: nothing happens

    // The width is the text's plus 14 but at least 26: 7 + 14 = 21 is raised to 26, while 30 + 14
    // = 44 stands.
    EXPECT_EQ(TabBarItemButton::badgeWidthForTextWidth(7), 26);
    EXPECT_EQ(TabBarItemButton::badgeWidthForTextWidth(30), 44);
    tabs()->setBadgeValue("7", UITabBarControllerExt::kOrderTab, true);
    auto& orders = tabs()->quoteOrderBtn;
    // 38 + 26 = 64, so the smallest badge ends 64 from the button's left edge.
    EXPECT_EQ(orders->badgeView->frame(), (gfx::Rect{38, 0, 26, 26}));
    // Passing true as the last argument is what starts the bounce.
    EXPECT_TRUE(orders->badgeView->layer().hasAnimation(TabBarItemButton::kBounceKey));
    tabs()->setBadgeValue("Updated", UITabBarControllerExt::kSyncTab, false);
    double textWidth = gfx::sizeWithFont("Updated", TabBarItemButton::badgeFont()).width;
    EXPECT_EQ(tabs()->syncBtn->badgeView->frame().width(), textWidth + 14);
}

// Taps the catalogue, moves on to the inventory and then returns, watching the panels and the
// remembered tab at each step.
TEST_F(MainTabs, SelectingATabTellsThePanelsAndRemembersTheTabBefore) {
    demoLogin();
    PanelRecorder panels;
    tabs()->catalogDelegate = &panels;
    tabs()->libraryDelegate = &panels;
    ASSERT_TRUE(automation->tap(tabs()->catalogBtn->btn.get()));
    // The order matters: the other panel is removed before the new one is added.
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"-library", "+catalog"}));
    EXPECT_TRUE(tabs()->catalogBtn->isSelected());
    tabs()->itemsMove(false);
    panels.calls.clear();
    tabs()->selectTab(UITabBarControllerExt::kInventoryTab);
    // The inventory has no panel, so both are removed, and the bar leaves the form set just above.
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"-catalog", "-library"}));
    EXPECT_EQ(tabs()->btnLogo->frame().x(), 15); // the wide form again
    EXPECT_EQ(tabs()->iPerSelectTab, UITabBarControllerExt::kCatalogTab);
    tabs()->returnPerselectTab();
    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kCatalogTab);
    // Checks every button, so a selection left behind on the inventory would show.
    for (auto& button : tabs()->itmeButtonArray) {
        EXPECT_EQ(button->isSelected(), button->itemTag() == UITabBarControllerExt::kCatalogTab);
    }
    // The recorder lives only as long as this test body, while the tabs outlive it, so the
    // pointers must be cleared first.
    tabs()->catalogDelegate = nullptr;
    tabs()->libraryDelegate = nullptr;
}

TEST_F(MainTabs, TheSyncIconBlinksOnce) {
    demoLogin();
    auto& sync = tabs()->syncBtn;
    tabs()->startSyncIconAnimation();
    // A second start while the icon blinks must not stack another animation, hence one on each
    // layer.
    tabs()->startSyncIconAnimation();
    EXPECT_EQ(sync->btn->layer().animations().size(), 1u);
    EXPECT_EQ(sync->animatedImageView->layer().animations().size(), 1u);
    advance(1.5);
    // Half way through a blink the selected icon shows in place of the normal one.
    double now = fnd::Clock::current();
    EXPECT_NEAR(sync->animatedImageView->layer().presentationValue(ui::LayerAnimation::KeyPath::Opacity, 0, now), 1,
                0.01);
    // Stopping part way through a blink must still leave the normal icon fully visible and the
    // selected one invisible.
    tabs()->stopSyncIconAnimation();
    EXPECT_FALSE(sync->isBlinking());
    EXPECT_EQ(sync->btn->alpha(), 1);
    EXPECT_EQ(sync->animatedImageView->alpha(), 0);
}

TEST_F(MainTabs, TheSettingsButtonOpensTheFormSheetAndDoneClosesIt) {
    demoLogin();
    ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
    automation->advance(0.5);
    auto* sheet = tabs()->presentedViewController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle, ui::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_TRUE(tabs()->settingsBtn->isSelected());
    EXPECT_NE(automation->viewWithText(Language::text("LOGOUTSETTINGS")), nullptr);
    EXPECT_NE(automation->viewWithText(Language::text("SETTINGSTITLE")), nullptr);
    gfx::Image picture = shot("settings.png");
    // The sheet's white rows in the middle of the dimmed screen.
    EXPECT_GT(picture.pixelAt(600, 150).red, 0.9);
    // This point lies beside the sheet, where the dimming must have darkened the screen.
    EXPECT_LT(picture.pixelAt(100, 400).red, 0.7);
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("DONE"))));
    automation->advance(0.5);
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
    // The button stays selected only while the sheet is open.
    EXPECT_FALSE(tabs()->settingsBtn->isSelected());
}

TEST_F(MainTabs, ALongPressOnTheLogoOffersTheWayBackToTheLogin) {
    demoLogin();
    ASSERT_TRUE(automation->longPress(tabs()->btnLogo.get()));
    ASSERT_NE(tabs()->logoutPopController, nullptr);
    EXPECT_TRUE(tabs()->logoutPopController->isPopoverVisible());
    EXPECT_EQ(tabs()->logoutPopController->popoverContentSize(), (gfx::Size{300, 40}));
    // The login screen must be the root as soon as the tap returns, without advancing the time.
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("GOBACKTOLOGIN"))));
    EXPECT_TRUE(app->loginScreenIsRoot());
}
