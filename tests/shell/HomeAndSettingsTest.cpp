/*
 * Taps through the home screen, the settings sheet and the sort popover, and checks what they
 * show, what they store and which addresses they open. Much of the input travels through shared
 * state: the session, the sync model, the module flags, the language and the user defaults. A test
 * therefore sets these before the screen or action that reads them. After a tap that opens, closes
 * or changes a screen, the clock is advanced so that the result can be read. Labels are looked up
 * by language key, which keeps the checks valid in either language.
 */
#include "ShellFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Shell/AboutViewController.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Common/OrderingController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Switch.h"

using namespace shelltest;

namespace {

class Home : public ShellTest {
protected:
    // The home stands in the first tab without a navigation controller around it, so one cast
    // reaches it. The tabs must exist by then.
    HomeViewController* home() const { return dynamic_cast<HomeViewController*>(tabs()->viewControllers()[0].get()); }
    // New main tabs, as after an online login that reported new data.
    void mainTabsWithNewData() {
        demoLogin();
        app->showLoginPage();
        auto session = LoginMode::sharedInstance();
        // The type and the flag are set after the return to the login page and before the new tabs
        // are made, because the home decides on its offer when its view loads.
        session->loginType = LoginMode::Online;
        session->needUpdate = true;
        app->showMainController();
        automation->runPending();
    }
};

class Settings : public ShellTest {
protected:
    // The settings opened from the bar, as a person opens them.
    void open() {
        ASSERT_TRUE(automation->tap(tabs()->settingsBtn->btn.get()));
        automation->advance(0.5);
        // The presented controller is the navigation around the settings pages, not a page itself;
        // page() takes the top one from it on each call, so it follows pushes and pops.
        sheet = dynamic_cast<ui::NavigationController*>(tabs()->presentedViewController());
        ASSERT_NE(sheet, nullptr);
    }
    SettingsViewController* page() const { return dynamic_cast<SettingsViewController*>(sheet->topViewController()); }
    // Finds the row by its label in the current language, so a key works before and after a
    // switch. The half second lets a pushed page or an alert settle before the caller looks at it.
    bool tapRow(const std::string& key) {
        bool tapped = automation->tap(automation->viewWithText(Language::text(key)));
        automation->advance(0.5);
        return tapped;
    }
    // Set by open() and not owned here. page() goes through it without a null check, so open() has
    // to come first.
    ui::NavigationController* sheet = nullptr;
};

} // namespace

TEST_F(Home, TheCompanyLinkOpensOnlyAsAWebAddress) {
    struct Case {
        const char* link;
        std::optional<std::string> opens;
    } cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"https://shop.example.com/a?b=c", "https://shop.example.com/a?b=c"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"www.example.com/see-http://", std::nullopt},
        {"ftp://files.example.com", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(HomeViewController::companyLinkAddress(c.link), c.opens);
    }

    demoLogin();
    LoginMode::sharedInstance()->companyLink = "www.vantorel.com";
    // The link was set after the demo login had already built the home, so the screen is made to
    // appear again to take it up.
    home()->viewWillAppear(false);
    automation->advance(0.3);
    ASSERT_TRUE(automation->isShown(home()->linklblWebsite.get()));
    ASSERT_TRUE(automation->tap(home()->linklblWebsite.get()));
    EXPECT_EQ(opened, std::vector<std::string>{"http://www.vantorel.com"});
    gfx::Image picture = shot("home-link.png");
    // The link's blue text lies in its frame, right-aligned, above the bar.
    EXPECT_GT(pixelsUnlike(picture, {809, 655, 200, 40}, picture.pixelAt(700, 670)), 150);

    home()->loadWebsiteAddress("");
    EXPECT_FALSE(automation->isShown(home()->linklblWebsite.get()));
}

TEST_F(Home, TheSyncOfferFollowsTheLoginAndTheAnswer) {
    // The first row gives the plain offer. A pending full sync turns it into the notice; an
    // offline login, no new data or a demo each leave no alert at all.
    struct Case {
        int loginType;
        bool needUpdate;
        bool fullSyncPending;
        int tag; // 0: no offer
    } cases[] = {
        {LoginMode::Online, true, false, HomeViewController::kOfferAlertTag},
        {LoginMode::Online, true, true, HomeViewController::kFullSyncNoticeTag},
        {LoginMode::Offline, true, false, 0},
        {LoginMode::Online, false, false, 0},
        {LoginMode::Demo, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loginType) + (c.needUpdate ? " new data" : "") +
                     (c.fullSyncPending ? " full" : ""));
        demoLogin();
        auto session = LoginMode::sharedInstance();
        session->loginType = c.loginType;
        session->needUpdate = c.needUpdate;
        SyncModel::sharedInstance()->isSyncAllData = c.fullSyncPending;
        // A separate home is made because the one in the tabs was built by the demo login, before
        // this case's values were set. Calling view() loads it, and the offer comes with the
        // loading.
        auto screen = std::make_shared<HomeViewController>();
        screen->view();
        EXPECT_EQ(alert() ? alert()->tag() : 0, c.tag);
        EXPECT_EQ(SyncModel::sharedInstance()->showUpdate, c.tag != 0);
        // The index -1 is neither button, so the alert goes away without an answer before the next
        // case.
        if (alert()) alert()->dismissWithClickedButtonIndex(-1, false);
        app->showLoginPage();
    }
}

TEST_F(Home, NotNowLeavesTheBadgeAndItFollowsTheLanguage) {
    mainTabsWithNewData();
    ASSERT_NE(alert(), nullptr);
    ASSERT_EQ(alert()->tag(), HomeViewController::kOfferAlertTag);
    answerAlert(0); // UPDATE_NOTNOW
    EXPECT_EQ(tabs()->syncBtn->badgeValue(), Language::text("NEWUPDATE"));
    // Putting the offer off does not withdraw it: the flag stays set along with the badge.
    EXPECT_TRUE(SyncModel::sharedInstance()->showUpdate);
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(tabs()->syncBtn->badgeValue(), Language::text("NEWUPDATE"));
    EXPECT_EQ(tabs()->syncBtn->title(), Language::text("SYNC"));
    // The two checks above look up their expected text in the current language and would also pass
    // if the switch had done nothing. Comparing with the fixed English word rules that out.
    EXPECT_NE(Language::text("SYNC"), "Sync");
}

TEST_F(Home, UpdateYesSwitchesToTheSyncTab) {
    mainTabsWithNewData();
    answerAlert(1); // UPDATE_YES
    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kSyncTab);
}

TEST_F(Settings, TheFirstPageListsItsSectionsByTheModules) {
    demoLogin();
    for (bool customers : {true, false}) {
        SCOPED_TRACE(customers ? "customers shown" : "customers hidden");
        // Only the third of the seven flags varies. At "1" the second group has the cell types 1,
        // 2, 3; at "0" the row of type 1 drops out and 2, 3 remain. The number of groups stays at
        // four either way.
        ConfigManager::sharedInstance()->setModelDescArray(
            std::vector<std::string>{"1", "1", customers ? "1" : "0", "1", "1", "1", "1"});
        SettingsViewController settings;
        std::vector<int> types;
        for (auto& row : settings.groups().at(1)) types.push_back(row->cellType);
        if (customers) {
            EXPECT_EQ(types, (std::vector<int>{1, 2, 3}));
        } else {
            EXPECT_EQ(types, (std::vector<int>{2, 3}));
        }
        EXPECT_EQ(settings.groups().size(), 4u);
        EXPECT_EQ(settings.groups().at(2).at(1)->text(), app->currentVersion);
    }
}

TEST_F(Settings, TheShowAllSwitchStoresItsStateAndTellsTheCustomers) {
    demoLogin();
    // The modules are set before the sheet opens, since the page's rows depend on them.
    ConfigManager::sharedInstance()->setModelDescArray(std::vector<std::string>{"1", "1", "1", "1", "1", "1", "1"});
    open();
    auto* toggle = dynamic_cast<ui::Switch*>(automation->viewOfClass("Switch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isOn());
    int told = 0;
    fnd::NotificationCenter::defaultCenter().addObserver(&told, SwitchTableViewCell::kSwitchChangeNotification,
                                                         [&](const fnd::Notification&) { ++told; });
    ASSERT_TRUE(automation->tap(toggle));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(ConfigManager::sharedInstance()->isShowAllCustomer());
    // The observer's block refers to the local counter, so it is taken out before the counter
    // goes.
    fnd::NotificationCenter::defaultCenter().removeObserver(&told);
}

TEST_F(Settings, FullSyncInADemoOffersTheSignUpAndNeverSyncs) {
    demoLogin();
    open();
    ASSERT_TRUE(tapRow("FULLSYNC"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), SettingsViewController::kDemoAlert);
    EXPECT_EQ(alert()->buttonTitleAtIndex(0), Language::text("ISEE"));
    answerAlert(1); // SIGNUPNOW
    // The sign-up address is itself a language text found by its key, so it can differ between
    // languages.
    EXPECT_EQ(opened, std::vector<std::string>{Language::text(ServerInfo::kSignUpPageAddress)});
    // The demo's refusal leaves no trace: no full sync is marked as pending, and the home tab
    // stays selected.
    EXPECT_FALSE(SyncModel::sharedInstance()->isSyncAllData);
    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kHomeTab);
}

TEST_F(Settings, FullSyncRunsFromTheSyncTabOrIsExplainedWhileASyncRuns) {
    demoLogin();
    // The demo supplies the tabs without a server; the changed type then leads the row past the
    // sign-up alert.
    LoginMode::sharedInstance()->loginType = LoginMode::Online;
    // A sync is running: asking for a full sync says why it cannot start now.
    SyncModel::sharedInstance()->isDownloading = true;
    open();
    ASSERT_TRUE(tapRow("FULLSYNC"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("SYNCRUNNINGFULLSYNCLATER"));
    answerAlert(0);
    EXPECT_FALSE(SyncModel::sharedInstance()->isSyncAllData);

    SyncModel::sharedInstance()->isDownloading = false;
    // Nothing listens there: the sync that starts fails at once.
    fnd::UserDefaults::standard().setString("IP", "127.0.0.1");
    fnd::UserDefaults::standard().setInteger("Port", 1);
    ASSERT_TRUE(tapRow("FULLSYNC"));
    ASSERT_EQ(alert()->tag(), SettingsViewController::kFullSyncAlert);
    ASSERT_TRUE(automation->tap(alert()->buttonAtIndex(1))); // UPDATE
    // Both flags are read before the clock moves, so the tap itself has to set them. The sheet's
    // closing and the change of tab are given the half second that follows.
    EXPECT_TRUE(SyncModel::sharedInstance()->isSyncAllData);
    EXPECT_TRUE(SyncModel::sharedInstance()->needUpdate);
    automation->advance(0.5);
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kSyncTab);
    EXPECT_FALSE(tabs()->settingsBtn->isSelected());
}

TEST_F(Settings, TheManagementPageEscapesTheIdsAndFollowsTheLanguage) {
    demoLogin();
    auto session = LoginMode::sharedInstance();
    // Both ids hold characters that would break the query: "&" must become %26, the space %20 and
    // "/" %2F. Unescaped, "a&b c" would end the user name after "a".
    session->acountID = "a&b c";
    session->clientID = "AC/ME";
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "cms.example.com");
    // Port 80 is the default for http and is left out of the address; 8080, set further down,
    // appears as ":8080" after the host. Language 2 gives zh-CN and language 1 gives en-GB.
    defaults.setInteger("ImagePort", 80);
    defaults.setString("ImagePath", "");
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(SettingsViewController::managementPageAddress(),
              "http://cms.example.com/administrator/index.php?option=com_login&username=a%26b%20c&client_id=AC%2FME"
              "&lang=zh-CN");
    LanguageManager::sharedInstance().setCurrentLanguage(1);
    defaults.setInteger("ImagePort", 8080);
    EXPECT_EQ(
        SettingsViewController::managementPageAddress(),
        "http://cms.example.com:8080/administrator/index.php?option=com_login&username=a%26b%20c&client_id=AC%2FME"
        "&lang=en-GB");
}

TEST_F(Settings, TheCmsRowWarnsUsersWithoutAccessFirst) {
    demoLogin();
    // The access values 0 and 2 open the page at once; 1 and 3 bring the warning first, and the
    // page opens only after button 1.
    struct Case {
        int access;
        bool warned;
    } cases[] = {{0, false}, {2, false}, {1, true}, {3, true}};
    // The sheet is opened once for all cases, so each change of access below must be noticed at
    // the tap and not when the page was built.
    open();
    ASSERT_TRUE(tapRow("ACCOUNTMANAGEMENT"));
    ASSERT_EQ(page()->settingPage, SettingsViewController::kAccountPage);
    EXPECT_NE(automation->viewWithText("DEMO"), nullptr); // the account id
    for (const Case& c : cases) {
        SCOPED_TRACE(c.access);
        // Emptied for each case, so that the single address expected at the end is this case's
        // own.
        opened.clear();
        LoginMode::sharedInstance()->userAccess = c.access;
        ASSERT_TRUE(tapRow("OPENCMS"));
        if (c.warned) {
            ASSERT_NE(alert(), nullptr);
            EXPECT_EQ(alert()->tag(), SettingsViewController::kCmsAlert);
            EXPECT_TRUE(opened.empty());
            answerAlert(1);
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], SettingsViewController::managementPageAddress());
    }
}

TEST_F(Settings, SwitchingToChineseRelabelsEveryVisibleScreen) {
    demoLogin();
    open();
    gfx::Image english = shot("settings-english.png");
    ASSERT_TRUE(tapRow("SWITCHLANGUAGES"));
    ASSERT_EQ(page()->settingPage, SettingsViewController::kLanguagePage);
    auto* table = page()->tableView();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType, ui::TableViewCell::AccessoryType::Checkmark);
    ASSERT_TRUE(automation->tap(automation->viewWithText("中文")));
    automation->advance(0.5);
    // Table rows count from 0 and languages from 1: the row {0, 1}, labelled 中文, is language 2.
    // The cells are fetched again below to read the moved checkmark.
    EXPECT_EQ(LanguageManager::sharedInstance().currentLanguage(), 2);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->accessoryType, ui::TableViewCell::AccessoryType::Checkmark);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType, ui::TableViewCell::AccessoryType::None);
    // The bar under the sheet and the page titles follow at once.
    EXPECT_EQ(tabs()->homeBtn->title(), Language::text("HOME"));
    EXPECT_EQ(page()->title(), Language::text("SWITCHLANGUAGES"));
    // The first page was opened in English and lay under the language page during the switch. Back
    // on top, it has to show the new language as well.
    sheet->popViewControllerAnimated(false);
    automation->advance(0.5);
    EXPECT_NE(automation->viewWithText(Language::text("LOGOUTSETTINGS")), nullptr);
    EXPECT_NE(automation->viewWithText("中文"), nullptr); // the language row's detail
    gfx::Image chinese = shot("settings-chinese.png");
    // The sheet's rows are drawn anew: the two pictures differ in the rows' text.
    EXPECT_GT(pixelsChanged(english, chinese, {242, 100, 540, 560}, 2, 0.3), 200);
}

TEST_F(Settings, LogoutAsksThenReturnsToTheLoginScreen) {
    demoLogin();
    open();
    ASSERT_TRUE(tapRow("LOGOUTSETTINGS"));
    ASSERT_EQ(alert()->tag(), SettingsViewController::kLogoutAlert);
    answerAlert(0); // CANCEL
    // After CANCEL the sheet is still open, which is why the same row can be tapped again.
    EXPECT_FALSE(app->loginScreenIsRoot());
    ASSERT_TRUE(tapRow("LOGOUTSETTINGS"));
    answerAlert(1); // SURE
    EXPECT_TRUE(app->loginScreenIsRoot());
    // The change of root says nothing about the sheet that the tabs presented, so its closing is
    // checked separately.
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
}

TEST_F(Settings, TheAboutPageShowsTheVersionAndCloses) {
    demoLogin();
    open();
    ASSERT_TRUE(tapRow("ABOUT"));
    auto* about = dynamic_cast<AboutViewController*>(sheet->topViewController());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->viewWidth, sheet->view()->bounds().width());
    EXPECT_EQ(about->versionLabel->text(), app->currentVersion);
    // The icon is 72 wide and centred: in a sheet 540 wide it starts at (540 - 72) / 2 = 234.
    EXPECT_EQ(about->iconView->frame().x(), (about->viewWidth - 72) / 2);
    shot("about.png");
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("DONE"))));
    automation->advance(0.5);
    // DONE on this pushed page closes the whole sheet; it does not just go back to the first page.
    EXPECT_EQ(tabs()->presentedViewController(), nullptr);
    EXPECT_FALSE(tabs()->settingsBtn->isSelected());
}

namespace {

// Keeps a list of the reported indexes, not just the last, so that a test can tell silence from a
// report and one report from two.
struct SortOwner : OrderingControllerDelegate {
    std::vector<std::size_t> chosen;
    void orderingDidSelected(std::size_t index) override { chosen.push_back(index); }
};

} // namespace

using SortPopover = ShellTest;

TEST_F(SortPopover, ChoosesAnotherOrderAndKeepsTheCurrentOne) {
    demoLogin();
    // Declared before the control that holds its address, and so destroyed after it.
    SortOwner owner;
    ui::View* screen = tabs()->view();
    OrderingController sort({816, 5, 100, 34}, {"BYNAME", "BYSKU", "BYPRICE"}, &owner, screen);
    screen->addSubview(sort.orderingButton);
    EXPECT_EQ(sort.orderingButton->currentTitle(), Language::text("BYNAME"));
    // The popover's height is one row of 44 for each order: three orders give 132.
    EXPECT_EQ(sort.orderingPopoverController->popoverContentSize(), (gfx::Size{115, 44 * 3}));

    ASSERT_TRUE(automation->tap(sort.orderingButton.get()));
    ASSERT_TRUE(sort.orderingPopoverController->isPopoverVisible());
    // The current order: the popover stays open and the owner hears nothing.
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("BYNAME"))));
    EXPECT_TRUE(sort.orderingPopoverController->isPopoverVisible());
    EXPECT_TRUE(owner.chosen.empty());
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("BYPRICE"))));
    automation->advance(0.5);
    EXPECT_FALSE(sort.orderingPopoverController->isPopoverVisible());
    // One report, with the index counted from 0: BYPRICE is the third order, so 2.
    EXPECT_EQ(owner.chosen, std::vector<std::size_t>{2});
    EXPECT_EQ(sort.orderingButton->currentTitle(), Language::text("BYPRICE"));
    // Reopened, the checkmark stands on the chosen order.
    ASSERT_TRUE(automation->tap(sort.orderingButton.get()));
    auto* table = sort.orderingTableViewController->tableView();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->accessoryType, ui::TableViewCell::AccessoryType::Checkmark);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType, ui::TableViewCell::AccessoryType::None);
    // The tabs' view outlives the control, so the popover is closed and the button taken off that
    // view before the control goes out of scope.
    sort.orderingPopoverController->dismissPopoverAnimated(false);
    sort.orderingButton->removeFromSuperview();
}

TEST_F(SortPopover, IndexesAndListsAreChecked) {
    SortOwner owner;
    ui::View screen({0, 0, 1024, 768});
    std::vector<std::string> logged;
    // Only the control's own complaints count; other start-up lines (the screen scale) may come first.
    fnd::setLogSink([&](const std::string& line) {
        if (line.rfind("Error:", 0) == 0) logged.push_back(line);
    });
    OrderingController sort({35, 9, 110, 30}, {"BYNAME", "BYSKU", "BYPRICE"}, &owner, &screen);
    // The list has indexes 0 to 2. An index of 5 is logged and otherwise ignored, so the current
    // one stays at 0.
    sort.setTableCurrentOrderingIndex(5);
    EXPECT_EQ(logged, std::vector<std::string>{"Error: index = 5, self.orderingsArray.count = 3"});
    EXPECT_EQ(sort.getTableCurrentOrderingIndex(), 0u);
    sort.setTableCurrentOrderingIndex(2);
    EXPECT_EQ(sort.orderingButton->currentTitle(), Language::text("BYPRICE"));
    // Setting the order from code changes the button's title but does not call the owner; in the
    // test above, the tap on another order does.
    EXPECT_TRUE(owner.chosen.empty());

    sort.setTableOrderingsArray({"BYDEFAULT", "BYTITLE", "BYDATE", "BYTYPE"});
    sort.setTableCurrentOrderingIndex(3);
    // The current index 3 no longer exists in the shorter list and moves to its last entry, 3 - 1
    // = 2, which is BYDATE. The title has to follow although no index was set.
    sort.setTableOrderingsArray({"BYDEFAULT", "BYTITLE", "BYDATE"});
    EXPECT_EQ(sort.getTableCurrentOrderingIndex(), 2u);
    EXPECT_EQ(sort.orderingButton->currentTitle(), Language::text("BYDATE"));

    LanguageManager::sharedInstance().setCurrentLanguage(2);
    sort.updateLanguage();
    EXPECT_EQ(sort.orderingButton->currentTitle(), Language::text("BYDATE"));
    EXPECT_NE(Language::text("BYDATE"), "By Date");
    // The sink writes into the local list, so it is replaced before that list goes away.
    fnd::setLogSink({});
}
