/*
 * Drives the sync screen against a test backend, from the tap on its button to the rows, alerts
 * and stored date that result. The fixture joins the sync setup with the screen harness; tests
 * arrange the session, faults or flags they need, show the screen, tap, and turn the loop with
 * drive until a condition holds. Results are read from the backend's requests and from the
 * recorded badges, icon events and opened addresses. Checks that nothing was sent first let the
 * loop run briefly.
 */
#include "tests/login_screens/ScreenFixture.h"
#include "tests/sync/SyncFixture.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Sync/SyncViewController.h"

namespace screentest {
namespace {

class SyncScreen : public synctest::SyncTest, public ScreenHarness {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        startScreens(home);
    }
    void TearDown() override {
        // Screens stop before the order store they ask about submissions is freed; the sync
        // fixture, set up first, goes last.
        stopScreens();
        QuoteOrderStore::freeInstance();
        SyncTest::TearDown();
    }
    void showSync() {
        // The store is looked up at each call instead of being captured, so the screen holds no
        // pointer to one that TearDown frees.
        screen = SyncViewController::make([] { return QuoteOrderStore::sharedQuoteOrderStore()->submitting(); }, hooks);
        show(screen);
    }
    ResourceUpdateView* panel() const { return screen->resourceUpdateView_.get(); }
    // Borrowed pointers: the panel owns the rows, so the list is good only while the screen lives.
    std::vector<SyncInfoItem*> rows() const {
        return {panel()->syncInfoProduc.get(), panel()->syncInfoIcon.get(), panel()->syncInfoCustomer.get()};
    }
    bool tapSyncButton() { return automation->tap(automation->viewWithText(Language::text("GETUPDATES"))); }
    // The sync tab's badge goes at every completed sync.
    int completions() const { return int(badges.size()); }
    int tableRequests(int command) const { return int(backend.requestsFor(command).size()); }

    std::shared_ptr<SyncViewController> screen;
};

TEST_F(SyncScreen, AFullSyncMovesTheThreeRowsToCompletedWithTheEstimateMeanwhile) {
    showSync();
    for (SyncInfoItem* row : rows()) {
        EXPECT_EQ(row->lbDatevalue->text(), Language::text("NORECORD"));
        EXPECT_EQ(row->lbprogressTxt->text(), "0%");
    }
    EXPECT_FALSE(automation->isShown(panel()->remainTimeLabel.get()));
    screenshot("sync-idle");

    ASSERT_TRUE(tapSyncButton());
    EXPECT_FALSE(panel()->btnsync->isEnabled());
    EXPECT_EQ(panel()->syncInfoProduc->lbprogressTxt->text(), Language::text("CHECKING"));
    EXPECT_EQ(iconEvents, (std::vector<std::string>{"start"}));
    // A second tap while it runs starts nothing.
    automation->tap(panel()->btnsync.get());

    // These states pass: by the end the estimate is hidden and the row says completed. They are
    // therefore noted inside the condition, which drive calls repeatedly.
    bool sawEstimate = false, sawPercent = false;
    bool shotTaken = false;
    ASSERT_TRUE(drive([&] {
        if (automation->isShown(panel()->remainTimeLabel.get()) && !panel()->remainTimeLabel->text().empty()) {
            sawEstimate = true;
            if (!shotTaken) {
                shotTaken = true;
                screenshot("sync-running");
            }
        }
        const std::string& text = panel()->syncInfoProduc->lbprogressTxt->text();
        // The idle text is "0%" too, so only another figure proves that progress was shown.
        if (text.find('%') != std::string::npos && text != "0%") sawPercent = true;
        return completions() == 1;
    })) << "state "
        << int(engine->state()) << " downloading " << engine->isDownloading << " commands " << [&] {
               std::string seen;
               for (int c : tableCommands()) seen += std::to_string(c) + " ";
               return seen;
           }();
    // Work posted by the time the badge appeared may still wait in the loop; it runs before the
    // final state is read.
    automation->runPending();
    EXPECT_TRUE(sawEstimate);
    EXPECT_TRUE(sawPercent);
    // One request after two taps shows that the second was ignored.
    EXPECT_EQ(tableRequests(513), 1);
    for (SyncInfoItem* row : rows()) {
        EXPECT_EQ(row->progressValue(), 1);
        EXPECT_EQ(row->lbprogressTxt->text(), Language::text("COMPLETED"));
        EXPECT_NE(row->lbDatevalue->text(), Language::text("NORECORD"));
    }
    auto stored = fnd::UserDefaults::standard().stringForKey("ACME-lastsync");
    ASSERT_TRUE(stored);
    // The stored text must parse in this fixed format; formatting it again gives what the row
    // should show.
    auto time = DateText::timeFromString(*stored, "HH:mm MM/dd/yy");
    ASSERT_TRUE(time);
    EXPECT_EQ(panel()->syncInfoIcon->lbDatevalue->text(), DateText::stringFromTime(*time, "HH:mm MM/dd/yy"));
    EXPECT_TRUE(panel()->btnsync->isEnabled());
    EXPECT_FALSE(automation->isShown(panel()->remainTimeLabel.get()));
    EXPECT_EQ(badges, (std::vector<std::string>{"6:"}));
    EXPECT_EQ(iconEvents, (std::vector<std::string>{"start", "stop"}));
    EXPECT_EQ(alert(), nullptr);
    screenshot("sync-completed");
}

TEST_F(SyncScreen, ACutConnectionShowsTheBreakAlertAndOkResetsTheRows) {
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Drop, 515, -1));
    showSync();
    ASSERT_TRUE(tapSyncButton());
    ASSERT_TRUE(drive([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->tag(), SyncViewController::kBreakAlertTag);
    EXPECT_EQ(alert()->title(), Language::text("NOTIFICATION"));
    EXPECT_EQ(alert()->message(), Language::text("999"));
    // The button and the engine are free again while the alert is still up; only the rows wait for
    // the answer.
    EXPECT_TRUE(panel()->btnsync->isEnabled());
    EXPECT_FALSE(engine->isDownloading);
    EXPECT_EQ(panel()->syncInfoProduc->lbprogressTxt->text(), Language::text("CHECKING")); // kept until OK
    screenshot("sync-broken");
    ASSERT_TRUE(answerAlert(Language::text("OK")));
    for (SyncInfoItem* row : rows()) {
        EXPECT_EQ(row->progressValue(), 0);
        EXPECT_EQ(row->lbprogressTxt->text(), "0%");
    }
    EXPECT_EQ(iconEvents, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(SyncScreen, ARefusedLoginAtTheStartOffersToLogInAgain) {
    auto session = LoginMode::sharedInstance();
    // The sync logs in with the session's password, so a wrong one ends it there.
    session->password = "wrong";
    showSync();
    ASSERT_TRUE(tapSyncButton());
    ASSERT_TRUE(drive([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->tag(), SyncViewController::kLoginAgainAlertTag);
    ASSERT_EQ(alert()->numberOfButtons(), 2);
    EXPECT_NE(alert()->message().find(Language::text("STAYOFFLINEORLOGIN")), std::string::npos);
    ASSERT_TRUE(answerAlert(Language::text("OK")));
    EXPECT_EQ(loginPagesAsked, 1);
}

TEST_F(SyncScreen, NoSyncStartsInADemoSessionOrWhileOrdersAreSubmitted) {
    auto session = LoginMode::sharedInstance();
    session->loginType = LoginMode::Demo;
    showSync();
    ASSERT_TRUE(tapSyncButton());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), SyncViewController::kDemoAlertTag);
    EXPECT_EQ(alert()->message(), Language::text("DEMOMODELOGIN"));
    ASSERT_TRUE(answerAlert(Language::text("SIGNUPNOW")));
    EXPECT_EQ(openedURLs, (std::vector<std::string>{Language::text(ServerInfo::kSignUpPageAddress)}));
    // From another tab, too.
    engine->needUpdate = true;
    // Called on the engine, this start bypasses the button yet meets the same demo check.
    engine->startSyncData();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), SyncViewController::kDemoAlertTag);
    ASSERT_TRUE(answerAlert(Language::text("ISEE")));

    // Orders on their way to the server, held up there.
    session->loginType = LoginMode::Online;
    // The delay keeps the upload unanswered, so submitting() is still true when the button is
    // tapped.
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Delay, 518).wait(2));
    auto orders = QuoteOrderStore::sharedQuoteOrderStore();
    orders->startUploadQuoteOrder(0);
    ASSERT_TRUE(orders->submitting());
    ASSERT_TRUE(tapSyncButton());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("DOINGSUBMITTEDTRYLATER"));
    ASSERT_TRUE(answerAlert(Language::text("OK")));
    // Gives a sync started by mistake time to send something; a count of zero taken at once would
    // prove little.
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_FALSE(engine->isDownloading);
    EXPECT_TRUE(panel()->btnsync->isEnabled());
    EXPECT_EQ(tableRequests(258) + tableRequests(513) + tableRequests(515) + tableRequests(516), 0);
}

TEST_F(SyncScreen, TheLibrarysBusyFlagKeepsTheButtonOff) {
    // Set before the screen exists, so the button has to reflect the flag from the moment it is
    // first shown.
    engine->isDownloading = true; // the library tab refreshes its tables
    showSync();
    EXPECT_FALSE(panel()->btnsync->isEnabled());
    // Calls the handler directly, past the disabled button: it has to check the flag by itself.
    screen->btnSyncClick(panel()->btnsync.get());
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(backend.requests().empty());
    EXPECT_TRUE(iconEvents.empty());
}

TEST_F(SyncScreen, ASyncAskedForWhileOneRunsStartsWhenThatOneCompletes) {
    showSync();
    ASSERT_TRUE(tapSyncButton());
    // Waits until the first sync has sent its 513, so the next request falls in the middle of it.
    ASSERT_TRUE(drive([&] { return tableRequests(513) == 1; }));
    // The settings' full sync, asked for meanwhile.
    engine->isSyncAllData = true;
    engine->needUpdate = true;
    // The flags come first; the call finds a sync running and puts the new one off instead of
    // starting it alongside.
    engine->startSyncData();
    EXPECT_TRUE(screen->hasDeferredSync());
    ASSERT_TRUE(drive([&] { return tableRequests(513) == 2; }));
    // The second one asks for every row again.
    EXPECT_EQ(backend.requestsFor(513)[1].parameters.value("isFull", ""), "true");
    ASSERT_TRUE(drive([&] { return completions() == 2; }));
    // The put-off sync has used up its request: neither the flag nor the deferral is left to start
    // a third.
    EXPECT_FALSE(engine->needUpdate);
    EXPECT_FALSE(screen->hasDeferredSync());
}

TEST_F(SyncScreen, RowsFollowTheModulesAndLastSyncDatesSurviveALanguageChange) {
    showModules("1,0,1,1,1,1,1"); // no catalogue
    fnd::UserDefaults::standard().setString("ACME-lastsync", "09:30 12/24/26");
    showSync();
    EXPECT_FALSE(automation->isShown(panel()->syncInfoProduc.get()));
    // Rows stand 65 points apart; with the product row hidden, the icon row is the first one
    // visible, at 70.
    EXPECT_EQ(panel()->syncInfoIcon->frame().y(), 70);
    EXPECT_EQ(panel()->syncInfoCustomer->frame().y(), 135);
    EXPECT_EQ(panel()->syncInfoIcon->lbDatevalue->text(), "09:30 12/24/26");

    LanguageManager::sharedInstance().setCurrentLanguage(2);
    // The screen is not shown again: its labels change in place, the hidden product row's
    // included. The same day, 24 December 2026, now reads year first, so the date is formatted
    // anew for the language.
    for (SyncInfoItem* row : rows()) {
        EXPECT_EQ(row->lbDatevalue->text(), "09:30 26/12/24");
        EXPECT_EQ(row->lbDateTag->text(), Language::text("LASTSYNC"));
    }
    EXPECT_EQ(screen->titleLabel->text(), Language::text("SYNC_"));
    EXPECT_EQ(panel()->btnsync->currentTitle(), Language::text("GETUPDATES"));
    screenshot("sync-chinese");
}

} // namespace
} // namespace screentest
