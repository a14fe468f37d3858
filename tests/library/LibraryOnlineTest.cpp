// The library tab of the program against the test back end, driven as a person
// would: a document is downloaded through its sheet, paused, resumed and read;
// after a sync brings its next version, the update is refused, fails, and is
// taken.
#include "tests/library/LibraryScreens.h"
#include "tests/shell/BackendShellFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Classes/Shell/HomeViewController.h"
#include "Platform/Graphics/PdfWriter.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace shelltest;
using namespace librarytest;
using testbackend::Fault;

namespace {

std::string L(const char* key) { return Language::text(key); }

// A real PDF: a first page in the colour with the text, and a second page of
// noise that makes the file large enough for its download to report progress.
void writeEdition(const std::string& path, gfx::Color colour, const std::string& text) {
    gfx::PdfWriter writer({612, 792});
    gfx::DrawingContext& first = writer.beginPage();
    first.setFillColor(colour);
    first.fillRect({40, 40, 532, 712});
    first.drawText(text, {80, 300, 450, 80}, gfx::TextStyle{gfx::Font::fontWithName("Helvetica-Bold", 48)});
    gfx::Image noise = gfx::Image::blank({600, 600}, 1, gfx::Color::whiteColor());
    cairo_surface_t* surface = noise.cairoSurface();
    cairo_surface_flush(surface);
    unsigned char* bytes = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t state = 7;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            state = state * 1103515245u + 12345u;
            auto* pixel = reinterpret_cast<std::uint32_t*>(bytes + y * stride) + x;
            *pixel = 0xFF000000u | (state >> 8);
        }
    cairo_surface_mark_dirty(surface);
    writer.beginPage().drawImage(noise, {6, 96, 600, 600});
    ASSERT_TRUE(writer.finishToFile(path));
}

// Reads, at each progress report, the bar of the tile shown for the file and
// whether the file's update record is still stored; it joins the download
// manager after the grid, so the grid has set the bar by then.
struct TileWatcher : SaleslibraryModelDelegate {
    TileWatcher(host::Automation& automation, int fileId) : automation(automation), fileId(fileId) {
        SaleslibraryModel::sharedInstance()->registerCallBackList(this);
    }
    ~TileWatcher() override {
        if (auto library = SaleslibraryModel::existingInstance()) library->removeFromCallBackList(this);
    }
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>&) override {
        if (auto* tile = shownTileOf(automation, fileId)) {
            bars.push_back(tile->progressView->progress());
            overlaid.push_back(automation.isShown(tile->pauseView.get()) &&
                               tile->downloadingLabel->text() == Language::text("DOWNLOADING"));
        }
        recordKept.push_back(DataAccessManager::sharedDataModel()->getLibFileUpdateByFileID(fileId) != nullptr);
    }
    // Moving on a downloading tile: several steps up, ending higher than it began.
    bool moved() const {
        if (bars.size() < 3 || bars.back() <= bars.front()) return false;
        if (std::count(overlaid.begin(), overlaid.end(), false) != 0) return false;
        for (std::size_t i = 1; i < bars.size(); ++i)
            if (bars[i] < bars[i - 1]) return false;
        return true;
    }
    host::Automation& automation;
    int fileId;
    std::vector<double> bars;
    std::vector<bool> overlaid, recordKept;
};

class LibraryOnline : public BackendShell {
protected:
    void SetUp() override {
        BackendShell::SetUp();
        loginAndSync();
    }
    void prepareBackend() override {
        writeEdition(serverFile("doc1.pdf"), gfx::Color::rgb255(200, 40, 40), "First edition");
        transport->percentSampling = 1;
    }
    void TearDown() override {
        transport->percentSampling = 40;
        BackendShell::TearDown();
    }

    std::string serverFile(const std::string& name) const { return fixtures + "/ACME/files/library/pdf/" + name; }
    static std::string localPdf(const std::string& name) {
        return PublicFunction::filePathWithName(name, PublicFunction::PdfFile);
    }

    // The login typed into the form, then the home's sync offer taken on the sync tab.
    void loginAndSync() {
        typeLogin();
        ASSERT_TRUE(drive(
            [&] { return tabs() != nullptr && alert() && alert()->tag() == HomeViewController::kOfferAlertTag; }));
        answerAlert(1); // UPDATE_YES
        ASSERT_TRUE(drive([&] { return syncCompleted(); }));
    }
    ResourceUpdateView* syncPanel() const { return syncScreen() ? syncScreen()->resourceUpdateView_.get() : nullptr; }
    bool syncCompleted() const {
        auto* panel = syncPanel();
        return panel && panel->btnsync->isEnabled() && panel->syncInfoProduc->lbprogressTxt->text() == L("COMPLETED") &&
               idle();
    }
    // A sync from the sync tab's button.
    void syncAgain() {
        tabs()->selectTab(UITabBarControllerExt::kSyncTab);
        automation->runPending();
        ASSERT_TRUE(automation->tap(syncPanel()->btnsync.get()));
        ASSERT_FALSE(syncCompleted());
        ASSERT_TRUE(drive([&] { return syncCompleted(); }));
    }
    // The server gives the first document a new file: its next version.
    void publishNextEdition() {
        writeEdition(serverFile("doc1-v2.pdf"), gfx::Color::rgb255(40, 60, 200), "Second edition");
        const std::string path = fixtures + "/ACME/files.json";
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto tables = nlohmann::json::parse(text.str());
        tables[0][0]["fileName"] = "doc1-v2.pdf";
        tables[2]["keyIDS"] = "1";
        std::ofstream(path, std::ios::trunc) << tables.dump();
    }

    // The first document downloaded, then a sync that brings its next version.
    void holdTheFirstEditionAndSyncTheNext() {
        openLibrary();
        startThroughTheSheet(1);
        ASSERT_TRUE(waitFor([&] { return SaleslibraryModel::sharedInstance()->isExists(1); }, 20));
        publishNextEdition();
        syncAgain();
    }
    void openLibrary() {
        tabs()->selectTab(UITabBarControllerExt::kLibraryTab);
        automation->runPending();
        ASSERT_NE(shownGrid(tabs()), nullptr);
    }
    LibraryDetailCell* tile(int fileId) const { return shownTileOf(*automation, fileId); }
    bool showsCard(int fileId, const char* card) const {
        auto* t = tile(fileId);
        return t && t->backGroundImageView->image().pngData() == SkinManager::resourceImageNamed(card).pngData();
    }
    // Not on the device: a tap shows the sheet, whose action downloads.
    void startThroughTheSheet(int fileId) {
        ASSERT_NE(tile(fileId), nullptr);
        ASSERT_TRUE(automation->tap(tile(fileId)));
        automation->advance(0.5);
        auto sheet = shownGrid(tabs())->descriptionSheet;
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(automation->isShown(sheet->actionButton.get()));
        ASSERT_TRUE(automation->tap(sheet->actionButton.get()));
        automation->advance(0.5);
    }
    // A tap on the tile opens the reader on the file.
    void expectReaderOn(int fileId, const std::string& fileName) {
        ASSERT_TRUE(automation->tap(tile(fileId)));
        expectReaderShows(fileName);
    }
    // The reader shows the first page of the file; its Done closes it.
    void expectReaderShows(const std::string& fileName) {
        automation->advance(0.5);
        ReaderViewController* reader = shownReader(*app);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->document()->fileName(), fileName);
        EXPECT_GT(shareOfPageAsRendered(*automation, *reader, localPdf(fileName)), 0.95);
        shot("library-online-" + fileName + ".png");
        ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
        automation->advance(0.5);
        EXPECT_EQ(shownReader(*app), nullptr);
    }
    // "CANCEL" in the update choice of the first document opens its previous version.
    void refuseUpdateAndReadPrevious() {
        offerUpdate(1);
        answerAlert(1);
        expectReaderShows("doc1.pdf");
    }
    // A tap on the tile of a document with an update record asks about the update.
    void offerUpdate(int fileId) {
        ASSERT_TRUE(automation->tap(tile(fileId)));
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), L("HASUPDATE"));
        EXPECT_EQ(alert()->buttonAtIndex(0)->currentTitle(), L("UPDATE"));
        EXPECT_EQ(alert()->buttonAtIndex(1)->currentTitle(), L("CANCEL"));
    }
};

TEST_F(LibraryOnline, ADocumentIsDownloadedPausedResumedAndRead) {
    openLibrary();
    auto library = SaleslibraryModel::sharedInstance();
    ASSERT_FALSE(library->isExists(1));
    EXPECT_TRUE(showsCard(1, "book"));
    // The server's first answer waits, so the download can be paused on its way.
    backend.injectFault(Fault::of(Fault::Delay, 769).wait(1.0));
    startThroughTheSheet(1);
    ASSERT_TRUE(library->isInDownloadList(std::string("doc1.pdf")));
    EXPECT_TRUE(automation->isShown(tile(1)->pauseView.get()));
    EXPECT_EQ(tile(1)->downloadingLabel->text(), L("DOWNLOADING"));

    ASSERT_TRUE(automation->tap(tile(1))); // a tap pauses
    EXPECT_TRUE(library->isInPauseList(std::string("doc1.pdf")));
    EXPECT_EQ(tile(1)->downloadingLabel->text(), L("PAUSED"));

    TileWatcher watcher(*automation, 1);
    ASSERT_TRUE(automation->tap(tile(1))); // a second tap resumes
    EXPECT_EQ(tile(1)->downloadingLabel->text(), L("DOWNLOADING"));
    ASSERT_TRUE(waitFor([&] { return library->isExists(1); }, 20));
    EXPECT_TRUE(watcher.moved()) << watcher.bars.size();
    automation->runPending();
    EXPECT_FALSE(automation->isShown(tile(1)->pauseView.get()));
    EXPECT_TRUE(showsCard(1, "book_i"));
    expectReaderOn(1, "doc1.pdf");
}

TEST_F(LibraryOnline, TheNextVersionIsOfferedKeptWhenRefusedOrFailedAndReplacesTheOldOnceArrived) {
    auto library = SaleslibraryModel::sharedInstance();
    holdTheFirstEditionAndSyncTheNext();
    auto data = DataAccessManager::sharedDataModel();
    auto record = data->getLibFileUpdateByFileID(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->oldFileName, "doc1.pdf");
    openLibrary();
    automation->runPending();
    EXPECT_TRUE(showsCard(1, "book_update_i"));
    EXPECT_EQ(shownGrid(tabs())->libfilesArray.front()->id, 1); // updates lead the default order

    // Refused: the previous version opens, and the update stays offered.
    refuseUpdateAndReadPrevious();
    EXPECT_NE(data->getLibFileUpdateByFileID(1), nullptr);
    EXPECT_TRUE(showsCard(1, "book_update_i"));

    // Taken, but every try of the transfer breaks off early: one alert, and the
    // previous version is still what the tile opens after the next offer.
    backend.injectFault(Fault::of(Fault::Truncate, 769, -1).file("doc1-v2.pdf").cutAt(100000));
    offerUpdate(1);
    answerAlert(0);
    ASSERT_TRUE(drive([&] { return !library->isInDownloadList(std::string("doc1-v2.pdf")); }));
    automation->runPending();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->tag(), LibraryDetailController::kInformAlertTag);
    EXPECT_EQ(ui::AlertView::queuedAlertCount(), 0u);
    answerAlert(0);
    EXPECT_NE(data->getLibFileUpdateByFileID(1), nullptr);
    EXPECT_EQ(backend.requestsFor(519).size(), 1u); // only the first download was acknowledged
    EXPECT_TRUE(showsCard(1, "book_update_i"));
    EXPECT_FALSE(automation->isShown(tile(1)->pauseView.get()));
    refuseUpdateAndReadPrevious();

    // Taken again: the bar moves while the record stays; it goes once the new
    // version is on the device, which the tile then opens.
    backend.clearFaults();
    TileWatcher watcher(*automation, 1);
    offerUpdate(1);
    answerAlert(0);
    ASSERT_TRUE(drive([&] { return !library->isInDownloadList(std::string("doc1-v2.pdf")); }));
    automation->runPending();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_TRUE(watcher.moved()) << watcher.bars.size();
    ASSERT_FALSE(watcher.recordKept.empty());
    EXPECT_EQ(std::count(watcher.recordKept.begin(), watcher.recordKept.end(), false), 0);
    EXPECT_EQ(data->getLibFileUpdateByFileID(1), nullptr);
    ASSERT_TRUE(fm::fileExists(localPdf("doc1-v2.pdf")));
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(519).size() == 2u; }));
    EXPECT_EQ(backend.requestsFor(519)[1].parameters.value("fileIds", ""), "1");
    EXPECT_TRUE(showsCard(1, "book_i"));
    expectReaderOn(1, "doc1-v2.pdf");
}

TEST_F(LibraryOnline, ADocumentDeletedInEditModeWhileItsUpdateWaitsStaysDeletedAfterARestart) {
    holdTheFirstEditionAndSyncTheNext();
    openLibrary();
    ASSERT_TRUE(automation->tap(automation->viewWithText(L("MYCOLLECTION"))));
    ASSERT_EQ(shownGrid(tabs())->libraryTab, 1);
    ASSERT_NE(tile(1), nullptr);
    ASSERT_TRUE(automation->longPress(tile(1), 1.0));
    ASSERT_TRUE(automation->isShown(tile(1)->deleteButton.get()));
    ASSERT_TRUE(automation->tap(tile(1)->deleteButton.get()));
    EXPECT_EQ(tile(1), nullptr);
    // The previous version and its record go with it.
    EXPECT_FALSE(fm::fileExists(localPdf("doc1.pdf")));
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getLibFileUpdateByFileID(1), nullptr);

    // The next start finds nothing of it on the device.
    SaleslibraryModel::freeInstance();
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(1));
    ASSERT_TRUE(automation->tap(automation->viewWithText(L("MYLIBRARY"))));
    automation->runPending();
    EXPECT_TRUE(showsCard(1, "book"));
}

} // namespace
