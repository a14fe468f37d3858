/*
 * Drives the library tab of the launched program with taps, long presses and typing, then checks
 * both the controllers' state and the pictures drawn. The fixture logs in to the demo and selects
 * the tab, and its accessors lead from the tab bar through the library screen to the grid of the
 * browser tab shown now, so the same call reaches another grid after a tab change. The grid's
 * opener holds the viewers for videos, slides and tables, while the PDF reader is found on the
 * root navigation stack. Video frames and slide conversion take real time, so those tests poll;
 * other steps move the automation's clock. The closing test needs no launched program and checks
 * the table parser on plain text.
 */
#include "tests/library/LibraryScreens.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ScreenChecks.h"

#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/TableFileViewController.h"
#include "Classes/Library/VideoViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/VideoPlayerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <thread>

using namespace shelltest;

namespace {

// The accessors keep nothing: they search the screen afresh at each call. A tile pointer taken
// earlier may be out of date once the grid has been filtered, reordered or put in edit mode, so
// fetch it again after such a step.
class LibraryTab : public ShellTest {
protected:
    // The order matters: the base fixture has to be ready before the demo login, and the login
    // comes before the tab is chosen. Running the pending work last lets the grid fill before a
    // test looks for tiles.
    void SetUp() override {
        ShellTest::SetUp();
        demoLogin();
        tabs()->selectTab(UITabBarControllerExt::kLibraryTab);
        automation->runPending();
    }
    SaleslibraryController* library() const { return librarytest::libraryScreen(tabs()); }
    LibraryDetailController* grid() const { return librarytest::shownGrid(tabs()); }
    std::vector<LibraryDetailCell*> tiles() const { return librarytest::shownTiles(*automation); }
    // Searches only the tiles on screen, so a file scrolled out of sight gives null even if the
    // grid lists it. Tests that want the video or the deck sort by type first to bring it into
    // view. The type is compared exactly, so callers must spell it as the data does, "VEDIO"
    // included.
    LibraryDetailCell* tileOf(const std::string& type) const {
        for (auto* t : tiles())
            if (t->file && t->file->type == type) return t;
        return nullptr;
    }
};

TEST_F(LibraryTab, ThePanesLieOnTheMainControllerWithCountsPerCategory) {
    ASSERT_NE(library(), nullptr);
    // The panes are looked up by tag under the tab controller's view and not under the library's
    // own, so finding them also proves where they were added.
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
    // The count is shown in brackets, so 12 files are looked for as "(12)".
    EXPECT_NE(automation->viewWithText("(" + std::to_string(all.size()) + ")"), nullptr);
    gfx::Image picture = shot("library-grid.png");
    EXPECT_GT(pixelsUnlike(picture, {300, 120, 600, 300}, gfx::Color::whiteColor()), 5000);

    // A category row filters the grid to that category.
    auto* catalog = library()->catalogController.get();
    ASSERT_GE(catalog->cataArr.size(), 2u);
    const int category = catalog->cataArr[0]->categoryID;
    // Table rows run one ahead of cataArr: row 1 shows cataArr[0]. The count check below uses row
    // 1 for the same reason.
    auto* row = catalog->catatable->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(automation->tap(row));
    EXPECT_EQ(grid()->selectedCategory, category);
    // Checked first because the loop below would pass on an empty grid without testing a single
    // file.
    ASSERT_FALSE(grid()->libfilesArray.empty());
    for (const auto& f : grid()->libfilesArray) EXPECT_EQ(f->category, category);
    EXPECT_EQ(catalog->countForRow(1), int(grid()->libfilesArray.size()));

    // Hiding the pane widens the grid to four columns.
    ASSERT_TRUE(automation->tap(library()->ControlMasterBtn.get()));
    automation->advance(0.4);
    // The pane is 244 wide, so an x of -244 puts it wholly off the left edge. The frames are read
    // only after 0.4 seconds, when the slide has ended.
    EXPECT_EQ(pane->frame().x(), -244);
    // The grid now takes the full width, and 50 + 588 = 638 is the height of the container checked
    // above, so it still reaches the bottom.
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
    // The second round shows that the flag works again after it has been cleared once. The ids
    // differ, 901 and then 902, so a row left from the first round cannot satisfy the second.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tabs()->selectTab(UITabBarControllerExt::kHomeTab);
        automation->runPending();
        auto category = std::make_shared<vantorel_library_category_Entity>();
        category->categoryID = 900 + round;
        category->name = "Price Lists " + std::to_string(round);
        category->published = 1;
        ASSERT_TRUE(data->saveToDatabaseLibraryCategory(RecordList<vantorel_library_category_Entity>{category}));
        // Set after the category is saved and while the home tab shows, so the new row can be read
        // by the time the tap below brings the library back. That visit must also turn the flag to
        // NO, or the next one could not tell new data from old.
        ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES"; // as the sync engine leaves it
        ASSERT_TRUE(automation->tap(tabs()->salesLibraryBtn->btn.get()));
        automation->advance(0.5);
        EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"], "NO");
        bool listed = false;
        // Searched by id through the whole list, so the check does not depend on where the new
        // category is sorted in.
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
    // Starts at 1 to compare each title with the one before it. Equal titles are allowed, and the
    // comparison is the plain one of strings, so capitals come before small letters. Every file
    // needs a title here, since the optional value is read directly.
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_LE(*files[i - 1]->title, *files[i]->title);

    const std::string word = "Catalogue";
    ASSERT_TRUE(automation->type(grid()->searchBar->textField(), word));
    EXPECT_TRUE(grid()->isSearching);
    ASSERT_FALSE(grid()->libfilesArray.empty());
    // The match is exact in case: a title with "catalogue" in small letters would fail here.
    for (const auto& f : grid()->libfilesArray) EXPECT_NE(f->title->find(word), std::string::npos);
    shot("library-search.png");
}

TEST_F(LibraryTab, TheDescriptionSheetMarksAFavourite) {
    auto* tile = tiles().front();
    // Copied out before anything changes, because marking the favourite reorders the grid and the
    // tile may then show another file.
    const int id = tile->file->id;
    // Opens the sheet by a direct call with the tile's file. The way through the tile's info
    // button is covered by the collection test.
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
    // The same button works as a toggle: the first tap stores a favourite record, the second
    // removes it, so the lookup by id returns null again.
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
    // The tab index picks the grid, so from here on grid() and tiles() mean the collection's and
    // no longer those of the first tab.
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
    // Fetched again because entering edit mode may rebuild or reuse the cells, and the tile
    // pressed need not be the first one any more.
    tile = tiles().front();
    ASSERT_TRUE(automation->isShown(tile->deleteButton.get()));
    // Taken before the delete tap, since the tile may vanish or be given another file afterwards.
    // The path is worked out from it now, and its id is still needed after the model is reloaded.
    const auto gone = tile->file;
    const std::string path =
        PublicFunction::filePathWithName(*gone->file_name, PublicFunction::getFileType(gone->type));
    ASSERT_TRUE(fm::fileExists(path));
    ASSERT_TRUE(automation->tap(tile->deleteButton.get()));
    EXPECT_FALSE(fm::fileExists(path));
    EXPECT_EQ(grid()->libfilesArray.size(), before - 1);
    // The next start finds it gone.
    SaleslibraryModel::freeInstance();
    // The old shared model was dropped just before, so isExists answers from a fresh load and not
    // from what the deletion changed in memory. A file removed only from the running model would
    // show up again here.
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
    // The last file is chosen, and checked not to be a favourite yet, so that its move to the
    // front is a real change. With a single file the last would already be the first, hence the
    // demand for two.
    const int id = grid()->libfilesArray.back()->id;
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getLibraryFavoriteByFavoriteId(id), nullptr);
    // The last item may lie below the visible part, where the grid need not have a cell for it.
    // Scrolling there and running the pending layout comes before asking for the cell; a null
    // result would stop the test at the assertion.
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
    // Back to the top, because the grid was last scrolled to its end and the first two cells are
    // examined next.
    grid()->productShowView->scrollToItemAtIndex(0, ui::GridView::ScrollPosition::Top, false);
    automation->runPending();
    auto* first = dynamic_cast<LibraryDetailCell*>(grid()->productShowView->cellForItemAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->file->id, id);
    EXPECT_TRUE(first->markImageView->image());
    auto* second = dynamic_cast<LibraryDetailCell*>(grid()->productShowView->cellForItemAtIndex(1));
    ASSERT_NE(second, nullptr);
    // A mark here would mean that it was set on the wrong file or left behind in a reused cell.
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
    // This is a shared handle, so the player and the plain view pointer taken from it below stay
    // valid after BACK. The final check for a VideoPlayerView therefore shows that the view left
    // the screen, not merely that it was destroyed.
    auto player = grid()->opener.videoviewcontroller;
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->moviePlayer, nullptr);
    auto* view = player->moviePlayer.get();
    // Frames come from the media library's threads in real time.
    auto waitForFrames = [&](int n) {
        // Waits at most 400 times 25 ms, about 10 seconds, and stops early on a playback error.
        // The pending work must run in between so that arriving frames can reach the view.
        for (int i = 0; i < 400 && view->framesShown() < n && view->error().empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            automation->runPending();
        }
    };
    waitForFrames(3);
    ASSERT_GE(view->framesShown(), 3) << view->error();
    gfx::Image first = view->image();
    // The number is a total since the start, not 12 further frames. The first picture was taken
    // after 3 or more, so normally about nine frames lie between the two.
    waitForFrames(12);
    gfx::Image later = view->image();
    ASSERT_TRUE(first && later);
    bool changed = false;
    // Looks at one pixel in 49 and stops at the first that changed. The differences of the three
    // channels are added: 0.04 in each gives 0.12 and counts as a change. Both pictures are read
    // at the first one's coordinates, so they must have the same size.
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
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. What follows the slide count in the label is left open.
    EXPECT_EQ(deck->formatLabel->text().rfind("PPTX 3 slides ", 0), 0u) << deck->formatLabel->text();
    ASSERT_TRUE(automation->tap(deck));
    auto viewer = grid()->opener.pptViewController;
    ASSERT_NE(viewer, nullptr);
    // The office suite converts in real time, outside the loop.
    for (int i = 0; i < 2400 && !(viewer->isViewLoaded() && !viewer->isLoading()); ++i) {
        // Up to 2400 waits of 50 ms give the conversion two minutes. The view must be loaded as
        // well as no longer loading, because a viewer that has not started yet could otherwise
        // look finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        automation->runPending();
    }
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "still loading");
    ASSERT_EQ(viewer->slides->pageCount(), 3);
    std::string title = viewer->slides->pageText(1);
    // Without this the phrase would be missed when the line break falls inside it.
    std::replace(title.begin(), title.end(), '\n', ' '); // the long title wraps
    EXPECT_NE(title.find("New Season Presentation"), std::string::npos) << title;
    EXPECT_NE(viewer->slides->pageText(2).find("Zhuni Xishi Teapot"), std::string::npos) << viewer->slides->pageText(2);
    automation->advance(0.5); // the viewer slides in
    gfx::Image picture = shot("library-demo-deck.png");
    // The title slide, as poppler draws it at the width, under the bar.
    const gfx::Size size = viewer->slides->pageSize(1);
    // Keeps the page's proportions at the full width of 1024: a page of 960 by 540 gives 1024 *
    // 540 / 960 = 576. The height must exceed 500, the lowest row compared below.
    const double height = std::round(1024 * size.height / size.width);
    gfx::Image page = viewer->slides->renderPage(1, {1024, height});
    for (int y : {20, 150, 300, 500}) {
        // Page row y lies at 64 + y in the window, so row 150 is compared with 214. Points are
        // used as pixel positions here, which needs a screenshot of one pixel per point.
        const gfx::Color shown = picture.pixelAt(900, 64 + y), drawn = page.pixelAt(900, y);
        EXPECT_NEAR(shown.red + shown.green + shown.blue, drawn.red + drawn.green + drawn.blue, 0.1) << y;
    }
    EXPECT_GT(pixelsUnlike(picture, {0, 64, 1024, 400}, gfx::Color::whiteColor()), 50000);
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(automation->viewOfClass("PPTLoadingViewController"), nullptr);
}

// Each viewer a library tile opens, opened and closed again as a person does,
// leaves the library's picture as it was: no bar, strip or shift stays behind.
TEST_F(LibraryTab, EveryViewerLeavesTheLibraryAsItFoundIt) {
    grid()->orderingDidSelected(3); // by type: the video, the deck and a PDF on the first screen
    // The reference picture is taken only after the sorting has settled; a grid still moving would
    // differ from every later picture.
    automation->advance(0.5);
    const gfx::Image before = shot("library-before-viewers.png");
    auto* nav = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    ASSERT_NE(nav, nullptr);
    const bool barHidden = nav->isNavigationBarHidden();
    const gfx::Rect tabsFrame = tabs()->view()->frame();
    // Run after each viewer has closed. The bar's state and the tab view's frame are checked
    // besides the picture, so a failure tells a layout left shifted from a mere drawing
    // difference, and the viewer's name marks which one caused it.
    auto expectAsBefore = [&](const std::string& viewer) {
        const gfx::Image after = shot("library-after-" + viewer + ".png");
        EXPECT_EQ(nav->isNavigationBarHidden(), barHidden) << viewer;
        EXPECT_EQ(tabs()->view()->frame(), tabsFrame) << viewer;
        EXPECT_TRUE(testsupport::samePicture(before, after, 20)) << viewer;
    };

    LibraryDetailCell* video = tileOf("VEDIO");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(automation->tap(video));
    auto player = grid()->opener.videoviewcontroller;
    ASSERT_NE(player, nullptr);
    automation->advance(0.3);
    ASSERT_TRUE(automation->tap(player->btnback.get()));
    automation->advance(0.5);
    // Gives up the test's own handle before the comparison, so that it does not keep the closed
    // viewer alive while the library is photographed.
    player.reset();
    expectAsBefore("video");

    LibraryDetailCell* pdf = tileOf("PDF");
    ASSERT_NE(pdf, nullptr);
    ASSERT_TRUE(automation->tap(pdf));
    automation->advance(0.5);
    // A plain pointer to the controller on top of the navigation stack. It must not be used once
    // the done button has been tapped, as the reader may be gone by then.
    ReaderViewController* reader = librarytest::shownReader(*app);
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
    automation->advance(0.5);
    expectAsBefore("reader");

    // Placed after the video and the reader so that these two are still checked on a machine
    // without the converter; only the slides are left out.
    if (!fnd::DocumentConverter::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    LibraryDetailCell* deck = tileOf("PPT");
    ASSERT_NE(deck, nullptr);
    ASSERT_TRUE(automation->tap(deck));
    auto viewer = grid()->opener.pptViewController;
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(waitReal([&] { return viewer->isViewLoaded() && !viewer->isLoading(); }, 120));
    automation->advance(0.5);
    ASSERT_FALSE(nav->isNavigationBarHidden()) << "the deck's bar shows while it is open";
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    viewer.reset();
    expectAsBefore("slides");
}

// The sort button opens its list from itself, beside the category pane and not over it.
TEST_F(LibraryTab, TheSortListOpensFromItsButton) {
    auto* button = grid()->orderController->orderingButton.get();
    ASSERT_TRUE(testsupport::withinReach(*automation, button));
    ASSERT_TRUE(automation->tap(button));
    automation->advance(0.5);
    auto* popover = grid()->orderController->orderingPopoverController.get();
    ASSERT_TRUE(popover->isPopoverVisible());
    // Converting to a null view gives window coordinates. The popover and the button lie in
    // different views, so their rectangles can be compared only after both are converted.
    const gfx::Rect box = popover->containerView()->convertRectToView(popover->containerView()->bounds(), nullptr);
    const gfx::Rect from = button->convertRectToView(button->bounds(), nullptr);
    shot("library-sort-list.png");
    // The box lies under (or beside) the button it points at.
    EXPECT_LT(std::abs(box.midX() - from.midX()), box.width()) << box.x() << " against " << from.x();
    // One point of overlap is allowed for rounding, and the gap must stay under 40: with the
    // button's bottom edge at 100, the list may start anywhere from 99 to just short of 140.
    EXPECT_GE(box.y(), from.maxY() - 1);
    EXPECT_LT(box.y(), from.maxY() + 40);
    ASSERT_NE(automation->viewWithText(Language::text("BYTITLE")), nullptr);
    ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text("BYTITLE"))));
    automation->advance(0.5);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(button->currentTitle(), Language::text("BYTITLE"));
}

// The selected browser tab's close mark keeps its place and never covers the
// title's text, in either language.
TEST_F(LibraryTab, TheTabsCloseMarkLeavesTheTitleFree) {
    for (int language : {1, 2}) {
        LanguageManager::sharedInstance().setCurrentLanguage(language);
        automation->advance(0.2);
        auto* strip = library()->tabController.get();
        for (int selected : {0, 1}) {
            strip->setSelectedTabIndex(selected, false);
            automation->advance(0.2);
            auto& tab = *strip->tabsArray[std::size_t(selected)];
            ASSERT_FALSE(tab.imageViewClose->isHidden());
            const gfx::Rect mark = tab.imageViewClose->frame(), title = tab.textLabel->frame();
            EXPECT_EQ(mark, (gfx::Rect{115, 12, 19, 18}));
            // The mark starts at 115, so a title from 5 with a width of 110 ends exactly there and
            // still passes.
            EXPECT_LE(title.maxX(), mark.minX()) << tab.textLabel->text() << " in language " << language;
            EXPECT_GE(title.x(), 0);
            const gfx::Image picture =
                shot("library-tab-" + std::to_string(language) + "-" + std::to_string(selected) + ".png");
            const gfx::Rect onScreen = tab.textLabel->convertRectToView(tab.textLabel->bounds(), nullptr);
            EXPECT_TRUE(testsupport::textIsDrawn(picture, tab.textLabel.get()));
            // The background colour is read from the picture just inside the label's corner, so
            // the count of differing pixels works for whatever colour the tab has. It relies on no
            // letter reaching that corner.
            EXPECT_GT(pixelsUnlike(picture, onScreen, picture.pixelAt(int(onScreen.x()) + 1, int(onScreen.y()) + 1)),
                      30);
        }
    }
    // The language belongs to a shared manager that outlives this test, so it is put back for
    // those that follow in the same process.
    LanguageManager::sharedInstance().setCurrentLanguage(1);
}

// The player's standard controls: pause and play, a position bar to seek with,
// the time and the volume, all inside the player and reachable; the bar covers
// the top of the window, with no strip of the library above it.
TEST_F(LibraryTab, TheVideoHasPauseSeekAndVolumeControls) {
    grid()->orderingDidSelected(3);
    automation->runPending();
    LibraryDetailCell* tile = tileOf("VEDIO");
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(automation->tap(tile));
    auto player = grid()->opener.videoviewcontroller;
    ASSERT_NE(player, nullptr);
    auto* video = player->moviePlayer.get();
    // Waits for the duration as well as the frames, because the seek below is worked out from it
    // and a length of 0 would make its checks meaningless.
    ASSERT_TRUE(waitReal([&] { return video->framesShown() >= 3 && video->duration() > 0; }, 10)) << video->error();
    const gfx::Rect playerFrame = video->convertRectToView(video->bounds(), nullptr);
    for (ui::View* control :
         std::initializer_list<ui::View*>{video->playPauseButton(), video->positionSlider(), video->volumeSlider()}) {
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(testsupport::withinReach(*automation, control));
        const gfx::Rect r = control->convertRectToView(control->bounds(), nullptr);
        // The origin covers the top and left edges, the two maxima the right and bottom ones;
        // together they place the whole control inside the player.
        EXPECT_TRUE(playerFrame.contains(r.origin) && r.maxX() <= playerFrame.maxX() && r.maxY() <= playerFrame.maxY());
    }
    EXPECT_LE(player->topbarview->frame().y(), 0) << "no strip of the screen below above the bar";
    const gfx::Image playing = shot("library-video-controls.png");
    const gfx::Rect bar = video->controlsBar()->convertRectToView(video->controlsBar()->bounds(), nullptr);
    EXPECT_GT(pixelsUnlike(playing, bar, playing.pixelAt(int(bar.x()) + 60, int(bar.y()) + 2)), 200)
        << "the controls are drawn";

    // Pause: no more frames; play: frames again.
    ASSERT_TRUE(automation->tap(video->playPauseButton()));
    EXPECT_TRUE(video->isPaused());
    // A condition that never holds turns the wait into a plain pause in real time. These 0.3
    // seconds let frames already on their way arrive before the count is taken; in the 0.6 seconds
    // after it, one late frame is still tolerated.
    waitReal([] { return false; }, 0.3);
    const int still = video->framesShown();
    waitReal([] { return false; }, 0.6);
    EXPECT_LE(video->framesShown(), still + 1);
    ASSERT_TRUE(automation->tap(video->playPauseButton()));
    EXPECT_FALSE(video->isPaused());
    EXPECT_TRUE(waitReal([&] { return video->framesShown() > still + 3; }, 5));

    // A tap three quarters along the position bar seeks there.
    auto* position = video->positionSlider();
    const gfx::Rect track = position->convertRectToView(position->bounds(), nullptr);
    const double length = video->duration();
    // The thumb's centre travels from half a thumb inside the left end to half a thumb inside the
    // right one, so the share is taken of the width less one thumb. With a track of 220 and a
    // thumb of 20, three quarters lies at 10 + 0.75 * 200 = 160, not at 165.
    automation->tapAt(
        {track.x() + ui::Slider::kThumbSize / 2 + 0.75 * (track.width() - ui::Slider::kThumbSize), track.midY()});
    automation->runPending();
    // The video keeps playing, so the value may have moved on a little. For a length of 10 the
    // target is 7.5, give or take 1.1.
    EXPECT_NEAR(position->value(), 0.75 * length, 0.1 * length + 0.1);
    // A short video can reach its end and start over during the wait, which brings the position
    // back near 0; a counted loop is therefore accepted too.
    EXPECT_TRUE(waitReal([&] { return video->position() >= 0.6 * length || video->loops() > 0; }, 5))
        << video->position() << " of " << length;

    // The volume: down to nothing at the left end of its bar.
    auto* volume = video->volumeSlider();
    const gfx::Rect v = volume->convertRectToView(volume->bounds(), nullptr);
    // Two points inside the end, because a tap on the very edge could miss the control.
    automation->tapAt({v.x() + 2, v.midY()});
    EXPECT_LT(video->volume(), 0.05);
    automation->tapAt({v.maxX() - 2, v.midY()});
    EXPECT_GT(video->volume(), 0.95);

    ASSERT_TRUE(automation->tap(player->btnback.get()));
    EXPECT_EQ(grid()->opener.videoviewcontroller, nullptr);
}

// The demo's price table opens as a table, on a machine without any
// spreadsheet program: its first line heads the columns, every row is there
// down to the last, and BACK leaves the library as it was.
TEST_F(LibraryTab, TheDemoPriceTableOpensAsATable) {
    automation->advance(0.5);
    const gfx::Image before = shot("library-before-table.png");
    LibraryDetailCell* tile = tileOf("CSV");
    ASSERT_NE(tile, nullptr) << "the price table on the library's first screen";
    ASSERT_TRUE(SaleslibraryModel::sharedInstance()->isExists(tile->file->id));
    // Opened through the opener directly instead of by a tap, so that the outcome it chose for
    // this file type can be checked too.
    ASSERT_EQ(grid()->opener.selectDownloadedFile(tile->file->file_name, tile->file->type),
              LibraryFileOpener::Outcome::Table);
    automation->advance(0.6);
    auto viewer = grid()->opener.tableViewController;
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->table, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "");
    EXPECT_EQ(viewer->header(),
              (std::vector<std::string>{"SKU", "Product", "Stock", "Currency", "Price", "Offer price", "Offer ends"}));
    ASSERT_GT(viewer->rows().size(), 5u);
    EXPECT_NE(automation->viewWithText("Product"), nullptr);
    // The heading line is kept apart in header(), so the first entry of rows() is already a
    // product, and column 1 is the one headed "Product".
    EXPECT_NE(automation->viewWithText(viewer->rows().front()[1]), nullptr) << "the first product's name";
    const gfx::Image table = shot("library-price-table.png");
    EXPECT_GT(pixelsUnlike(table, {0, 44, 1024, 300}, gfx::Color::whiteColor()), 3000) << "the texts are drawn";
    EXPECT_TRUE(testsupport::withinReach(*automation, viewer->backButton.get()));
    EXPECT_TRUE(testsupport::textIsDrawn(table, viewer->titleLabel.get()));

    // Scrolled down with the wheel to the last row.
    auto* grid = viewer->table.get();
    // At most 200 steps of 300 points, so a table that never reaches its end fails in the checks
    // below instead of looping for ever. The local name hides the fixture's grid() for the rest of
    // this test.
    for (int i = 0; i < 200 && grid->contentOffset().y < grid->maximumOffset().y; ++i) grid->scrollBy({0, 300});
    automation->advance(0.2);
    // The section comes first here and the row second, the other way round from indexPathForRow.
    // Rows count from 0, so the last of 12 is row 11.
    const ui::IndexPath last{0, int(viewer->rows().size()) - 1};
    ASSERT_NE(grid->rowViewAt(last), nullptr);
    EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, grid->cellAt(last, 1)));
    EXPECT_NE(automation->viewWithText(viewer->rows().back()[1]), nullptr);
    shot("library-price-table-end.png");

    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.6);
    const gfx::Image after = shot("library-after-table.png");
    EXPECT_TRUE(testsupport::samePicture(before, after, 20));
}

TEST(TableFile, FieldsAndLinesAreReadAsTheFormatHasThem) {
    using Rows = TableFileViewController::Rows;
    // The cases fix these rules: both kinds of line end work, and the last line may lack one; a
    // leading UTF-8 byte order mark is dropped; quotes protect commas and line breaks, and a
    // doubled quote inside them stands for one. An empty field is kept but a blank line gives no
    // row, so "a,,c", two blank lines and "d" make two rows, of three fields and one. Empty text
    // gives no rows.
    const struct {
        const char* text;
        Rows rows;
    } cases[] = {
        {"a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
        {"a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"\xEF\xBB\xBFSKU,Name\n", {{"SKU", "Name"}}},
        {"\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
        {"\"two\nlines\",z\n", {{"two\nlines", "z"}}},
        {"a,,c\n\n\nd\n", {{"a", "", "c"}, {"d"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TableFileViewController::parse(c.text), c.rows) << c.text;
}

} // namespace
