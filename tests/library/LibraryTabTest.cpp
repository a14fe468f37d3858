#include "tests/library/LibraryScreens.h"
#include "tests/shell/ShellFixture.h"

#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/VideoViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/DocumentConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace shelltest;

namespace {

class LibraryTab : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        demoLogin();
        tabs()->selectTab(UITabBarControllerExt::kLibraryTab);
        automation->runPending();
    }
    void TearDown() override {
        SaleslibraryModel::freeInstance();
        ShellTest::TearDown();
    }
    SaleslibraryController* library() const { return librarytest::libraryScreen(tabs()); }
    LibraryDetailController* grid() const { return librarytest::shownGrid(tabs()); }
    std::vector<LibraryDetailCell*> tiles() const { return librarytest::shownTiles(*automation); }
    LibraryDetailCell* tileOf(const std::string& type) const {
        for (auto* t : tiles())
            if (t->file && t->file->type == type) return t;
        return nullptr;
    }
};

TEST_F(LibraryTab, ThePanesLieOnTheMainControllerWithCountsPerCategory) {
    ASSERT_NE(library(), nullptr);
    ui::View* pane = tabs()->view()->viewWithTag(SaleslibraryController::kMasterViewTag);
    ui::View* grids = tabs()->view()->viewWithTag(SaleslibraryController::kDetailViewTag);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(grids, nullptr);
    // Laid out for the whole screen, under the status bar above the tab controller's view.
    EXPECT_EQ(pane->frame(), (gfx::Rect{0, -20, 244, 768}));
    EXPECT_EQ(grids->frame(), (gfx::Rect{0, 44, 1024, 638}));

    const auto all = DataAccessManager::sharedDataModel()->getAllLibFiles();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(grid()->libfilesArray.size(), all.size());
    EXPECT_EQ(grid()->productShowView->numberOfColumns(), 3);
    EXPECT_NE(automation->viewWithText("(" + std::to_string(all.size()) + ")"), nullptr);
    gfx::Image picture = shot("library-grid.png");
    EXPECT_GT(pixelsUnlike(picture, {300, 120, 600, 300}, gfx::Color::whiteColor()), 5000);

    // A category row filters the grid to that category.
    auto* catalog = library()->catalogController.get();
    ASSERT_GE(catalog->cataArr.size(), 2u);
    const int category = catalog->cataArr[0]->categoryID;
    auto* row = catalog->catatable->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(automation->tap(row));
    EXPECT_EQ(grid()->selectedCategory, category);
    ASSERT_FALSE(grid()->libfilesArray.empty());
    for (const auto& f : grid()->libfilesArray) EXPECT_EQ(f->category, category);
    EXPECT_EQ(catalog->countForRow(1), int(grid()->libfilesArray.size()));

    // Hiding the pane widens the grid to four columns.
    ASSERT_TRUE(automation->tap(library()->ControlMasterBtn.get()));
    automation->advance(0.4);
    EXPECT_EQ(pane->frame().x(), -244);
    EXPECT_EQ(grid()->productShowView->frame(), (gfx::Rect{0, 50, 1024, 588}));
    EXPECT_EQ(grid()->productShowView->numberOfColumns(), 4);
    ASSERT_TRUE(automation->tap(library()->ControlMasterBtn.get()));
    automation->advance(0.4);
    EXPECT_EQ(pane->frame().x(), 0);
}

// A sync run on another tab flags the library; every later visit to the tab shows the new data.
TEST_F(LibraryTab, DataSyncedWhileAnotherTabShowedFillsThePanelWhenTheLibraryShowsAgain) {
    auto data = DataAccessManager::sharedDataModel();
    auto* catalog = library()->catalogController.get();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tabs()->selectTab(UITabBarControllerExt::kHomeTab);
        automation->runPending();
        auto category = std::make_shared<vantorel_library_category_Entity>();
        category->categoryID = 900 + round;
        category->name = "Price Lists " + std::to_string(round);
        category->published = 1;
        ASSERT_TRUE(data->saveToDatabaseLibraryCategory(RecordList<vantorel_library_category_Entity>{category}));
        ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES"; // as the sync engine leaves it
        ASSERT_TRUE(automation->tap(tabs()->salesLibraryBtn->btn.get()));
        automation->advance(0.5);
        EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"], "NO");
        bool listed = false;
        for (const auto& row : catalog->cataArr) listed = listed || row->categoryID == 900 + round;
        EXPECT_TRUE(listed);
    }
}

TEST_F(LibraryTab, SortAndSearchReorderAndNarrowTheGrid) {
    ASSERT_TRUE(automation->tap(grid()->orderController->orderingButton.get()));
    ui::View* byTitle = automation->viewWithText(Language::text("BYTITLE"));
    ASSERT_NE(byTitle, nullptr);
    ASSERT_TRUE(automation->tap(byTitle));
    EXPECT_EQ(grid()->sortType, kSortByTitle);
    const auto& files = grid()->libfilesArray;
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_LE(*files[i - 1]->title, *files[i]->title);

    const std::string word = "Catalogue";
    ASSERT_TRUE(automation->type(grid()->searchBar->textField(), word));
    EXPECT_TRUE(grid()->isSearching);
    ASSERT_FALSE(grid()->libfilesArray.empty());
    for (const auto& f : grid()->libfilesArray) EXPECT_NE(f->title->find(word), std::string::npos);
    shot("library-search.png");
}

TEST_F(LibraryTab, TheDescriptionSheetMarksAFavourite) {
    auto* tile = tiles().front();
    const int id = tile->file->id;
    grid()->selectShowInfo(tile->file);
    automation->advance(0.5);
    auto* sheet = grid()->descriptionSheet.get();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->view()->frame(), FileDescriptionViewController::sheetFrame());
    EXPECT_EQ(sheet->nameLabel->text(), tile->file->title.value_or(""));
    EXPECT_EQ(sheet->formatLabel->text(), tile->file->infoShow());
    gfx::Image picture = shot("library-description.png");
    EXPECT_GT(pixelsUnlike(picture, {240, 170, 150, 200}, gfx::Color::whiteColor()), 500);

    ASSERT_TRUE(automation->tap(sheet->favButton.get()));
    EXPECT_NE(DataAccessManager::sharedDataModel()->getLibraryFavoriteByFavoriteId(id), nullptr);
    EXPECT_EQ(grid()->libfilesArray.front()->id, id); // favourites lead the default order
    ASSERT_TRUE(automation->tap(sheet->favButton.get()));
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getLibraryFavoriteByFavoriteId(id), nullptr);

    // A tap outside the sheet closes it.
    automation->tapAt({100, 700});
    automation->advance(0.5);
    EXPECT_EQ(grid()->presentedViewController(), nullptr);
}

TEST_F(LibraryTab, MyCollectionDeletesInEditModeForGood) {
    ui::View* mine = automation->viewWithText(Language::text("MYCOLLECTION"));
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(automation->tap(mine));
    ASSERT_EQ(library()->tabIndex, 1);
    ASSERT_EQ(library()->detailViewsArray.size(), 2u);
    EXPECT_EQ(grid()->libraryTab, 1);
    const std::size_t before = grid()->libfilesArray.size();
    ASSERT_GT(before, 0u);
    ASSERT_TRUE(automation->tap(mine)); // the tab already shown: nothing new
    EXPECT_EQ(library()->detailViewsArray.size(), 2u);

    auto* tile = tiles().front();
    ASSERT_TRUE(automation->longPress(tile, 1.0));
    EXPECT_TRUE(grid()->isEditing);
    tile = tiles().front();
    ASSERT_TRUE(automation->isShown(tile->deleteButton.get()));
    const auto gone = tile->file;
    const std::string path =
        PublicFunction::filePathWithName(*gone->file_name, PublicFunction::getFileType(gone->type));
    ASSERT_TRUE(fm::fileExists(path));
    ASSERT_TRUE(automation->tap(tile->deleteButton.get()));
    EXPECT_FALSE(fm::fileExists(path));
    EXPECT_EQ(grid()->libfilesArray.size(), before - 1);
    // The next start finds it gone.
    SaleslibraryModel::freeInstance();
    SaleslibraryModel::sharedInstance()->loadExistsFiles();
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(gone->id));
    // A tap outside the tiles ends edit mode.
    automation->tapAt({900, 600});
    EXPECT_FALSE(grid()->isEditing);
}

TEST_F(LibraryTab, TheCollectionTabListsItsFavouritesFirstWithTheirMark) {
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("MYCOLLECTION"))));
    ASSERT_EQ(grid()->libraryTab, 1);
    ASSERT_GE(grid()->libfilesArray.size(), 2u);
    const int last = int(grid()->libfilesArray.size()) - 1;
    const int id = grid()->libfilesArray.back()->id;
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getLibraryFavoriteByFavoriteId(id), nullptr);
    grid()->productShowView->scrollToItemAtIndex(last, ui::GridView::ScrollPosition::Top, false);
    automation->runPending();
    auto* tile = dynamic_cast<LibraryDetailCell*>(grid()->productShowView->cellForItemAtIndex(last));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(automation->tap(tile->infoButton.get()));
    automation->advance(0.5);
    ASSERT_NE(grid()->descriptionSheet, nullptr);
    ASSERT_TRUE(automation->tap(grid()->descriptionSheet->favButton.get()));
    automation->tapAt({100, 700});
    automation->advance(0.5);
    ASSERT_EQ(grid()->presentedViewController(), nullptr);

    // The favourite leads my collection, marked; the others keep their order, unmarked.
    EXPECT_EQ(grid()->libfilesArray.front()->id, id);
    grid()->productShowView->scrollToItemAtIndex(0, ui::GridView::ScrollPosition::Top, false);
    automation->runPending();
    auto* first = dynamic_cast<LibraryDetailCell*>(grid()->productShowView->cellForItemAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->file->id, id);
    EXPECT_TRUE(first->markImageView->image());
    auto* second = dynamic_cast<LibraryDetailCell*>(grid()->productShowView->cellForItemAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->markImageView->image());
    shot("library-collection-favourite.png");
}

TEST_F(LibraryTab, TheDemoVideoPlaysUntilBack) {
    grid()->orderingDidSelected(3); // by type: the video comes first
    automation->runPending();
    LibraryDetailCell* video = tileOf("VEDIO");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(SaleslibraryModel::sharedInstance()->isExists(video->file->id));
    ASSERT_TRUE(automation->tap(video));
    auto player = grid()->opener.videoviewcontroller;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->moviePlayer, nullptr);
    auto* view = player->moviePlayer.get();
    // Frames come from the media library's threads in real time.
    auto waitForFrames = [&](int n) {
        for (int i = 0; i < 400 && view->framesShown() < n && view->error().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            automation->runPending();
        }
    };
    waitForFrames(3);
    ASSERT_GE(view->framesShown(), 3) << view->error();
    gfx::Image first = view->image();
    waitForFrames(12);
    gfx::Image later = view->image();
    ASSERT_TRUE(first && later);
    bool changed = false;
    for (int y = 0; y < first.pixelHeight() && !changed; y += 7)
        for (int x = 0; x < first.pixelWidth() && !changed; x += 7) {
            auto a = first.pixelAt(x, y), b = later.pixelAt(x, y);
            changed = std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue) > 0.1;
        }
    EXPECT_TRUE(changed);
    shot("library-video.png");
    ASSERT_TRUE(automation->tap(player->btnback.get()));
    EXPECT_EQ(grid()->opener.videoviewcontroller, nullptr);
    EXPECT_EQ(automation->viewOfClass("VideoPlayerView"), nullptr);
}

// The demo's own deck lies on the device: a tap on its tile converts it and
// shows its slides as pages.
TEST_F(LibraryTab, TheDemoDeckOpensByATapAsSlidePages) {
    if (!fnd::DocumentConverter::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    grid()->orderingDidSelected(3); // by type: the deck follows the video
    automation->runPending();
    LibraryDetailCell* deck = tileOf("PPT");
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(SaleslibraryModel::sharedInstance()->isExists(deck->file->id));
    EXPECT_EQ(deck->formatLabel->text().rfind("PPTX 3 slides ", 0), 0u) << deck->formatLabel->text();
    ASSERT_TRUE(automation->tap(deck));
    auto viewer = grid()->opener.pptViewController;
    ASSERT_NE(viewer, nullptr);
    // The office suite converts in real time, outside the loop.
    for (int i = 0; i < 2400 && !(viewer->isViewLoaded() && !viewer->isLoading()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        automation->runPending();
    }
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "still loading");
    ASSERT_EQ(viewer->slides->pageCount(), 3);
    std::string title = viewer->slides->pageText(1);
    std::replace(title.begin(), title.end(), '\n', ' '); // the long title wraps
    EXPECT_NE(title.find("New Season Presentation"), std::string::npos) << title;
    EXPECT_NE(viewer->slides->pageText(2).find("Zhuni Xishi Teapot"), std::string::npos) << viewer->slides->pageText(2);
    automation->advance(0.5); // the viewer slides in
    gfx::Image picture = shot("library-demo-deck.png");
    // The title slide, as poppler draws it at the width, under the bar.
    const gfx::Size size = viewer->slides->pageSize(1);
    const double height = std::round(1024 * size.height / size.width);
    gfx::Image page = viewer->slides->renderPage(1, {1024, height});
    for (int y : {20, 150, 300, 500}) {
        const gfx::Color shown = picture.pixelAt(900, 64 + y), drawn = page.pixelAt(900, y);
        EXPECT_NEAR(shown.red + shown.green + shown.blue, drawn.red + drawn.green + drawn.blue, 0.1) << y;
    }
    EXPECT_GT(pixelsUnlike(picture, {0, 64, 1024, 400}, gfx::Color::whiteColor()), 50000);
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(automation->viewOfClass("PPTLoadingViewController"), nullptr);
}

} // namespace
