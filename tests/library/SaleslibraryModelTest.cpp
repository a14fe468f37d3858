/*
 * Drives the library's download model against a test back end and checks what is on the device, in
 * the model's lists and in the screens' log after downloads succeed, fail, pause, resume or are
 * cancelled. The fixture logs in online, stores three document records and gives one of them a
 * previous version on the device. A typical test registers recording screens with the shared
 * model, starts a download and runs until the log or the back end shows that it got far enough.
 * The model outlives a single test unless freed, so teardown frees it before the session ends.
 */
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Platform/Foundation/HttpClient.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Platform/UI/Window.h"

#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fm = fnd::FileManager;
using testbackend::Fault;

// Records what the model tells a screen. Several screens can write to one log, as "grid:200", so a
// single vector shows who heard what and in which order. The log is not owned and must outlive the
// screen.
struct LibraryScreen : SaleslibraryModelDelegate {
    // In the initialisers the parameters hide the members of the same name, so the move takes from
    // the parameter.
    explicit LibraryScreen(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
        log->push_back(name + ":" + reply->status.value_or(""));
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>&) override { ++progress; }
    std::string name;
    std::vector<std::string>* log;
    // Counts the progress calls; it is not a percentage.
    int progress = 0;
};

class SaleslibraryModelTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        auto data = loggedInOnline();
        RecordList<vantorel_library_files_Entity> files;
        // The ids matter later: 1 is guide.pdf, 2 is old.pdf and 3 is away.pdf.
        for (auto [id, name] : {std::pair{1, "guide.pdf"}, std::pair{2, "old.pdf"}, std::pair{3, "away.pdf"}}) {
            auto f = std::make_shared<vantorel_library_files_Entity>();
            f->id = id;
            f->file_name = std::string(name);
            f->title = std::string(name);
            f->type = std::string("PDF");
            f->published = 1;
            files.push_back(f);
        }
        ASSERT_TRUE(data->saveToDatabaseLibraryFiles(files));
        // old.pdf changed on the server; the device still holds its previous version.
        auto update = std::make_shared<vantorel_library_files_update_Entity>();
        // Ties document 2 to old-v1.pdf, which is why the model reports it as existing although
        // old.pdf itself was not downloaded.
        update->fileID = 2;
        update->oldFileName = "old-v1.pdf";
        update->oldFileType = "PDF";
        ASSERT_TRUE(data->saveToDatabaseLibraryUpdate(update));
        const std::string previous = PublicFunction::filePathWithName("old-v1.pdf", 5);
        fm::createDirectory(fm::deletingLastPathComponent(previous), true);
        ASSERT_TRUE(fm::writeFileAtomically(previous, "%PDF old"));
        // This is the one document the fixture puts on the server; the test that downloads old.pdf
        // writes that file itself.
        ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/files/library/pdf/guide.pdf", testbackend::samplePdf(300000)));
    }
    void TearDown() override {
        SaleslibraryModel::freeInstance();
        SessionTest::TearDown();
    }
    // Lives in the fixture, so it outlasts the screens that tests create as locals and that point
    // to it.
    std::vector<std::string> log;
};

TEST_F(SaleslibraryModelTest, ADownloadReachesEveryScreenOnceAndEndsOnTheDevice) {
    auto manager = SaleslibraryModel::sharedInstance();
    EXPECT_EQ(manager->existsFiles(), std::set<int>{2}); // the previous version counts
    LibraryScreen grid("grid", &log), popup("popup", &log);
    manager->registerCallBackList(&grid);
    manager->registerCallBackList(&popup);
    manager->registerCallBackList(&grid); // once only

    ASSERT_EQ(manager->downloadLibraryFile(1, std::string("guide.pdf")), SaleslibraryModel::StartRefusal::None);
    // Checked straight after the start, before the wait below lets the transfer finish and take
    // the name off the list.
    EXPECT_TRUE(manager->isInDownloadList(std::string("guide.pdf")));
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    // One entry per screen, in order of registration, although grid was registered twice.
    EXPECT_EQ(log, (std::vector<std::string>{"grid:200", "popup:200"}));
    EXPECT_EQ(grid.progress, popup.progress);
    EXPECT_TRUE(manager->isExists(1));
    EXPECT_FALSE(manager->isInDownloadList(std::string("guide.pdf")));
    EXPECT_EQ(manager->getDownloadPercentage("guide.pdf"), 0.0f); // dropped once done
    // This request is not yet certain to have arrived when the screens hear of the end, so it gets
    // a wait of its own.
    ASSERT_TRUE(waitFor([&] { return !backend.requestsFor(519).empty(); }));
    EXPECT_EQ(backend.requestsFor(519)[0].parameters.value("fileIds", ""), "1");
}

TEST_F(SaleslibraryModelTest, AFailedDownloadLeavesTheFileAsItWas) {
    auto manager = SaleslibraryModel::sharedInstance();
    LibraryScreen grid("grid", &log);
    manager->registerCallBackList(&grid);
    // The download runs for id 2 under the name that belongs to record 3. Its failure must change
    // neither: 2 still exists through its previous version, and 3 still does not.
    manager->downloadLibraryFile(2, std::string("away.pdf")); // the server has no such file
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    EXPECT_NE(log[0], "grid:200");
    EXPECT_FALSE(manager->isExists(3));
    EXPECT_TRUE(manager->isExists(2));
    EXPECT_FALSE(manager->isInDownloadList(std::string("away.pdf")));
    EXPECT_TRUE(backend.requestsFor(519).empty());
}

// The part received stays for the next try, and so does the progress the tile shows of it.
TEST_F(SaleslibraryModelTest, AFailedDownloadKeepsItsProgress) {
    HttpNetworkCtrl::sharedInstance()->percentSampling = 1;
    // The first answer breaks off after 100000 of about 300000 bytes, and the drop behind it meets
    // the further tries, so the download fails with part of the file received.
    backend.injectFault(Fault::of(Fault::Truncate, 769).file("guide.pdf").cutAt(100000));
    backend.injectFault(Fault::of(Fault::Drop, 769, -1).file("guide.pdf"));
    auto manager = SaleslibraryModel::sharedInstance();
    LibraryScreen grid("grid", &log);
    manager->registerCallBackList(&grid);
    manager->downloadLibraryFile(1, std::string("guide.pdf"));
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    // The controller is shared, so the sampling lowered to 1 above must not carry over into other
    // tests.
    HttpNetworkCtrl::sharedInstance()->percentSampling = 40;
    EXPECT_EQ(log, (std::vector<std::string>{"grid:999"}));
    EXPECT_GT(grid.progress, 0);
    // About a third arrived, 100000 / 300000, so the kept progress lies well above the 0.2 asked
    // for.
    EXPECT_GT(manager->getDownloadPercentage("guide.pdf"), 0.2f);
    EXPECT_FALSE(manager->isInDownloadList(std::string("guide.pdf")));
    EXPECT_TRUE(backend.requestsFor(519).empty());
}

// An error page answered "200" is no document: nothing is stored, recorded or acknowledged.
TEST_F(SaleslibraryModelTest, ADocumentRefusedOnArrivalIsNotAcknowledged) {
    backend.injectFault(Fault::of(Fault::ErrorPage200, 769, -1).file("guide.pdf"));
    auto manager = SaleslibraryModel::sharedInstance();
    LibraryScreen grid("grid", &log);
    manager->registerCallBackList(&grid);
    manager->downloadLibraryFile(1, std::string("guide.pdf"));
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    // A request that should not come cannot be waited for, so the loop runs a little longer to
    // give a stray one time to show up.
    fnd::RunLoop::main().runFor(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"grid:996"}));
    EXPECT_FALSE(manager->isExists(1));
    EXPECT_FALSE(fm::fileExists(PublicFunction::filePathWithName("guide.pdf", 5)));
    EXPECT_TRUE(backend.requestsFor(519).empty());
}

// Paused, the part received waits for the resume; cancelled, deleted with its
// document or left at logout, it goes with its record.
TEST_F(SaleslibraryModelTest, APartialFileGoesWhenItsDownloadIsCancelledOrAtLogout) {
    const std::string partial = HttpNetworkCtrl::temporaryPathFor("ACME", 5, "guide.pdf");
    const std::string record = fnd::HttpTransfer::partialRecordPath(partial);
    // Both ways of giving up a paused download start from the same partial file and must end with
    // neither file left.
    for (bool logout : {false, true}) {
        SCOPED_TRACE(logout ? "logout" : "cancel");
        // The part a cut download left, with what its first response said of the whole.
        fm::createDirectory(fm::deletingLastPathComponent(partial), true);
        ASSERT_TRUE(fm::writeFileAtomically(partial, testbackend::samplePdf(300000).substr(0, 100000)));
        // The first line is the size of the whole document, matching the file on the server; the
        // remaining lines are empty.
        ASSERT_TRUE(fm::writeFileAtomically(record, "300000\n\n\n"));
        // The held-back answer keeps the transfer open, so the pause below meets a running
        // download and not a finished one.
        backend.injectFault(Fault::of(Fault::Delay, 769, -1).wait(3));
        auto manager = SaleslibraryModel::sharedInstance();
        manager->downloadLibraryFile(1, std::string("guide.pdf"));
        ASSERT_TRUE(waitFor([&] { return !backend.requestsFor(769).empty(); }));
        manager->pauseDownloadFile(std::string("guide.pdf"));
        EXPECT_TRUE(fm::fileExists(partial));
        EXPECT_TRUE(fm::fileExists(record));
        if (logout) {
            // Lets go of this test's own reference first, so that it does not keep the model alive
            // past freeInstance.
            manager.reset();
            SaleslibraryModel::freeInstance();
        } else {
            manager->cancelDownloadFile(std::string("guide.pdf"));
        }
        EXPECT_FALSE(fm::fileExists(partial));
        EXPECT_FALSE(fm::fileExists(record));
        backend.clearFaults();
        // Otherwise the next round's wait for request 769 would be met at once by the one recorded
        // in this round.
        backend.clearRequests();
    }
}

// Deleted in my files, a document takes the part received of its new version
// with it, with its record: the part of a download paused now, and the part a
// download of an earlier run left (one that ended without a logout).
TEST_F(SaleslibraryModelTest, APartialFileGoesWithItsDeletedDocument) {
    const std::string partial = HttpNetworkCtrl::temporaryPathFor("ACME", 5, "old.pdf");
    const std::string record = fnd::HttpTransfer::partialRecordPath(partial);
    auto window = std::make_shared<ui::Window>();
    auto grid = std::make_shared<LibraryDetailController>();
    grid->libraryTab = 1;
    window->setRootViewController(grid);
    window->makeKeyAndVisible();
    auto old = std::make_shared<vantorel_library_files_Entity>();
    old->id = 2;
    old->file_name = std::string("old.pdf");
    old->title = std::string("old.pdf");
    old->type = std::string("PDF");
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/files/library/pdf/old.pdf", testbackend::samplePdf(300000)));
    for (bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "paused now" : "left by an earlier run");
        fm::createDirectory(fm::deletingLastPathComponent(partial), true);
        ASSERT_TRUE(fm::writeFileAtomically(partial, testbackend::samplePdf(300000).substr(0, 100000)));
        ASSERT_TRUE(fm::writeFileAtomically(record, "300000\n\n\n"));
        auto manager = SaleslibraryModel::sharedInstance();
        // In the second round no download is started, so the model has no paused entry for the
        // name, and the deletion has to remove the partial file and its record all the same.
        if (paused) {
            backend.injectFault(Fault::of(Fault::Delay, 769, -1).wait(3));
            manager->downloadLibraryFile(2, std::string("old.pdf"));
            ASSERT_TRUE(waitFor([&] { return !backend.requestsFor(769).empty(); }));
            manager->pauseDownloadFile(std::string("old.pdf"));
            ASSERT_TRUE(fm::fileExists(partial));
        }
        // Calls the delete handler directly, without a tap on a tile.
        grid->didSelectedDeleteButton(old);
        EXPECT_FALSE(fm::fileExists(partial));
        EXPECT_FALSE(fm::fileExists(record));
        EXPECT_FALSE(manager->isInPauseList(std::string("old.pdf")));
        backend.clearFaults();
        backend.clearRequests();
    }
    grid.reset();
    window.reset();
}

TEST_F(SaleslibraryModelTest, PausingResumingAndCancellingMoveTheNameBetweenTheLists) {
    // Holds the answer back so that the name stays in the lists long enough to be checked between
    // the steps.
    backend.injectFault(Fault::of(Fault::Delay, 769).wait(2));
    auto manager = SaleslibraryModel::sharedInstance();
    const std::optional<std::string> name = std::string("guide.pdf");
    // Pausing works only on a name that is downloading; an unknown or absent name must not enter
    // the pause list.
    manager->pauseDownloadFile(name); // not downloading: nothing
    manager->pauseDownloadFile(std::nullopt);
    EXPECT_TRUE(manager->pauseFileArray().empty());

    manager->downloadLibraryFile(1, name);
    manager->pauseDownloadFile(name);
    EXPECT_TRUE(manager->isInPauseList(name));
    EXPECT_FALSE(manager->isInDownloadList(name));
    // Resuming has no call of its own: starting a paused name again moves it from the pause list
    // back to the download list, so it is never in both.
    manager->downloadLibraryFile(1, name); // resume
    EXPECT_TRUE(manager->isInDownloadList(name));
    EXPECT_FALSE(manager->isInPauseList(name));
    manager->cancelDownloadFile(name);
    EXPECT_FALSE(manager->isInDownloadList(name));
    // A paused download that is cancelled leaves the pause list as well.
    manager->downloadLibraryFile(1, name);
    manager->pauseDownloadFile(name);
    ASSERT_TRUE(manager->isInPauseList(name));
    manager->cancelDownloadFile(name);
    EXPECT_FALSE(manager->isInPauseList(name));
    EXPECT_FALSE(manager->isInDownloadList(name));

    // A refused start returns its reason and adds nothing to the download list, which the last
    // check confirms for both login types.
    LoginMode::sharedInstance()->loginType = LoginMode::Demo;
    EXPECT_EQ(manager->downloadLibraryFile(1, name), SaleslibraryModel::StartRefusal::Demo);
    LoginMode::sharedInstance()->loginType = LoginMode::Offline;
    EXPECT_EQ(manager->downloadLibraryFile(1, name), SaleslibraryModel::StartRefusal::Offline);
    EXPECT_TRUE(manager->downloadFileNameArray().empty());
}

TEST_F(SaleslibraryModelTest, AScreenThatIsGoneHearsNothing) {
    auto manager = SaleslibraryModel::sharedInstance();
    {
        // The screen is destroyed at the end of this block without unregistering itself by hand,
        // so the model must not call it during the download that follows.
        LibraryScreen gone("gone", &log);
        manager->registerCallBackList(&gone);
    }
    manager->downloadLibraryFile(1, std::string("guide.pdf"));
    // Waits on the model, since the log is expected to stay empty and could not signal the end.
    ASSERT_TRUE(waitFor([&] { return manager->isExists(1); }));
    EXPECT_TRUE(log.empty());
}

} // namespace
