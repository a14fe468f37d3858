/*
 * Drives the application delegate through launch, reachability, lock statuses, update offers,
 * crash mail and the switch between login screen and tabs. The tests call the delegate directly or
 * through the hooks and handlers it installs, then read the front alert, the root screen, the
 * stored settings and the folders on disk. Much of that state lives in singletons and user
 * defaults that outlast a single table row, so rows close their alerts and the order of steps
 * matters.
 */
#include "ShellFixture.h"

#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Shell/VantorelNavigationController.h"
#include "Database/SharedDatabase.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/SecureStore.h"

#include <glib.h>

#include <optional>

using namespace shelltest;

using AppDelegate = ShellTest;

namespace {

// Starts the application again on the same home.
void relaunch(std::unique_ptr<VantorelAppDelegate>& app, std::unique_ptr<host::Automation>& automation) {
    // The automation was built on the old delegate's window, so it goes first. The old delegate is
    // then destroyed before the new one is made, so two of them do not share the singletons at
    // once.
    automation.reset();
    app.reset();
    app = std::make_unique<VantorelAppDelegate>();
    app->didFinishLaunchingWithOptions();
    automation = std::make_unique<host::Automation>(*app->window);
}

// Builds the server's answer to a version check by hand. The message is the language text of the
// status, so "999" is expected to show Language::text("999"), while version "2.0" and "Faster
// sync." reappear in the title and text of an offer.
std::shared_ptr<CheckAppVersionRst> versionReply(const std::string& status, int type) {
    auto reply = std::make_shared<CheckAppVersionRst>();
    reply->cmdCode = RequestCheckVersion::kCmdCode;
    reply->status = status;
    reply->message = Language::text(status);
    reply->updateType = type;
    reply->appVersion = "2.0";
    reply->msgEnglish = "Faster sync.";
    return reply;
}

} // namespace

TEST_F(AppDelegate, StartUpMovesFoldersOnlyWhenTheVersionChanged) {
    struct Case {
        std::optional<std::string> storedVersion;
        // A missing, an empty and a different stored version all count as changed; equality with
        // the running version is the one case that does not.
        bool changed;
    } cases[] = {{std::nullopt, true}, {"", true}, {"0.9", true}, {fnd::AppPaths::appVersion(), false}};
    std::string documents = fnd::AppPaths::documents(), tmp = fnd::AppPaths::tmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedVersion.value_or("(none)"));
        auto& defaults = fnd::UserDefaults::standard();
        if (c.storedVersion) defaults.setString("App_version", *c.storedVersion);
        else defaults.removeObjectForKey("App_version");
        defaults.setString("IP", "10.1.2.3");
        // The lower-case folders of the previous row have to go, or the checks below would find
        // them and pass or fail for the wrong reason.
        fm::removeItem(documents + "/acme");
        fm::removeItem(documents + "/bravo");
        fm::createDirectory(tmp + "/ACME");
        fm::createDirectory(documents + "/BRAVO");

        relaunch(app, automation);

        EXPECT_EQ(defaults.stringForKey("App_version"), fnd::AppPaths::appVersion());
        EXPECT_EQ(app->currentVersion, fnd::AppPaths::appVersion());
        EXPECT_EQ(*defaults.stringForKey("IP"), c.changed ? ServerInfo::kConfiguredServerHost : "10.1.2.3");
        // The two folders behave in opposite ways. With "0.9" stored, tmp/ACME becomes
        // documents/acme and BRAVO gets no lower-case twin; with the current version stored, ACME
        // stays in tmp and documents/bravo appears instead.
        EXPECT_EQ(fm::isDirectory(documents + "/acme"), c.changed);
        EXPECT_EQ(fm::isDirectory(tmp + "/ACME"), !c.changed);
        EXPECT_EQ(fm::isDirectory(documents + "/bravo"), !c.changed);
        fm::removeItem(tmp + "/ACME");
        fm::removeItem(documents + "/BRAVO");
    }
    // The login screen is the root; the hooks and the lock path lead to this delegate.
    EXPECT_TRUE(app->loginScreenIsRoot());
    auto& hooks = LoginMode::sharedInstance()->hooks.application;
    ASSERT_TRUE(hooks.currentVersion && hooks.showLoginPage && hooks.CheckAppVersionReturn && hooks.loginScreenIsRoot &&
                hooks.showMainController && hooks.showSyncController);
    EXPECT_EQ(hooks.currentVersion(), fnd::AppPaths::appVersion());
    // Sent through the network model rather than to the delegate, so the status arriving in the
    // delegate proves that the last launch installed its own lock handler.
    NetworkModel::sharedInstance()->logoutWithLockedUser("207", std::string("Locked"));
    EXPECT_EQ(app->deviceStatus, "207");
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), VantorelAppDelegate::kLockAlertTag);
}

TEST_F(AppDelegate, ReachabilityOfTheProbeHostBecomesTheSessionsNotifications) {
    struct Case {
        const char* host;
        // Names under .invalid are reserved and do not resolve, so the second row fails without
        // depending on an outside server.
        const char* posted;
    } cases[] = {{"127.0.0.1", "netconnect"}, {"no-such-host.invalid", "netUnconnect"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // Stored before the relaunch, because the delegate takes its probe host from the settings
        // at launch.
        fnd::UserDefaults::standard().setString(ShellSettings::kProbeHostKey, c.host);
        std::vector<std::string> seen;
        relaunch(app, automation);
        auto& center = fnd::NotificationCenter::defaultCenter();
        for (const char* name : {"netconnect", "netUnconnect"}) {
            // The name is captured by value since it is a loop variable, the list by reference.
            // That is why the observer is removed at the end of the row, before the list goes out
            // of scope. The list's address also serves as the observer's identity.
            center.addObserver(&seen, name, [&seen, name](const fnd::Notification&) { seen.push_back(name); });
        }
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !seen.empty(); }, 20));
        // Comparing the whole list also rules out a second or contradictory notification up to
        // this point.
        EXPECT_EQ(seen, std::vector<std::string>{c.posted});
        EXPECT_EQ(app->hostReach->hostName(), c.host);
        center.removeObserver(&seen);
    }
}

TEST_F(AppDelegate, TheLockAlertShowsForLockStatusesWithAMessageOnly) {
    struct Case {
        const char* status;
        std::optional<std::string> message;
        // An alert needs both a lock status (207, 114 or 11411) and a message. "207" without a
        // message stays silent, and so does "101" with one.
        bool alerts;
    } cases[] = {
        {"200", "Fine", false}, {"207", std::nullopt, false}, {"207", "Locked", true},
        {"114", "Wiped", true}, {"11411", "Blocked", true},   {"101", "Expired", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        app->logoutWithLockedUser(c.status, c.message);
        // The status is kept even when no alert is shown.
        EXPECT_EQ(app->deviceStatus, c.status);
        EXPECT_EQ(alert() != nullptr, c.alerts);
        if (alert()) {
            EXPECT_EQ(alert()->tag(), VantorelAppDelegate::kLockAlertTag);
            EXPECT_EQ(alert()->title(), Language::text("NOTIFICATION"));
            EXPECT_EQ(alert()->message(), *c.message);
            // Index -1 stands for no button, so the alert closes without an answer and the next
            // row starts with a clear screen.
            alert()->dismissWithClickedButtonIndex(-1, false);
        }
    }
}

TEST_F(AppDelegate, A207DuringTheSessionLogsOutAndKeepsTheData) {
    demoLogin();
    // The demo client's folder. Unlike the 114 wipe below, a 207 must leave it in place.
    std::string folder = fnd::AppPaths::documents() + "/quenlar_";
    app->logoutWithLockedUser("207", std::string("Your device is locked"));
    answerAlert(0);
    EXPECT_TRUE(app->loginScreenIsRoot());
    EXPECT_TRUE(fm::isDirectory(folder));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
}

TEST_F(AppDelegate, The114WipeClosesTheStoreAndDeletesOnlyPlainClientFolders) {
    std::string documents = fnd::AppPaths::documents();
    RememberedLogins::refresh("rep", "ACME", "dev", "secret", false);
    RememberedLogins::refresh("ann", "Bravo", "dev", "hidden", false);
    auto list = RememberedLogins::entries();
    // Joined to the documents folder in lower case, this client id would lead out of it to the
    // "keep" folder made below, which has to survive. "Gone" has no folder at all, so the wipe
    // must also cope with a missing one.
    list.push_back({{RememberedLogins::kUserID, "eve"}, {RememberedLogins::kClientID, "../Keep"}});
    list.push_back({{RememberedLogins::kUserID, "sam"}, {RememberedLogins::kClientID, "Gone"}});
    RememberedLogins::store(list);
    fm::createDirectory(home + "/keep");
    // The store of one remembered client is open, as after a login answered with 114.
    LoginMode::sharedInstance()->clientID = "ACME";
    // Asking for the models opens the client's store, which also creates the acme folder checked
    // next.
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->hasModels());
    ASSERT_TRUE(fm::isDirectory(documents + "/acme"));
    fm::createDirectory(documents + "/bravo");
    // No remembered login names this client, so its folder is not part of the wipe.
    fm::createDirectory(documents + "/other");
    MessageBox::sharedInstance().BeginBlockWait("Logging in", 300);

    app->logoutWithLockedUser("114", std::string("This device was reset"));
    ASSERT_NE(alert(), nullptr);
    ASSERT_EQ(alert()->tag(), VantorelAppDelegate::kLockAlertTag);
    // The lock alert is the one in front of the wait box; OK closes both.
    answerAlert(0);

    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
    EXPECT_FALSE(fm::fileExists(documents + "/acme"));
    EXPECT_FALSE(fm::fileExists(documents + "/bravo"));
    EXPECT_TRUE(fm::isDirectory(documents + "/other"));
    EXPECT_TRUE(fm::isDirectory(home + "/keep"));
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_FALSE(fnd::UserDefaults::standard().hasKey(ShellSettings::kProbeHostKey));
    // Password removals may still be running in the background, so they have to finish before the
    // lookups mean anything.
    fnd::SecureStore::waitUntilIdle();
    EXPECT_EQ(fnd::SecureStore::shared().password("ACME", "rep"), std::nullopt);
    EXPECT_EQ(RememberedLogins::password("Bravo", "ann"), std::nullopt);
    // Tag 0 means that no wait box is open.
    EXPECT_EQ(MessageBox::sharedInstance().waitMsgBoxtag(), 0);
    EXPECT_TRUE(app->loginScreenIsRoot());
}

TEST_F(AppDelegate, An11411RemovesTheBlockedAccount) {
    demoLogin();
    auto session = LoginMode::sharedInstance();
    // Makes the session's account the one remembered below for the same client, so that the entry
    // to be removed is the blocked account's own.
    session->acountID = "rep";
    RememberedLogins::refresh("rep", "quenlar_", "dev", "secret", false);
    // What the blocked account kept in its folder. The login screen that follows
    // unpacks the demo client again, so the folder itself may come back at once.
    const std::string kept = fnd::AppPaths::documents() + "/quenlar_/kept-by-the-account";
    ASSERT_TRUE(fm::writeFileAtomically(kept, "x"));
    app->logoutWithLockedUser("11411", std::string("Blocked"));
    answerAlert(0);
    EXPECT_FALSE(fm::fileExists(kept));
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_TRUE(app->loginScreenIsRoot());
}

TEST_F(AppDelegate, UpdateOffersFollowTheAnswerAndWhoAsked) {
    struct Case {
        const char* status;
        int type;
        bool automatic;
        // Tag 0 is a plain message, the named tags are offers. An automatic check stays silent on
        // a failure and when there is nothing new; a check the user asked for reports both. Types
        // 1, 2 and 3 give the sign, suggest and forced offers, and the forced one has a single
        // button, leaving no way to postpone.
        int tag; // -1: nothing shown
        std::string message;
        int buttons;
    } cases[] = {
        {"999", 0, false, 0, Language::text("999"), 1},
        {"115", 0, false, 0, Language::text("115"), 1}, // a failure is never "up to date"
        {"115", 2, true, -1, "", 0},
        {"200", 0, false, 0, Language::text("LATESTVERSIONMSG"), 1},
        {"200", 0, true, -1, "", 0},
        {"200", 1, true, VantorelAppDelegate::kUpdateSignAlertTag, "Faster sync.", 2},
        {"200", 2, false, VantorelAppDelegate::kUpdateSuggestAlertTag, "Faster sync.", 2},
        {"200", 3, true, VantorelAppDelegate::kUpdateForcedAlertTag, "Faster sync.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " type " + std::to_string(c.type) +
                     (c.automatic ? " automatic" : " asked"));
        // This flag tells the delegate who asked: true for the automatic check, false for a
        // request from the settings.
        LoginMode::sharedInstance()->checkLocalVersion = c.automatic;
        app->CheckAppVersionReturn(versionReply(c.status, c.type));
        if (c.tag < 0) {
            EXPECT_EQ(alert(), nullptr);
            continue;
        }
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->tag(), c.tag);
        EXPECT_EQ(alert()->message(), c.message);
        EXPECT_EQ(alert()->numberOfButtons(), c.buttons);
        // The comparison relies on the sign tag being the lowest of the three update tags and
        // above the 0 of a plain message.
        if (c.tag >= VantorelAppDelegate::kUpdateSignAlertTag) {
            EXPECT_EQ(alert()->title(), Language::text("NEWVERSIONFOUND") + " 2.0");
        }
        // Closed without a button, because choosing LATER could postpone the automatic offers of
        // the rows that follow.
        alert()->dismissWithClickedButtonIndex(-1, false);
    }
}

TEST_F(AppDelegate, LaterPostponesAutomaticOffersForAWeek) {
    auto session = LoginMode::sharedInstance();
    session->checkLocalVersion = true;
    app->CheckAppVersionReturn(versionReply("200", 2));
    ASSERT_NE(alert(), nullptr);
    // LATER leads to a second alert that tells the user about the postponement, so two answers are
    // needed before the date is checked.
    answerAlert(0); // LATER
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("CANCELUPDATEMSG"));
    answerAlert(0);
    EXPECT_TRUE(fnd::UserDefaults::standard().dateForKey("UpdateVersionSuggest").has_value());
    EXPECT_TRUE(opened.empty());

    app->CheckAppVersionReturn(versionReply("200", 2));
    EXPECT_EQ(alert(), nullptr);
    // Asked for in the settings, it is offered at once.
    session->checkLocalVersion = false;
    app->CheckAppVersionReturn(versionReply("200", 2));
    ASSERT_NE(alert(), nullptr);
    // No second LATER is given here, so the week still counts from the first one.
    alert()->dismissWithClickedButtonIndex(-1, false);
    // After seven days the automatic check offers again.
    clock->advance(604801);
    session->checkLocalVersion = true;
    app->CheckAppVersionReturn(versionReply("200", 2));
    EXPECT_NE(alert(), nullptr);
}

TEST_F(AppDelegate, UpdateNowOpensOnlyAWebPageInTheBrowser) {
    struct Case {
        const char* page;
        bool opens;
    } cases[] = {
        {nullptr, true},
        {"https://example.com/vantorel/update", true},
        {"itms-services:///?action=download-manifest&url=https://example.com/m.plist", false},
        {"file:///tmp/installer.sh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page ? c.page : "(default)");
        if (c.page) fnd::UserDefaults::standard().setString(ShellSettings::kUpdatePageKey, c.page);
        opened.clear();
        LoginMode::sharedInstance()->checkLocalVersion = false;
        // Type 3 gives the forced offer, whose one button, index 0, is the update itself.
        app->CheckAppVersionReturn(versionReply("200", 3));
        answerAlert(0);
        // An assertion rather than an expectation, since opened[0] is read next. The https page
        // reaches the browser; the itms-services and file links must open nothing.
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0], c.page ? c.page : ShellSettings::kDefaultUpdatePage);
        }
    }
}

TEST_F(AppDelegate, TheCrashReportIsAPrefilledMailLink) {
    // The first text follows "error detail:", the second the first dashed line, and the frames
    // come after the second dashed line, each behind a line break tag. Spaces and angle brackets
    // are percent-encoded, while the colon and the exclamation mark stay as they are.
    fnd::CrashReport report{"std::runtime_error", "disk full", {"frame one", "frame two"}};
    std::string link = VantorelAppDelegate::crashReportMailLink(report, "support@vantorel.com");
    EXPECT_EQ(link, "mailto://support@vantorel.com?subject=bug%20report&body=Thanks%20to%20your%20help!"
                    "%3Cbr%3E%3Cbr%3E%3Cbr%3Eerror%20detail:%3Cbr%3Estd::runtime_error"
                    "%3Cbr%3E--------------------------%3Cbr%3Edisk%20full"
                    "%3Cbr%3E---------------------%3Cbr%3Eframe%20one%3Cbr%3Eframe%20two");
    // The desktop takes it as a mail address.
    EXPECT_TRUE(fnd::openURL(link));
    EXPECT_EQ(opened, std::vector<std::string>{link});
}

// What the exception says is text of the body, whatever characters it holds: a
// mail program reads back exactly the two fields with exactly their texts.
TEST_F(AppDelegate, TheCrashReportKeepsTheExceptionsTextInsideTheBody) {
    // The texts hold the characters that mean something in a link: "&" would start a new field,
    // "#" would end the query, and "%" would begin an escape. The address has an "&" as well.
    fnd::CrashReport report{"bad_cast&x=1", "key=value & more? #5 + 50% 中文", {"f(a&b)", "g?h=i"}};
    const std::string link = VantorelAppDelegate::crashReportMailLink(report, "help&desk@vantorel.com");
    const auto question = link.find('?');
    ASSERT_NE(question, std::string::npos);
    EXPECT_EQ(link.find('?', question + 1), std::string::npos) << link;
    EXPECT_EQ(link.find('#'), std::string::npos) << link;
    auto decode = [](const std::string& text) {
        // GLib returns null for an invalid escape, which becomes a visible placeholder here. The
        // caller owns the result, and g_free accepts null.
        gchar* plain = g_uri_unescape_string(text.c_str(), nullptr);
        std::string value = plain ? plain : "(undecodable)";
        g_free(plain);
        return value;
    };
    EXPECT_EQ(decode(link.substr(9, question - 9)), "help&desk@vantorel.com");
    std::vector<std::pair<std::string, std::string>> fields;
    const std::string query = link.substr(question + 1);
    // Fields are split before decoding, so an encoded "&" or "=" in a text does not count as a
    // separator. The last field has no "&" after it: end becomes npos, start wraps to 0, and the
    // condition ends the loop before that start is used.
    for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = query.find('&', start);
        const std::string field = query.substr(start, end == std::string::npos ? end : end - start);
        const auto equals = field.find('=');
        fields.emplace_back(decode(field.substr(0, equals)), decode(field.substr(equals + 1)));
    }
    ASSERT_EQ(fields.size(), 2u) << link;
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"subject", "bug report"}));
    EXPECT_EQ(fields[1].first, "body");
    EXPECT_EQ(fields[1].second, "Thanks to your help!<br><br><br>error detail:<br>bad_cast&x=1"
                                "<br>--------------------------<br>key=value & more? #5 + 50% 中文"
                                "<br>---------------------<br>f(a&b)<br>g?h=i");
    EXPECT_TRUE(fnd::openURL(link));
}

TEST_F(AppDelegate, MainControllerAndLogoutSwitchTheRoot) {
    demoLogin();
    // Kept to compare addresses: the same pointer later means that the tabs were not built anew.
    auto* tabsBefore = tabs();
    ASSERT_NE(tabsBefore, nullptr);
    app->showMainController(); // already shown: nothing changes
    EXPECT_EQ(tabs(), tabsBefore);
    EXPECT_FALSE(app->loginScreenIsRoot());
    EXPECT_GT(LanguageManager::sharedInstance().languageNotifications().size(), 0u);

    // The next stored configuration starts the library's grid in its default layout.
    app->isFileDisPlayTwoColumn = true;
    app->showLoginPage();
    EXPECT_TRUE(app->loginScreenIsRoot());
    // Called only for the effect of creating the configuration; the layout flag set to true above
    // must read false afterwards.
    ConfigManager::sharedInstance();
    EXPECT_FALSE(app->isFileDisPlayTwoColumn);
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
    // The list was emptied; only the new login screen has joined it since.
    auto& observers = LanguageManager::sharedInstance().languageNotifications();
    ASSERT_EQ(observers.size(), 1u);
    // The list holds observers by another type, so the entry is cast to a view controller before
    // its address is compared with the root's.
    EXPECT_EQ(dynamic_cast<ui::ViewController*>(observers[0]), app->window->rootViewController());
    // The tabs are kept until the next login replaces them.
    EXPECT_EQ(tabs(), tabsBefore);
    demoLogin("brastim_");
    EXPECT_NE(tabs(), nullptr);
    EXPECT_FALSE(app->loginScreenIsRoot());
}

TEST_F(AppDelegate, TheSyncTabStartsItsSyncATenthOfASecondLater) {
    demoLogin();
    app->showSyncController();
    // The delegate's own index, the tab bar's selection and the button's state have to agree at
    // once, before the delayed sync starts.
    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kSyncTab);
    EXPECT_EQ(tabs()->selectedIndex(), UITabBarControllerExt::kSyncTab);
    EXPECT_TRUE(tabs()->syncBtn->isSelected());
    // The clock is moved by hand: 0.05 s is still short of the tenth, and the further 0.06 s makes
    // 0.11 s, just past it.
    advance(0.05);
    EXPECT_EQ(alert(), nullptr);
    // The sync screen is asked to start; a demo session cannot sync and says so.
    advance(0.06);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("DEMOMODELOGIN"));
}
