// The program against the test back end: a login typed into the form, the
// home's sync offer, the sync tab's full sync, and the server's lock statuses
// on the way.
#include "tests/shell/BackendShellFixture.h"

#include "Classes/Login/RememberedLogins.h"
#include "Classes/Shell/HomeViewController.h"
#include "Database/SharedDatabase.h"

using namespace shelltest;
using testbackend::Fault;

namespace {

class BackendFlow : public BackendShell {
protected:
    // Logs in from the form up to the home and its sync offer.
    void loginToTheOffer() {
        typeLogin();
        // The login's wait box, or already the next stage's when the reply came quickly.
        const std::string waiting = waitBoxText();
        EXPECT_TRUE(waiting == Language::text("LOGINWAITING") || waiting == Language::text("SYNUSERCONFIG")) << waiting;
        // The tag is read only after both the tabs and an alert exist, so the wait can begin while
        // the login screen is still up. A failed check ends this helper alone; the calling test
        // goes on.
        ASSERT_TRUE(drive(
            [&] { return tabs() != nullptr && alert() && alert()->tag() == HomeViewController::kOfferAlertTag; }));
    }
};

} // namespace

TEST_F(BackendFlow, ALoginFromTheFormOffersTheSyncWhichCompletesOnTheSyncTab) {
    loginToTheOffer();
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::Online);
    EXPECT_EQ(loginScreen(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("HAVEUPDATE"));
    shot("backend-home-offer.png");
    answerAlert(1); // UPDATE_YES
    ASSERT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kSyncTab);
    SyncViewController* sync = syncScreen();
    ASSERT_NE(sync, nullptr);
    ResourceUpdateView* panel = sync->resourceUpdateView_.get();
    bool sawEstimate = false;
    // The predicate notes the estimate while the sync is under way, since a check after the wait
    // could come too late to find it.
    ASSERT_TRUE(drive([&] {
        if (automation->isShown(panel->remainTimeLabel.get()) && !panel->remainTimeLabel->text().empty())
            sawEstimate = true;
        // Both conditions are needed: an enabled button alone does not mean a finished sync, as it
        // is also enabled after a broken one. The last test shows that.
        return panel->btnsync->isEnabled() &&
               panel->syncInfoProduc->lbprogressTxt->text() == Language::text("COMPLETED");
    }));
    // Work still queued when the wait ended gets its turn before the rows, the badge and the
    // blinking are read.
    automation->runPending();
    EXPECT_TRUE(sawEstimate);
    for (SyncInfoItem* row : {panel->syncInfoProduc.get(), panel->syncInfoIcon.get(), panel->syncInfoCustomer.get()}) {
        EXPECT_EQ(row->lbprogressTxt->text(), Language::text("COMPLETED"));
        EXPECT_NE(row->lbDatevalue->text(), Language::text("NORECORD"));
    }
    EXPECT_EQ(tabs()->syncBtn->badgeValue(), "");
    EXPECT_FALSE(tabs()->syncBtn->isBlinking());
    EXPECT_EQ(alert(), nullptr);
    shot("backend-sync-completed.png");
}

TEST_F(BackendFlow, A207DuringTheSyncBringsTheLockAlertAndThenTheLoginScreen) {
    loginToTheOffer();
    // The fault goes in after the login is through and before the answer that starts the sync, so
    // the sync meets the status and the login does not.
    backend.injectFault(Fault::of(Fault::Status, 513, -1).answering("207"));
    answerAlert(1); // UPDATE_YES
    ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == VantorelAppDelegate::kLockAlertTag; }));
    EXPECT_EQ(app->deviceStatus, "207");
    answerAlert(0);
    ASSERT_NE(loginScreen(), nullptr);
    // A 207 ends the session but keeps the client's folder. The 114 and 11411 tests below expect
    // the folder to be gone.
    EXPECT_TRUE(fm::isDirectory(clientFolder()));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
}

TEST_F(BackendFlow, A114OnTheLoginScreenDeletesTheRememberedClientsAfterClosingTheStore) {
    // Two remembered logins, for the clients ACME and Bravo, whose folders are written in lower
    // case below. The folder "other" belongs to neither; it must survive, which shows that the
    // deletion goes by the remembered logins and does not clear every client folder.
    RememberedLogins::refresh("rep", "ACME", "dev-1", "secret", false);
    RememberedLogins::refresh("ann", "Bravo", "dev-1", "hidden", false);
    fm::createDirectory(clientFolder("acme"));
    fm::createDirectory(clientFolder("bravo"));
    fm::createDirectory(clientFolder("other"));
    // Here the fault precedes the login, because the status has to arrive while the user is still
    // on the login screen.
    backend.injectFault(Fault::of(Fault::Status, 258, -1).answering("114"));
    typeLogin();
    ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == VantorelAppDelegate::kLockAlertTag; }));
    // The lock alert stands in place of the login's wait box.
    EXPECT_EQ(MessageBox::sharedInstance().waitMsgBoxtag(), 0);
    answerAlert(0);
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
    EXPECT_FALSE(fm::fileExists(clientFolder("acme")));
    EXPECT_FALSE(fm::fileExists(clientFolder("bravo")));
    EXPECT_TRUE(fm::isDirectory(clientFolder("other")));
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_EQ(RememberedLogins::password("ACME", "rep"), std::nullopt);
    EXPECT_NE(loginScreen(), nullptr);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(BackendFlow, An11411FromTheDeviceCheckRemovesTheBlockedAccount) {
    loginToTheOffer();
    answerAlert(0); // UPDATE_NOTNOW
    // The login has left one remembered entry. Without this check, the empty list at the end would
    // not prove that the status removed anything.
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    backend.injectFault(Fault::of(Fault::Status, 262, -1).answering("11411"));
    // Back in the foreground, the session checks the device.
    app->applicationWillEnterForeground();
    ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == VantorelAppDelegate::kLockAlertTag; }));
    answerAlert(0);
    EXPECT_FALSE(fm::fileExists(clientFolder()));
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_NE(loginScreen(), nullptr);
}

TEST_F(BackendFlow, ACutConnectionDuringTheSyncShowsTheBreakAlertAndOkResetsTheRows) {
    loginToTheOffer();
    backend.injectFault(Fault::of(Fault::Drop, 515, -1));
    answerAlert(1); // UPDATE_YES
    ASSERT_TRUE(drive([&] { return alert() && alert()->tag() == SyncViewController::kBreakAlertTag; }));
    EXPECT_EQ(alert()->message(), Language::text("999"));
    // Read while the alert is still unanswered: the blinking has to stop with the break itself and
    // not wait for OK.
    EXPECT_FALSE(tabs()->syncBtn->isBlinking());
    shot("backend-sync-broken.png");
    answerAlert(0);
    ResourceUpdateView* panel = syncScreen()->resourceUpdateView_.get();
    for (SyncInfoItem* row : {panel->syncInfoProduc.get(), panel->syncInfoIcon.get(), panel->syncInfoCustomer.get()}) {
        EXPECT_EQ(row->progressValue(), 0);
        EXPECT_EQ(row->lbprogressTxt->text(), "0%");
    }
    // With the button enabled, the user can start the sync again without a new login.
    EXPECT_TRUE(panel->btnsync->isEnabled());
    // The session goes on: the user is still in the main tabs.
    EXPECT_EQ(loginScreen(), nullptr);
}
