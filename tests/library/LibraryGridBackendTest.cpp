/*
 * Checks what a download, a failed transfer and a refused file name do to the grid, the download
 * manager, the disk and the back end's request log. Each test calls the grid's own handlers
 * directly instead of simulating touches, then reads the outcome from the tiles, from
 * SaleslibraryModel and from the file system. SaleslibraryModel is shared by the grids and the
 * test delegates, which hear its callbacks, so TearDown frees it before the next test. A tile is
 * looked up after a layout pass, because its cell has to reflect the latest state.
 */
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"

#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

namespace fm = fnd::FileManager;
using testbackend::Fault;

// The file grid of a real online session against the test back end, in a
// window of its own.
class LibraryGridBackend : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        loggedInOnline();
        RecordList<vantorel_library_files_Entity> files;
        auto add = [&](int id, const std::string& name) {
            auto f = std::make_shared<vantorel_library_files_Entity>();
            f->id = id;
            f->file_name = name;
            f->title = name;
            f->type = std::string("PDF");
            f->info = std::string("PDF 2 pages, 1");
            f->published = 1;
            files.push_back(f);
        };
        add(1, "guide.pdf");
        // This name and the next do not stay directly in the PDF folder: one climbs out of it, the
        // other goes into a subfolder. Neither gets a file on the server, as the refusal has to
        // come before any request.
        add(2, "../escape.pdf");
        add(3, "sub/inner.pdf");
        ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFiles(files));
        // Only guide.pdf can really be served. Its size is compared with the local copy after the
        // download, and the transfer has to report progress at least once on the way.
        ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/files/library/pdf/guide.pdf", testbackend::samplePdf(8000000)));
        window = std::make_shared<ui::Window>();
        grid = std::make_shared<LibraryDetailController>();
        grid->libraryTab = 0;
        window->setRootViewController(grid);
        window->makeKeyAndVisible();
        grid->view()->layoutIfNeeded();
        grid->productShowView->layoutIfNeeded();
    }
    // Alerts left open by a test go first, then the grid and its window, then the manager, and the
    // session itself last.
    void TearDown() override {
        while (auto* shown = ui::AlertView::currentAlert()) shown->dismissWithClickedButtonIndex(-1, false);
        grid.reset();
        window.reset();
        SaleslibraryModel::freeInstance();
        SessionTest::TearDown();
    }
    // Searches the list the grid holds at the moment, so the answer depends on the tab last
    // loaded; null when the file is not in it.
    std::shared_ptr<vantorel_library_files_Entity> file(int id) const {
        for (const auto& f : grid->libfilesArray)
            if (f->id == id) return f;
        return nullptr;
    }
    // Null when the file is not listed or when the grid has no LibraryDetailCell at its index, so
    // tests assert on it before the first use.
    LibraryDetailCell* tile(int id) const {
        for (std::size_t i = 0; i < grid->libfilesArray.size(); ++i)
            if (grid->libfilesArray[i]->id == id)
                return dynamic_cast<LibraryDetailCell*>(grid->productShowView->cellForItemAtIndex(int(i)));
        return nullptr;
    }
    int indexOf(int id) const {
        for (std::size_t i = 0; i < grid->libfilesArray.size(); ++i)
            if (grid->libfilesArray[i]->id == id) return int(i);
        return -1;
    }
    void layout() { grid->productShowView->layoutIfNeeded(); }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<LibraryDetailController> grid;
};

TEST_F(LibraryGridBackend, ADownloadMovesItsTileIsPausedResumedAndDeletedForGood) {
    auto manager = SaleslibraryModel::sharedInstance();
    auto guide = file(1);
    ASSERT_NE(guide, nullptr);
    // The first answer waits, so the tile can be paused on its way.
    backend.injectFault(Fault::of(Fault::Delay, 769).wait(1.0));
    grid->selectedFileToDownload(guide);
    layout();
    ASSERT_NE(tile(1), nullptr);
    EXPECT_FALSE(tile(1)->pauseView->isHidden());
    EXPECT_EQ(tile(1)->downloadingLabel->text(), Language::text("DOWNLOADING"));

    grid->didSelectedCell(guide, indexOf(1)); // a tap pauses
    layout();
    EXPECT_TRUE(manager->isInPauseList(guide->file_name));
    EXPECT_EQ(tile(1)->downloadingLabel->text(), Language::text("PAUSED"));

    std::vector<float> progress;
    struct Watcher : SaleslibraryModelDelegate {
        // Points at the test's own vector, so it must be set before the watcher is registered.
        std::vector<float>* seen;
        void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override {
            seen->push_back(info->downloadPercent);
        }
    } watcher;
    watcher.seen = &progress;
    // Registered after the pause, so the percentages collected belong to the resumed transfer
    // alone.
    manager->registerCallBackList(&watcher);
    grid->didSelectedCell(guide, indexOf(1)); // a second tap resumes
    EXPECT_TRUE(manager->isInDownloadList(guide->file_name));
    ASSERT_TRUE(waitFor([&] { return manager->isExists(1); }, 15));
    // The watcher lives on this test's stack and the manager was given its address, so it leaves
    // the list before the scope ends.
    manager->removeFromCallBackList(&watcher);
    EXPECT_FALSE(progress.empty());
    layout();
    EXPECT_TRUE(tile(1)->pauseView->isHidden());
    EXPECT_TRUE(tile(1)->infoButton->isEnabled());
    const std::string path = PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfFile);
    // The exact size shows that pausing and resuming neither lost bytes nor wrote some twice.
    EXPECT_EQ(fm::fileSize(path), 8000000);

    // Deleted in my files' edit mode, it stays deleted after the next start.
    grid->libraryTab = 1;
    // The reload applies the new tab to the list, from which file(1) is then taken for the delete.
    grid->reloadDataWithPostNoti(false, false);
    grid->didSelectedDeleteButton(file(1));
    EXPECT_FALSE(fm::fileExists(path));
    // Dropping the instance stands in for a restart: the new one has to find the files on disk
    // through loadExistsFiles, so the earlier manager variable is not used from here on.
    SaleslibraryModel::freeInstance();
    SaleslibraryModel::sharedInstance()->loadExistsFiles();
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(1));
}

TEST_F(LibraryGridBackend, AFailedDownloadAlertsOnceAndLeavesDownloading) {
    auto other = std::make_shared<LibraryDetailController>();
    other->view(); // a second registered grid hears the same reply
    struct Replies : SaleslibraryModelDelegate {
        std::vector<std::string> statuses;
        void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override {
            // A reply without a status is stored as an empty string, so it still ends the wait
            // below and still differs from "200".
            statuses.push_back(reply->status.value_or(""));
        }
    } replies;
    SaleslibraryModel::sharedInstance()->registerCallBackList(&replies);
    // The server fails the transfer; then it has no such file at all.
    const std::function<void()> failures[] = {
        [&] { backend.injectFault(Fault::of(Fault::Http404Long, 769, -1)); },
        [&] {
            // The injected fault is cleared first, so that the second failure comes from the
            // missing file itself.
            backend.clearFaults();
            fm::removeItem(fixtures + "/ACME/files/library/pdf/guide.pdf");
        },
    };
    for (const auto& fail : failures) {
        // Without this the second round's wait would end at once on the first round's reply.
        replies.statuses.clear();
        fail();
        grid->selectedFileToDownload(file(1));
        ASSERT_TRUE(waitFor([&] { return !replies.statuses.empty(); }, 15));
        EXPECT_NE(replies.statuses.front(), "200");
        ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
        // The alert is dismissed at the end of each round, so the second round also starts with
        // none showing.
        EXPECT_EQ(ui::AlertView::queuedAlertCount(), 0u); // one alert, not one per grid
        EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isInDownloadList(std::string("guide.pdf")));
        EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(1));
        layout();
        EXPECT_TRUE(tile(1)->pauseView->isHidden());
        EXPECT_TRUE(backend.requestsFor(519).empty()); // nothing acknowledged
        while (auto* shown = ui::AlertView::currentAlert()) shown->dismissWithClickedButtonIndex(-1, false);
    }
    SaleslibraryModel::sharedInstance()->removeFromCallBackList(&replies);
}

TEST_F(LibraryGridBackend, NamesThatLeaveTheFolderAreRefused) {
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        // Each name is judged by its own requests only.
        backend.clearRequests();
        grid->selectedFileToDownload(file(id));
        // Gives a wrongly started download time to reach the back end; checked at once, the empty
        // request log would prove little.
        fnd::RunLoop::main().runFor(0.3);
        EXPECT_TRUE(backend.requestsFor(769).empty());
        EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isInDownloadList(file(id)->file_name));
        EXPECT_EQ(grid->selectDownloadedFile(file(id)->file_name, std::string("PDF")),
                  LibraryFileOpener::Outcome::Refused);
        grid->didSelectedDeleteButton(file(id));
        while (auto* shown = ui::AlertView::currentAlert()) shown->dismissWithClickedButtonIndex(-1, false);
    }
    // This is where "../escape.pdf" would land if it were joined to a folder directly under
    // Documents.
    EXPECT_FALSE(fm::fileExists(fm::appendingPathComponent(home, "Documents/escape.pdf")));
}

} // namespace
