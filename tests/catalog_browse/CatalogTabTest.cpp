// The catalogue tab as a person uses it on the demo client, inside the main
// tabs: the panel, the grid, sorting, the search and adding to the order.
#include "tests/shell/ShellFixture.h"

#include "Classes/Catalog/AddToOrderController.h"
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailCell.h"
#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Catalog/ProductBigCatalog.h"
#include "Classes/Catalog/UISearchController.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/UI/ActionSheet.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/StoreChanges.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <ctime>

using namespace shelltest;

namespace {

// Drives the catalogue through taps, typing and drags, and compares the screen with the store. A
// test calls openCatalog first: it fills the raw pointers catalog, grid and panel, which the
// helpers for rows, tiles and products use without a null check.
class CatalogTab : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        clock->set(double(std::time(nullptr)));
        // The main tabs are made at the login, from the screens registered by then.
        addCatalogTab();
        // The detail screen is built elsewhere: a plain screen stands for it here.
        screens.catalog = [this, made = screens.catalog](UITabBarControllerExt& tabs) {
            // made is a copy of the factory taken before the assignment; calling screens.catalog
            // here instead would make the new factory call itself without end.
            auto root = made(tabs);
            if (auto* catalog = dynamic_cast<CatalogViewController*>(root.get())) {
                // Records each request for the tests to examine and returns an empty white
                // controller, so that the navigation stack has something to push. The lambda holds
                // this, so the fixture must outlive the controllers that carry it.
                catalog->screens.productDetail = [this](const ProductDetailRequest& request) {
                    detailRequests.push_back(request);
                    auto screen = std::make_shared<ui::ViewController>();
                    screen->view()->setBackgroundColor(gfx::Color::whiteColor());
                    return screen;
                };
            }
            return root;
        };
        // The app has a factory member of its own. It must hold the wrapped factory before
        // openCatalog logs in, since the tabs are made then and a later change would not reach
        // them.
        app->screens.catalog = screens.catalog;
    }

    // Logs in as the demo client, selects the catalogue at tab index 1 and finds its controllers.
    // A failed ASSERT leaves only this function, so the test would go on with the pointers not yet
    // set still null.
    void openCatalog(const std::string& client = "quenlar_") {
        demoLogin(client);
        ASSERT_NE(tabs(), nullptr);
        tabs()->selectTab(1);
        automation->advance(1);
        auto* nav = dynamic_cast<ui::NavigationController*>(tabs()->selectedViewController());
        ASSERT_NE(nav, nullptr);
        catalog = dynamic_cast<CatalogViewController*>(nav->topViewController());
        ASSERT_NE(catalog, nullptr);
        // Both objects are held by the catalogue controller, so these pointers are good only as
        // long as it lives.
        grid = catalog->detailViewController.get();
        panel = catalog->masterViewController.get();
    }
    std::vector<int> gridIds() const {
        std::vector<int> ids;
        for (const auto& p : grid->productArray) ids.push_back(p->product_id);
        return ids;
    }
    // Row 0 is "ALL", so dataArray[i] is drawn in row i + 1. The result is null for a row that has
    // no cell on screen.
    ProductBigCatalog* categoryRow(int row) {
        return dynamic_cast<ProductBigCatalog*>(panel->myTable->cellForRowAtIndexPath({0, row}));
    }
    // Scrolls the tile to the top and runs the pending work before asking for its cell, as a tile
    // out of sight may have none. Each call can therefore move the grid.
    DetailCell* tile(int index) {
        grid->productShowView->scrollToItemAtIndex(index, ui::GridView::ScrollPosition::Top, false);
        automation->runPending();
        return dynamic_cast<DetailCell*>(grid->productShowView->cellForItemAtIndex(index));
    }
    // Gives -1 for a product the grid does not show. tile() does not check for that, so the tests
    // pass ids that came from productArray.
    int indexOf(int productId) const {
        for (std::size_t i = 0; i < grid->productArray.size(); ++i) {
            if (grid->productArray[i]->product_id == productId) return int(i);
        }
        return -1;
    }
    // A product of the grid whose attributes do (or do not) ask for a choice.
    int productNeedingChoice(bool needs) const {
        // Takes the first match in the grid's present order. The 0 returned for no match is not a
        // product, and each test checks for it before using the id.
        for (const auto& p : grid->productArray) {
            if (AddProductToOrder::examineAttributes(p->product_id).needsChoice == needs) return p->product_id;
        }
        return 0;
    }
    std::string orderBadge() const { return tabs()->quoteOrderBtn->badgeValue(); }

    CatalogViewController* catalog = nullptr;
    DetailViewController* grid = nullptr;
    MasterViewController* panel = nullptr;
    std::vector<ProductDetailRequest> detailRequests;
};

TEST_F(CatalogTab, OpensWithEveryProductSortedByNameBesideThePanel) {
    openCatalog();
    auto all = DataAccessManager::sharedDataModel()->getAllProducts();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(grid->productArray.size(), all.size());
    // Starts at 1 to compare each product with the one before it. A missing name counts as empty,
    // and equal names may stand in either order.
    for (std::size_t i = 1; i < grid->productArray.size(); ++i) {
        EXPECT_LE(grid->productArray[i - 1]->product_name.value_or(""),
                  grid->productArray[i]->product_name.value_or(""));
    }
    EXPECT_EQ(catalog->lblTitle->text(), Language::text("CATALOG_"));
    EXPECT_EQ(grid->productShowView->frame(), DetailViewController::gridFrame(true));
    ASSERT_NE(categoryRow(0), nullptr);
    EXPECT_EQ(categoryRow(0)->lbTitle->text(), Language::text("ALL"));
    // The expected number is the panel's own total, so this checks what the row draws and not how
    // the total was counted.
    EXPECT_EQ(categoryRow(0)->lbcount->text(), "(" + std::to_string(panel->totalProductsNumber) + ")");
    ASSERT_NE(tile(0), nullptr);
    // The loop turns between the two looks at the tile, so the cell is asked for again and not
    // kept in a pointer.
    automation->advance(1);
    EXPECT_EQ(tile(0)->catalogNameLabel->text(), grid->productArray[0]->product_name.value_or(""));

    // Pictures are read apart from the main loop and shown when it runs, so each round waits for
    // the reads and then advances. Five rounds give 2.5 seconds of test time, also for pictures
    // asked for only after the first ones came.
    for (int i = 0; i < 5; ++i) {
        ImageLoadQueueManager::sharedInstance().waitForReads();
        automation->advance(0.5);
    }
    gfx::Image picture = shot("catalog_grid.png");
    // The panel's dark background on the left, white tiles with pictures on the right.
    EXPECT_GT(pixelsUnlike(picture, {0, 120, 240, 400}, gfx::Color::whiteColor()), 20000);
    // The area is 160 by 110, or 17600 pixels, so 500 is about 3 percent of it: enough to tell a
    // drawn picture from an empty tile without fixing what it looks like.
    EXPECT_GT(pixelsUnlike(picture, {270, 80, 160, 110}, gfx::Color::whiteColor()), 500);
}

TEST_F(CatalogTab, ACategoryTappedInThePanelFillsTheGridAndTitle) {
    openCatalog();
    ASSERT_GE(panel->dataArray.size(), 1u);
    // Held before the tap, because tapping a category that has sub-categories replaces dataArray
    // with them.
    auto category = panel->dataArray[0];
    ASSERT_TRUE(automation->tap(categoryRow(1)));
    automation->advance(1);
    RecordList<vantorel_product_Entity> expected;
    // The expected list comes from the controller's own function for a category. The test thus
    // shows that the tap leads to as many products as that function finds, not that its choice of
    // products is right.
    DetailViewController::getAllproductsEntity(category->category_id, expected, *DataAccessManager::sharedDataModel());
    EXPECT_EQ(grid->productArray.size(), expected.size());
    // After a drill-down cid is the tapped category's id, and that title is checked in
    // ThePanelDrillsIntoACategoryAndClimbsBack. Here the title is compared only while the panel is
    // still at the top level.
    if (panel->cid == 0) {
        EXPECT_EQ(catalog->lblTitle->text(), category->category_name.value_or(""));
    }
    shot("catalog_category.png");
}

// A sync run on another tab flags the catalogue; coming back to it shows the new data.
TEST_F(CatalogTab, DataSyncedWhileAnotherTabShowedFillsTheGridWhenTheCatalogueShowsAgain) {
    openCatalog();
    ASSERT_TRUE(automation->tap(tabs()->homeBtn->btn.get()));
    automation->advance(1);
    auto data = DataAccessManager::sharedDataModel();
    // A copy under the same id: the save changes the stored product but not the object the grid
    // holds, so the new name can reach the grid only through a reload.
    auto renamed = std::make_shared<vantorel_product_Entity>(*grid->productArray.back());
    renamed->product_name = std::string("Aardvark Lamp");
    ASSERT_TRUE(data->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{renamed}));
    ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES"; // as the sync engine leaves it
    for (int round = 0; round < 2; ++round) {                                // also after a second visit
        SCOPED_TRACE(round);
        ASSERT_TRUE(automation->tap(tabs()->catalogBtn->btn.get()));
        automation->advance(1);
        std::vector<std::string> names;
        for (const auto& p : grid->productArray) names.push_back(p->product_name.value_or(""));
        EXPECT_NE(std::find(names.begin(), names.end(), "Aardvark Lamp"), names.end());
        // The catalogue has to set the flag back itself once it has reloaded.
        EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"], "NO");
        ASSERT_TRUE(automation->tap(tabs()->homeBtn->btn.get()));
        automation->advance(1);
        // Set again so that the second visit has a reload to do. Left at "NO", the flag check of
        // the next round would pass even if the catalogue did nothing.
        ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
    }
}

// After a sync stored a new product in a category and hid another, the panel
// the person comes back to draws the new counts, and keeps drawing them.
TEST_F(CatalogTab, ThePanelDrawsTheNewCountsAfterASyncChangedTheCatalogue) {
    openCatalog();
    auto data = DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    std::vector<std::string> before; // the drawn counts of the rows on screen, "ALL" first
    while (auto* cell = categoryRow(int(before.size()))) before.push_back(cell->lbcount->text());
    // The row on screen a category lies under, or 0.
    auto rowOf = [&](int category) {
        // Climbs to the ancestor whose parent is 0, then looks for it among the rows drawn. before
        // also counts "ALL", hence i + 1 in the bound: with 8 rows drawn i ends at 6, and the
        // highest row returned is 7.
        for (int parent = category; parent != 0; parent = data->getParentCategoryId(category)) category = parent;
        for (std::size_t i = 0; i + 1 < before.size() && i < panel->dataArray.size(); ++i) {
            if (panel->dataArray[i]->category_id == category) return int(i) + 1;
        }
        return 0;
    };
    // The -1 for a query without a row can never equal the single link asked for below.
    auto linksOf = [&](int productId) {
        auto rows = db->executeQuery("select count(*) from vantorel_product_category_xref where product_id = ?",
                                     {productId});
        return rows.next() ? rows.longForColumnIndex(0) : -1;
    };
    // A published product with one link, to a leaf, and a leaf under another row.
    int hiddenProduct = 0, hiddenRow = 0, newLeaf = 0, newRow = 0;
    for (const auto& [category, count] : data->getProductLinkCountsByCategory()) {
        // row stays 0, and the category is passed over, when its id is not positive, when it has
        // sub-categories, or when its top-level row is not on screen. The first leaf with a
        // fitting product gives the one to hide; a leaf under another row takes the new one.
        const int row = category > 0 && data->getCategoryWithParentCategoryid(category).empty() ? rowOf(category) : 0;
        if (row == 0) continue;
        if (!hiddenProduct) {
            for (const auto& p : data->getProductsByCategory_id(category)) {
                // Hiding a product with a single link lowers the count of one top-level row by
                // one. With a second link another row might change too, and the expected numbers
                // would be wrong.
                if (linksOf(p->product_id) != 1) continue;
                hiddenProduct = p->product_id;
                hiddenRow = row;
                break;
            }
        } else if (row != hiddenRow && !newLeaf) {
            // Reached only for categories that come after the one that gave hiddenProduct; a leaf
            // passed before it is not looked at again.
            newLeaf = category;
            newRow = row;
        }
    }
    ASSERT_TRUE(hiddenProduct && newLeaf) << "the demo client has two top-level rows with leaves";
    // Taken before the store changes, as the base that expectDrawn compares each count with.
    gfx::Image pictureBefore = shot("catalog_counts_before.png");

    // The sync's batches, while the home tab shows.
    ASSERT_TRUE(automation->tap(tabs()->homeBtn->btn.get()));
    automation->advance(1);
    auto gone = data->getProductByProductId(hiddenProduct);
    // Takes the product out of the counts while its row and its link stay in the store.
    gone->product_publish = 0;
    auto added = std::make_shared<vantorel_product_Entity>();
    // The id must be free in the demo client: if it were taken, the save would change an existing
    // product and the count would not rise.
    added->product_id = 990001;
    added->product_sku = std::string("NEW-1");
    added->product_name = std::string("Newly synced lamp");
    added->product_publish = 1;
    // Both products go in one batch, and before the link, which refers to the new product's id.
    ASSERT_TRUE(data->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{gone, added}));
    auto link = std::make_shared<vantorel_product_category_xref_Entity>();
    link->category_id = newLeaf;
    link->product_id = added->product_id;
    ASSERT_TRUE(data->saveToDatabasePxrefC(RecordList<vantorel_product_category_xref_Entity>{link}));
    ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES"; // as the sync engine leaves it

    std::vector<int> expected;
    // A drawn count reads "(12)": substr(1) drops the opening bracket and stoi stops at the
    // closing one, which gives 12.
    for (const auto& text : before) expected.push_back(std::stoi(text.substr(1)));
    // Indices here are row numbers with "ALL" at 0. The "ALL" count keeps its value, as one
    // product goes and one comes.
    expected[std::size_t(hiddenRow)] -= 1;
    expected[std::size_t(newRow)] += 1;
    // Looks at each row in three ways: the label's text, whether that text is in the picture, and
    // whether its pixels differ from the first picture in just the two changed rows. The last two
    // catch a label that has the new text while the old drawing is still on screen.
    auto expectDrawn = [&](const std::string& name) {
        gfx::Image picture = shot(name);
        for (std::size_t row = 0; row < expected.size(); ++row) {
            SCOPED_TRACE(row);
            auto* cell = categoryRow(int(row));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->lbcount->text(), "(" + std::to_string(expected[row]) + ")");
            EXPECT_TRUE(testsupport::textIsDrawn(picture, cell->lbcount.get()));
            // Converted with a null view to window coordinates, because the rectangle is used to
            // cut the same area out of two pictures of the whole window.
            const gfx::Rect box = cell->lbcount->convertRectToView(cell->lbcount->bounds(), nullptr);
            const bool same = bool(testsupport::samePicture(pictureBefore.croppedToPixels(box), picture.croppedToPixels(box)));
            EXPECT_EQ(same, row != std::size_t(hiddenRow) && row != std::size_t(newRow));
        }
    };
    ASSERT_TRUE(automation->tap(tabs()->catalogBtn->btn.get()));
    // Only pending work is run and the clock is not advanced, so the first drawing after the
    // return must already have the new counts.
    automation->runPending();
    expectDrawn("catalog_counts_after.png");

    // Later turns of the loop, a drill-down and the way back keep the new counts.
    automation->advance(2);
    expectDrawn("catalog_counts_later.png");
    // Row newRow shows dataArray[newRow - 1]. The id is read now, as a drill-down replaces
    // dataArray.
    const int newTop = panel->dataArray[std::size_t(newRow - 1)]->category_id;
    // The leaf that got the new product may itself be a top-level category. There is then nothing
    // to drill into, and the last check looks at an unchanged screen.
    if (!data->getCategoryWithParentCategoryid(newTop).empty()) {
        ASSERT_TRUE(automation->tap(categoryRow(newRow)));
        automation->advance(1);
        // Inside a category row 0 stands for that category, so it must show the count its own row
        // had one level up.
        EXPECT_EQ(categoryRow(0)->lbcount->text(), "(" + std::to_string(expected[std::size_t(newRow)]) + ")");
        ASSERT_TRUE(automation->tap(panel->btnback.get()));
        automation->advance(1);
    }
    expectDrawn("catalog_counts_back.png");
}

TEST_F(CatalogTab, TagModeListsTheTagsAndShowsATagsProducts) {
    openCatalog();
    ASSERT_TRUE(automation->tap(panel->switchButton->rightButton.get()));
    automation->advance(1);
    // State 1 is tag mode and 0 is category mode. The getter is static, so the state belongs to
    // the class and not to this panel.
    EXPECT_EQ(MasterViewController::getCurrentState(), 1);
    EXPECT_FALSE(panel->_TagsLeftView->isHidden());
    const auto& names = panel->_TagsLeftView->sortedNames();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // The first tag is chosen at once.
    EXPECT_EQ(catalog->lblTitle->text(), names.front());
    // at() throws if the listed name has no entry, so the test also fails when the list of names
    // and the dictionary disagree.
    const auto& tag = panel->_TagsLeftView->sortDict().at(names.front());
    EXPECT_EQ(grid->productArray.size(), tag->products.size());
    shot("catalog_tags.png");

    ASSERT_TRUE(automation->tap(panel->switchButton->leftButton.get()));
    automation->advance(1);
    EXPECT_EQ(MasterViewController::getCurrentState(), 0);
}

TEST_F(CatalogTab, BackInCategoryModeTheGridShowsWhatThePanelSelected) {
    openCatalog();
    const std::size_t all = grid->productArray.size();
    // The second round starts from what the first switch back left behind, which a single round
    // would not try.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(automation->tap(panel->switchButton->rightButton.get()));
        automation->advance(1);
        // The grid must have shrunk here, or the check for every product after the switch back
        // would prove nothing. This needs a first tag that does not cover the whole catalogue.
        ASSERT_LT(grid->productArray.size(), all) << "a tag's products";
        ASSERT_TRUE(automation->tap(panel->switchButton->leftButton.get()));
        automation->advance(1);
        ASSERT_NE(categoryRow(0), nullptr);
        EXPECT_EQ(categoryRow(0)->lbcount->text(), "(" + std::to_string(all) + ")");
        EXPECT_EQ(grid->productArray.size(), all) << "the \"All\" row is selected: every product";
        EXPECT_EQ(catalog->lblTitle->text(), Language::text("CATALOG_"));
    }
    // A tap on "All" after a leaf of the top level (the uncategorised row) shows every product again.
    ASSERT_TRUE(automation->tap(categoryRow(int(panel->dataArray.size()))));
    automation->advance(1);
    // Shows that the leaf took effect. Without it the final check would pass even if the tap on
    // "All" did nothing.
    ASSERT_LT(grid->productArray.size(), all);
    ASSERT_TRUE(automation->tap(categoryRow(0)));
    automation->advance(1);
    EXPECT_EQ(grid->productArray.size(), all);
}

TEST_F(CatalogTab, ASearchHitOpenedInTagModeGetsTheCurrentTagTag) {
    openCatalog();
    ASSERT_TRUE(automation->tap(panel->switchButton->rightButton.get()));
    automation->advance(1);
    ASSERT_EQ(MasterViewController::getCurrentState(), 1);
    const std::string sku = grid->productArray.at(0)->product_sku.value_or("");
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), sku));
    automation->advance(0.5);
    // serchController is the popover; the list of hits is the controller inside it.
    auto* results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(automation->tap(results->tableView()->cellForRowAtIndexPath({0, 0})));
    automation->advance(1);
    ASSERT_EQ(detailRequests.size(), 1u);
    // The request carries the translated word for "TAG", not the name of the tag chosen in the
    // panel.
    EXPECT_EQ(detailRequests[0].currentTag, std::optional<std::string>(Language::text("TAG")));
    // The tags are looked up for the product that is first in the hits, so the check holds even if
    // the typed SKU matched another product ahead of the one it was taken from.
    EXPECT_EQ(detailRequests[0].tagNames,
              DataAccessManager::sharedDataModel()->getAllTagsByProductID(results->searchProductArray()[0]->product_id));
}

TEST_F(CatalogTab, TheSortButtonSortsByNameSkuAndPrice) {
    openCatalog();
    auto data = DataAccessManager::sharedDataModel();
    // "BYNAME" stands last because the grid opens sorted by name: tried first, it would pass
    // without any sorting. index is the value sortType must take.
    const struct {
        const char* key;
        int index;
    } orders[] = {{"BYSKU", 1}, {"BYPRICE", 2}, {"BYNAME", 0}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.key);
        ASSERT_TRUE(automation->tap(catalog->orderingController->orderingButton.get()));
        automation->advance(0.5);
        ASSERT_TRUE(automation->tap(automation->viewWithText(Language::text(o.key))));
        automation->advance(0.5);
        EXPECT_EQ(grid->sortType, o.index);
        // Sorts a copy of the grid's list with the same function and expects the order to stay as
        // it is. This shows that the chosen rule was applied, not that the rule itself orders
        // correctly.
        auto expected = grid->productArray;
        DetailViewController::sortProducts(expected, o.index, *data);
        EXPECT_EQ(gridIds(), [&] {
            std::vector<int> ids;
            for (const auto& p : expected) ids.push_back(p->product_id);
            return ids;
        }());
    }
}

// The tiles of a grid sorted by price draw the prices it was sorted by: price
// records changed in the store since (as a sync leaves them) reach neither a
// tile drawn again nor the order of the tiles.
TEST_F(CatalogTab, TilesSortedByPriceDrawThePricesTheyWereSortedBy) {
    openCatalog();
    // 2 is the sort by price. It is set directly, as the way through the menu is covered by the
    // test before.
    grid->sortproduct(2);
    automation->runPending();
    auto data = DataAccessManager::sharedDataModel();
    constexpr int kTiles = 3;
    ASSERT_GE(grid->productArray.size(), std::size_t(kTiles));
    std::vector<std::string> sortedBy;
    for (int i = 0; i < kTiles; ++i) {
        // Read before this round changes the product's record, so it is still the price the grid
        // was sorted by.
        auto price = data->getPriceEntityByProductId(grid->productArray[std::size_t(i)]->product_id);
        ASSERT_NE(price, nullptr);
        ASSERT_NE(tile(i), nullptr);
        EXPECT_EQ(tile(i)->priceContentLabel->text(), price->strPrice()) << i;
        sortedBy.push_back(price->strPrice());
        // The cheapest become the dearest in the store.
        auto changed = std::make_shared<vantorel_product_price_Entity>(*price);
        // The first three tiles get 300000, 200000 and 100000, so sorting again by the stored
        // prices would turn their order round as well as change the texts.
        changed->price = 100000.0 * (kTiles - i);
        ASSERT_TRUE(data->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{changed}));
    }
    // Makes the grid fill its tiles again. Without this the old prices could stand merely because
    // nothing had been redrawn.
    grid->productShowView->reloadData();
    for (int i = 0; i < kTiles; ++i) {
        ASSERT_NE(tile(i), nullptr);
        EXPECT_EQ(tile(i)->priceContentLabel->text(), sortedBy[std::size_t(i)]) << i;
    }
    shot("catalog_sorted_by_price.png");
}

TEST_F(CatalogTab, SearchAsYouTypeListsHitsAndOpensOne) {
    openCatalog();
    auto product = grid->productArray.at(0);
    const std::string sku = product->product_sku.value_or("");
    ASSERT_FALSE(sku.empty());
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), sku));
    automation->advance(0.5);
    ASSERT_TRUE(catalog->serchController && catalog->serchController->isPopoverVisible());
    EXPECT_EQ(catalog->serchController->popoverContentSize(), (gfx::Size{320, 480}));
    auto* results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    ASSERT_FALSE(results->searchProductArray().empty());
    shot("catalog_search.png");

    auto* row = results->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(automation->tap(row));
    automation->advance(1);
    ASSERT_EQ(detailRequests.size(), 1u);
    // tag is the position of the tapped row, counted from 0, and productCount is the length of the
    // list of hits, not of the grid.
    EXPECT_EQ(detailRequests[0].tag, 0);
    EXPECT_EQ(detailRequests[0].productCount, int(results->searchProductArray().size()));
    // While the detail screen shows, the back button takes the place of the search field; going
    // back swaps them again.
    EXPECT_TRUE(catalog->searchBar->isHidden());
    EXPECT_FALSE(catalog->btnBack->isHidden());
    ASSERT_TRUE(automation->tap(catalog->btnBack.get()));
    automation->advance(1);
    EXPECT_FALSE(catalog->searchBar->isHidden());

    // Nothing found: one "NORESULT" row; a field cleared as a person does lists every product.
    catalog->searchBar->setText("");
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), "zz no such product zz"));
    automation->advance(0.5);
    // Asked for again, since a hit was opened and closed in between and the earlier popover may be
    // gone.
    results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(automation->viewWithText(Language::text("NORESULT")));
    // Selects the text and deletes it with keys, so that the empty text reaches the search as an
    // edit in the field.
    automation->pressKey("ctrl+a");
    automation->pressBackspace();
    automation->advance(0.5);
    EXPECT_EQ(catalog->searchBar->text(), "");
    ASSERT_TRUE(catalog->serchController && catalog->serchController->isPopoverVisible());
    results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    // An empty text filters nothing, so the hits are the whole catalogue.
    EXPECT_EQ(results->searchProductArray().size(), DataAccessManager::sharedDataModel()->getAllProducts().size());
}

// Typing on while the results show reloads the one list in its popover; the
// rows' thumbnails are read once, and a row shown again has its thumbnail at once.
TEST_F(CatalogTab, TypingOnReloadsTheOneResultListAndThumbnailsComeOnce) {
    openCatalog();
    const std::string name = grid->productArray.at(0)->product_name.value_or("");
    // The first letter and then two more are typed. substr counts bytes, so this also expects the
    // name to start with single-byte characters.
    ASSERT_GE(name.size(), 3u);
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), name.substr(0, 1)));
    automation->advance(0.5);
    ASSERT_TRUE(catalog->serchController && catalog->serchController->isPopoverVisible());
    // The addresses of the popover and its controller are kept to be compared after more typing:
    // equal pointers show that both were used again and not rebuilt.
    auto* popover = catalog->serchController.get();
    auto* results = dynamic_cast<UISearchController*>(popover->contentViewController());
    ASSERT_NE(results, nullptr);
    const std::size_t broad = results->searchProductArray().size();
    // With a single hit the longer text could not give a shorter list.
    ASSERT_GT(broad, 1u);
    // A thumbnail is a subview that productImage gets once the picture has been read. Null
    // therefore means either that the row has no cell or that its picture has not come yet.
    auto thumbnailOf = [&](int row) -> ui::View* {
        auto* cell = dynamic_cast<SearchProductCell*>(results->tableView()->cellForRowAtIndexPath({0, row}));
        if (!cell || cell->productImage->subviews().empty()) return nullptr;
        return cell->productImage->subviews().front().get();
    };
    // The thumbnails are read on a worker: on a busy machine that can take a while.
    ASSERT_TRUE(waitReal([&] { return thumbnailOf(0) != nullptr; }, 20)) << "the first row's thumbnail never came";
    const gfx::Image before = shot("catalog_search_one_letter.png");
    gfx::Rect thumb = thumbnailOf(0)->convertRectToView(thumbnailOf(0)->bounds(), nullptr);
    EXPECT_GT(testsupport::pixelsUnlike(before, thumb, gfx::Color::whiteColor()), 200) << "no thumbnail drawn";

    // Adds to the letter already in the field: for a name such as "Lamp" the field goes from "L"
    // to "Lam".
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), name.substr(1, 2)));
    automation->advance(0.5);
    EXPECT_EQ(catalog->serchController.get(), popover) << "a new popover for a keystroke";
    EXPECT_EQ(popover->contentViewController(), results);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(catalog->searchResults.get(), results) << "the list the catalogue opens a hit from";
    // Depends on the demo data: at least one hit for the first letter must not match all three.
    EXPECT_LT(results->searchProductArray().size(), broad);
    EXPECT_EQ(results->tableView()->numberOfRowsInSection(0), int(results->searchProductArray().size()));
    EXPECT_EQ(results->tableView()->contentOffset().y, 0);
    shot("catalog_search_three_letters.png");

    // Back to the first letter: rows already seen show their pictures before
    // the main loop turns again.
    catalog->searchBar->setText(name.substr(0, 1));
    // textDidChange is called directly and the clock is not advanced before the checks. A picture
    // found in row 0 must then be one that was kept, as a new read could not have been delivered
    // yet.
    catalog->textDidChange(catalog->searchBar.get(), name.substr(0, 1));
    // Lays the table out now, so that its cells exist before the loop turns.
    results->tableView()->layoutIfNeeded();
    EXPECT_EQ(results->searchProductArray().size(), broad);
    EXPECT_NE(thumbnailOf(0), nullptr) << "a kept thumbnail was read again";
    catalog->serchController->dismissPopoverAnimated(false);
}

// The result rows draw the prices and pictures read for the list they belong
// to: records a sync changed since reach no row scrolled away and back.
TEST_F(CatalogTab, SearchResultRowsKeepThePricesAndPicturesTheirListShowedWith) {
    openCatalog();
    auto data = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(automation->type(catalog->searchBar->textField(), "QL-"));
    automation->advance(0.5);
    ASSERT_TRUE(catalog->serchController && catalog->serchController->isPopoverVisible());
    auto* results = dynamic_cast<UISearchController*>(catalog->serchController->contentViewController());
    ASSERT_NE(results, nullptr);
    ui::TableView* table = results->tableView();
    constexpr int kRows = 4;
    // More than 12 hits, so that scrolling to the end takes the first four rows out of the
    // popover. Only rows that left it have to be filled again on the way back.
    ASSERT_GT(results->searchProductArray().size(), std::size_t(3 * kRows)) << "a list longer than its popover";
    auto row = [&](int i) { return dynamic_cast<SearchProductCell*>(table->cellForRowAtIndexPath({0, i})); };
    // Also false while a row has no cell, so the same wait serves after the list has been scrolled
    // back.
    auto thumbnailsShown = [&] {
        for (int i = 0; i < kRows; ++i)
            if (!row(i) || row(i)->productImage->subviews().empty()) return false;
        return true;
    };
    // The thumbnails are read on a worker: on a busy machine that can take a while.
    ASSERT_TRUE(waitReal(thumbnailsShown, 20)) << "the first rows' thumbnails never came";
    std::vector<std::string> listed;
    gfx::Rect rows;
    int changed = 0;
    for (int i = 0; i < kRows; ++i) {
        listed.push_back(row(i)->productPrice->text());
        gfx::Rect r = row(i)->convertRectToView(row(i)->bounds(), nullptr);
        // Picture, name, price and SKU; not the disclosure mark at the right.
        r = {r.x(), r.y(), 280, r.height()};
        // Grows to the box round the first four rows. The first rectangle is taken as it is, so
        // that the default one plays no part in the result.
        rows = i == 0 ? r : rows.unionWith(r);
        // The store changes after the row's price was noted and before the first picture is taken.
        // Both pictures must show the old values although the store already has the new ones.
        if (testsupport::changePriceAndPicture(*data, row(i)->productId)) ++changed;
    }
    // One of the four rows may have no price or picture to change; three changed rows are enough
    // for the test to mean something.
    ASSERT_GE(changed, kRows - 1) << "rows whose price and picture the store can change";
    const gfx::Image before = shot("catalog_search_listed.png");

    // To the last row and back, as a finger does.
    const gfx::Point middle = automation->centerOf(table);
    const gfx::Point top{middle.x, middle.y - 150}, bottom{middle.x, middle.y + 150};
    // The largest offset the table can reach: content 2000 high in a table 480 high would end at
    // 1520.
    const double end = table->contentSize().height - table->bounds().height();
    // The limit of 60 drags makes a table that does not scroll fail at the check below and not
    // loop for ever. Each drag covers 300 points, and the second that follows lets the movement
    // come to rest.
    for (int i = 0; i < 60 && table->contentOffset().y < end; ++i) {
        automation->drag(bottom, top);
        automation->advance(1);
    }
    ASSERT_DOUBLE_EQ(table->contentOffset().y, end);
    // If the first row still had its cell it would never be filled again, and the comparison at
    // the end would show nothing.
    ASSERT_EQ(row(0), nullptr) << "the first rows left the popover";
    for (int i = 0; i < 60 && table->contentOffset().y > 0; ++i) {
        automation->drag(top, bottom);
        automation->advance(1);
    }
    ASSERT_DOUBLE_EQ(table->contentOffset().y, 0);
    ASSERT_TRUE(waitReal(thumbnailsShown, 20)) << "the first rows' thumbnails never came back";
    // Finishes the reads still under way and lets the loop deliver them, so that a picture read
    // late from the changed store would appear in the second screenshot.
    ImageLoadQueueManager::sharedInstance().waitForReads();
    automation->advance(2);
    const gfx::Image after = shot("catalog_search_scrolled_back.png");
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i)->productPrice->text(), listed[std::size_t(i)]);
    }
    EXPECT_EQ(testsupport::pixelsChanged(before, after, rows), 0) << "the rows look as they did";
    catalog->serchController->dismissPopoverAnimated(false);
}

TEST_F(CatalogTab, ATappedThumbnailOpensTheDetailScreenWithTheGridList) {
    openCatalog();
    auto* third = tile(2);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(automation->tap(third->bgImageView.get()));
    automation->advance(1);
    ASSERT_EQ(detailRequests.size(), 1u);
    // tag counts from 0 while the title counts from 1: the tile at index 2 is titled "( 3 / n )".
    EXPECT_EQ(detailRequests[0].tag, 2);
    EXPECT_EQ(detailRequests[0].productCount, int(grid->productArray.size()));
    EXPECT_EQ(catalog->lblTitle->text(), grid->productArray[2]->product_name.value_or("") + "  ( 3 / " +
                                             std::to_string(grid->productArray.size()) + " )");
    // The grid and the detail screen on top of it; Back leaves the grid alone.
    EXPECT_EQ(catalog->detailController->viewControllers().size(), 2u);
    EXPECT_EQ(catalog->masterController->view()->frame().x(), -244); // panel hidden, choice kept
    // The flag follows the menu button and the swipe, not the sliding away for a detail screen. It
    // is still false here, and after Back the panel stands at 0 again.
    EXPECT_FALSE(catalog->isMasterViewHiddened);
    ASSERT_TRUE(automation->tap(catalog->btnBack.get()));
    automation->advance(1);
    EXPECT_EQ(catalog->detailController->viewControllers().size(), 1u);
    EXPECT_EQ(catalog->masterController->view()->frame().x(), 0);
}

TEST_F(CatalogTab, TheMenuButtonHidesAndShowsThePanel) {
    openCatalog();
    ASSERT_TRUE(automation->tap(catalog->btnMenu.get()));
    automation->advance(1);
    EXPECT_TRUE(catalog->isMasterViewHiddened);
    EXPECT_EQ(catalog->masterController->view()->frame().x(), -244);
    EXPECT_EQ(grid->productShowView->frame().width(), 1024);
    // Without the panel the grid has the whole width of 1024 and room for a fifth column; with the
    // panel back it has four.
    EXPECT_EQ(grid->productShowView->numberOfColumns(), 5);
    shot("catalog_panel_hidden.png");
    ASSERT_TRUE(automation->tap(catalog->btnMenu.get()));
    automation->advance(1);
    EXPECT_FALSE(catalog->isMasterViewHiddened);
    EXPECT_EQ(grid->productShowView->numberOfColumns(), 4);
}

TEST_F(CatalogTab, AProductWithChoicesGoesThroughTheDialogAndCountsOnTheBadge) {
    openCatalog();
    const int id = productNeedingChoice(true);
    ASSERT_NE(id, 0) << "the demo client has a product with attribute choices";
    auto* cell = tile(indexOf(id));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(automation->tap(cell->addOrderBtn.get()));
    automation->advance(0.5);
    auto& popover = grid->orderAdding.addToOrderPopController;
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    auto* dialog = dynamic_cast<AddToOrderController*>(popover->contentViewController());
    ASSERT_NE(dialog, nullptr);
    shot("catalog_add_dialog.png");

    // OK with a choice missing: the toast, nothing added.
    ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
    automation->advance(0.5);
    // The refused OK must leave the order empty, so that the single item counted at the end comes
    // from the second OK.
    EXPECT_EQ(QuoteOrderStore::sharedQuoteOrderStore()->getCurrentQuoteOrderItemsCount(), 0);
    // Choose every open attribute from its list, then a quantity of 3.
    for (int i = dialog->attributeView->firstMissingChoice(); i >= 0; i = dialog->attributeView->firstMissingChoice()) {
        // Each round opens the list of the first attribute still without a choice and takes its
        // first option. The loop ends when firstMissingChoice() turns negative, which means that
        // none is missing.
        ASSERT_TRUE(automation->tap(dialog->attributeView->buttonAt(i)));
        automation->advance(0.5);
        ASSERT_TRUE(dialog->attributeView->showList());
        auto* list = dialog->attributeView->attributeListView();
        ASSERT_NE(list->cellForRowAtIndexPath({0, 0}), nullptr);
        // The open list shows its options, whole, over the popover's edge if need be.
        EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, list));
        automation->screenshot().writePNG(home + "/catalog_add_dialog_list.png");
        testsupport::keepScreenshot(home + "/catalog_add_dialog_list.png");
        // One picture serves all the rows, as nothing moves while they are checked. At most three
        // options are examined, and a shorter list is examined whole.
        const gfx::Image open = automation->screenshot();
        for (int row = 0; row < list->numberOfRowsInSection(0) && row < 3; ++row) {
            ASSERT_NE(list->cellForRowAtIndexPath({0, row}), nullptr);
            EXPECT_TRUE(testsupport::textIsDrawn(open, list->cellForRowAtIndexPath({0, row})->textLabel())) << row;
        }
        ASSERT_TRUE(automation->tap(list->cellForRowAtIndexPath({0, 0})));
        automation->advance(0.5);
    }
    // The quantity starts at 1, so two taps on plus make 3.
    ASSERT_TRUE(automation->tap(dialog->addBtn.get()));
    ASSERT_TRUE(automation->tap(dialog->addBtn.get()));
    EXPECT_EQ(dialog->countTextField->text(), "3");
    ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
    automation->advance(1);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    ASSERT_EQ(store->getCurrentQuoteOrderItemsCount(), 1);
    EXPECT_EQ(store->curQuoteOrder()->items[0]->quantity, 3);
    EXPECT_FALSE(store->curQuoteOrder()->items[0]->attributes.value_or("").empty());
    // The badge counts the order's items and not the pieces: one item with a quantity of 3 shows
    // "1".
    EXPECT_EQ(orderBadge(), "1");
    // After a successful add the popover's pointer is empty; the popover is not merely hidden.
    EXPECT_FALSE(grid->orderAdding.addToOrderPopController);
}

TEST_F(CatalogTab, TheCurrencyQuestionDropsOrSavesTheOrderBeforeTheAdd) {
    openCatalog();
    // A product without choices goes into the order at once, so no dialog comes between the tap
    // and the currency question.
    const int id = productNeedingChoice(false);
    ASSERT_NE(id, 0);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    auto data = DataAccessManager::sharedDataModel();
    const int ordersBefore = int(data->fetchQuoteOrders(0, std::nullopt).size());
    for (int answer : {0, 1}) { // "DONTSAVE", then "SAVE"
        SCOPED_TRACE(answer);
        ASSERT_TRUE(automation->tap(tile(indexOf(id))->addOrderBtn.get()));
        automation->advance(1);
        ASSERT_EQ(store->getCurrentQuoteOrderItemsCount(), 1);
        auto first = store->curQuoteOrder();
        // The currency is changed in the order and not in the product, so adding the very same
        // product again is enough to raise the question.
        first->items[0]->currency = std::string("EUR"); // an order in another currency
        ASSERT_TRUE(automation->tap(tile(indexOf(id))->addOrderBtn.get()));
        automation->advance(0.5);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->tag(), AddProductToOrder::kCurrencyAlertTag);
        EXPECT_EQ(alert()->message(), Language::text("NOTTHESAMEMONEYCY"));
        answerAlert(answer);
        automation->advance(1);
        ASSERT_NE(store->curQuoteOrder(), first); // the product went into a new order
        EXPECT_EQ(store->getCurrentQuoteOrderItemsCount(), 1);
        // answer is the index of the alert's button and also the number of orders the store should
        // gain: 0 drops the old order, 1 saves it.
        EXPECT_EQ(int(data->fetchQuoteOrders(0, std::nullopt).size()), ordersBefore + answer);
        // The next round must begin without a current order, since it expects its first add to
        // give exactly one item.
        store->removeCurrentQuoteOrder();
    }
}

TEST_F(CatalogTab, ATagFromADetailScreenOfAnotherTabLeavesTheCatalogueAlone) {
    openCatalog();
    auto* third = tile(2);
    ASSERT_TRUE(automation->tap(third->bgImageView.get()));
    automation->advance(1);
    auto& center = fnd::NotificationCenter::defaultCenter();
    ui::ViewController elsewhere; // a detail screen on the inventory tab or in the quote editor
    // The second argument names the sender. The catalogue is expected to act only when that is the
    // top controller of its own detail stack, which this one is not.
    center.post(CatalogNotifications::kDetailOnClickTagListener, &elsewhere, std::string("Green"));
    automation->advance(1);
    // Still the grid and the detail screen opened above, so the foreign tag closed nothing.
    EXPECT_EQ(catalog->detailController->viewControllers().size(), 2u);
    // Nor does its tag tap switch the catalogue's panel to tag mode.
    center.post(CatalogNotifications::kChangeMasterViewState, &elsewhere);
    automation->advance(1);
    EXPECT_EQ(MasterViewController::getCurrentState(), 0);

    // From the catalogue's own detail screen the tag is shown in the catalogue.
    const void* own = catalog->detailController->topViewController();
    // The sender is read while the detail screen is still on top. The notification then takes the
    // stack back to the grid, under the tag's name.
    center.post(CatalogNotifications::kDetailOnClickTagListener, own, std::string("Green"));
    automation->advance(1);
    EXPECT_EQ(catalog->detailController->viewControllers().size(), 1u);
    EXPECT_EQ(catalog->lblTitle->text(), "Green");
}

TEST_F(CatalogTab, ASwipeOverTheGridHidesAndShowsThePanel) {
    openCatalog();
    const gfx::Point start{700, 400};
    // Covers 140 points to the left; the second drag covers as many to the right and starts over
    // the grid as well.
    automation->drag(start, {560, 400}, 8, 0.2); // leftward
    automation->advance(1);
    EXPECT_TRUE(catalog->isMasterViewHiddened);
    automation->drag({400, 400}, {540, 400}, 8, 0.2); // rightward
    automation->advance(1);
    EXPECT_FALSE(catalog->isMasterViewHiddened);
    // The distance must be back at 0 after the gesture, so that the next swipe does not start with
    // what this one had gathered.
    EXPECT_EQ(grid->panDistance, 0);
}

TEST_F(CatalogTab, ThePanelDrillsIntoACategoryAndClimbsBack) {
    openCatalog();
    auto data = DataAccessManager::sharedDataModel();
    int row = 0;
    for (std::size_t i = 0; i < panel->dataArray.size(); ++i) {
        // The loop has no break, so the last category with sub-categories is the one used. The + 1
        // makes room for the "ALL" row, and row stays 0 if there is none.
        if (!data->getCategoryWithParentCategoryid(panel->dataArray[i]->category_id).empty()) row = int(i) + 1;
    }
    ASSERT_GT(row, 0) << "the demo client has a category with sub-categories";
    // Held before the tap, which replaces dataArray with the sub-categories.
    auto parent = panel->dataArray[std::size_t(row - 1)];
    ASSERT_TRUE(automation->tap(categoryRow(row)));
    automation->advance(1);
    EXPECT_EQ(panel->cid, parent->category_id);
    EXPECT_FALSE(panel->btnback->isHidden());
    EXPECT_EQ(panel->lbcategory->text(), parent->category_name.value_or(""));
    EXPECT_EQ(panel->dataArray.size(), data->getCategoryWithParentCategoryid(parent->category_id).size());
    EXPECT_EQ(catalog->lblTitle->text(), parent->category_name.value_or(""));
    // Row 0 now stands for the opened category, so its count is that category's number and not the
    // catalogue's total.
    EXPECT_EQ(categoryRow(0)->lbcount->text(), "(" + std::to_string(parent->category_numberOfProducts) + ")");
    const std::size_t shownForParent = grid->productArray.size();

    ASSERT_TRUE(automation->tap(panel->btnback.get()));
    automation->advance(1);
    EXPECT_EQ(panel->cid, 0);
    EXPECT_TRUE(panel->btnback->isHidden());
    EXPECT_EQ(panel->lbcategory->text(), Language::text("CATEGORY"));
    EXPECT_EQ(grid->productArray.size(), data->getAllProducts().size());
    // A category can at most show as many products as the whole catalogue, and equal numbers are
    // allowed.
    EXPECT_LE(shownForParent, grid->productArray.size());
}

TEST_F(CatalogTab, TheDialogCapsTheQuantityAndKeepsItAtLeastOne) {
    openCatalog();
    const int id = productNeedingChoice(true);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(automation->tap(tile(indexOf(id))->addOrderBtn.get()));
    automation->advance(0.5);
    auto* dialog =
        dynamic_cast<AddToOrderController*>(grid->orderAdding.addToOrderPopController->contentViewController());
    ASSERT_NE(dialog, nullptr);
    // The choices are made first, because OK with one missing is refused before any quantity could
    // be judged.
    for (int i = dialog->attributeView->firstMissingChoice(); i >= 0; i = dialog->attributeView->firstMissingChoice()) {
        ASSERT_TRUE(automation->tap(dialog->attributeView->buttonAt(i)));
        automation->advance(0.5);
        ASSERT_TRUE(automation->tap(dialog->attributeView->attributeListView()->cellForRowAtIndexPath({0, 0})));
        automation->advance(0.5);
    }
    ASSERT_TRUE(automation->tap(dialog->deleteBtn.get()));
    EXPECT_EQ(dialog->countTextField->text(), "1"); // minus stops at 1

    // Texts that OK must refuse, with the message and what the field then holds. Above the maximum
    // the field is set to the maximum, 1000001 becoming 1000000; the other texts stay as they were
    // typed.
    const struct {
        const char* typed;
        const char* message;
        const char* fieldAfter;
    } refusals[] = {
        {"1000001", "ORDEROVERMAX", "1000000"},
        {"2.5", "PLEASEINPUTAPOSITIVENUMBER", "2.5"},
        {"0.50", "PLEASEINPUTAPOSITIVENUMBER", "0.50"},
        {"0", "PLEASEINPUTAPOSITIVENUMBER", "0"},
    };
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.typed);
        dialog->countTextField->setText(r.typed);
        ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
        automation->advance(0.5);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), Language::text(r.message));
        // The alert is closed before the field is read. The dialog stays open with its choices
        // made, so the same pointer serves the next round.
        answerAlert(0);
        EXPECT_EQ(dialog->countTextField->text(), r.fieldAfter);
        EXPECT_EQ(store->getCurrentQuoteOrderItemsCount(), 0);
    }
    // The capped quantity is taken on the second OK.
    dialog->countTextField->setText("1000000");
    ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
    automation->advance(1);
    ASSERT_EQ(store->getCurrentQuoteOrderItemsCount(), 1);
    // The maximum itself is a valid quantity; only a larger one is refused.
    EXPECT_EQ(store->curQuoteOrder()->items[0]->quantity, 1000000);
}

// The same screens in a real window on the X display.
TEST_F(CatalogTab, RunsInARealWindow) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    // Outside a fresh process the test hands itself over to one and returns, so the lines below
    // run only there.
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    openCatalog();
    RecordList<vantorel_product_Entity> expected;
    // Worked out before the tap, since tapping a category with sub-categories would replace
    // dataArray.
    DetailViewController::getAllproductsEntity(panel->dataArray.at(0)->category_id, expected,
                                               *DataAccessManager::sharedDataModel());
    host::SdlHost sdl(*app->window, "Vantorel");
    ASSERT_TRUE(sdl.open());
    // runFor keeps the window running for real time, while advance moves the test's own clock.
    // After the tap both are needed: first the change itself, then the time to show it in the
    // window.
    sdl.runFor(0.3);
    ASSERT_TRUE(automation->tap(categoryRow(1)));
    automation->advance(1);
    sdl.runFor(0.3);
    ASSERT_EQ(grid->productArray.size(), expected.size());
    // Read back from the window and not from the automation's screenshot, so it shows what reached
    // the display.
    const gfx::Image shown = sdl.readScreen();
    const std::string path = home + "/catalog_window.png";
    ASSERT_TRUE(shown.writePNG(path));
    testsupport::keepScreenshot(path);
    // The areas below are given in window points, so the picture must have one pixel for each
    // point of the 1024 wide window.
    ASSERT_EQ(shown.pixelWidth(), 1024);
    EXPECT_GT(pixelsUnlike(shown, {0, 120, 240, 400}, gfx::Color::whiteColor()), 20000); // the panel
    EXPECT_GT(pixelsUnlike(shown, {250, 200, 770, 60}, gfx::Color::whiteColor()), 200);  // tile texts
}

} // namespace
