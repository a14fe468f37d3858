// The image pager, compare, favourites, related products and the inventory tab
// on the demo client, driven through the window.
#include "DemoCatalogFixture.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/StoreChanges.h"

#include "Classes/Catalog/AddToOrderController.h"
#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/InventoryViewController.h"
#include "Classes/Catalog/ProductCompareController.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Catalog/ProductTileGridController.h"
#include "Classes/Catalog/RelatedProductViewcontroller.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"

#include <any>

namespace {

std::string L(const char* key) { return Language::text(key); }

// Counts the requests to close and leaves the screen where it is, so a test can go on examining
// the screen after it has asked to be dismissed.
struct CloseRecorder : PopControllerDelegate {
    void dismissPopController(bool) override { ++closes; }
    int closes = 0;
};

// Counts pixels that differ clearly from white inside a rect.
int inkIn(const gfx::Image& shot, gfx::Rect r) {
    // The count is of samples, not of pixels: every third pixel is read in both directions, so a
    // 100 x 100 rect yields at most 34 * 34 = 1156. White sums to 3 over its three channels, and a
    // sample counts when its channels average below 0.9, which passes over near-white backgrounds.
    int n = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); y += 3)
        for (int x = int(r.minX()); x < int(r.maxX()); x += 3) {
            gfx::Color p = shot.pixelAt(x, y);
            if (p.red + p.green + p.blue < 2.7) ++n;
        }
    return n;
}

// Gives each test one of two starting points: openDetail() puts a product's detail screen in a
// navigation controller, and present() shows a popup over an empty root. Both replace the window's
// root controller, so a later call takes the place of an earlier one. The fixture's members keep
// the controllers alive while the tests work with plain pointers to them.
class Popups : public DemoCatalog {
protected:
    // Waits in real time for background decodes and reads to come back.
    void waitFor(const std::function<bool()>& done) {
        // Gives up quietly after 200 turns of 10 ms, about two seconds. A caller that depends on
        // the condition has to check it again afterwards, as the inventory test does with its
        // thumbnail.
        for (int i = 0; i < 200 && !done(); ++i) fnd::RunLoop::main().runFor(0.01);
    }
    // Fills in what the detail screen needs to know of its place in a list before it enters the
    // window: the product and its id, the whole list, the position as tag, and the count. The
    // pager moves through the same list, so tag and productArray must agree. The index is used
    // unchecked and has to lie within the catalogue.
    ProductDetailController* openDetail(int index) {
        products = data->getAllProducts();
        detail = std::make_shared<ProductDetailController>();
        detail->setProductEntity(products[std::size_t(index)]);
        detail->setProductID(products[std::size_t(index)]->product_id);
        detail->productArray = products;
        detail->tag = index;
        detail->productCount = int(products.size());
        nav = std::make_shared<ui::NavigationController>(detail);
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        automation->runPending();
        return detail.get();
    }
    // The delegate is set before the screen appears, so that no request to close goes unheard.
    // Presentation is not animated, and the pending work is run before returning, so callers can
    // look at columns and tiles at once. The pointer returned owns nothing.
    template <class Screen> Screen* present(std::shared_ptr<Screen> screen) {
        root = std::make_shared<ui::ViewController>();
        window->setRootViewController(root);
        screen->setDelegate(&closer);
        root->presentViewController(screen, false);
        automation->runPending();
        return screen.get();
    }
    std::vector<std::shared_ptr<vantorel_product_Entity>> products;
    std::shared_ptr<ProductDetailController> detail;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::ViewController> root;
    CloseRecorder closer;
};

// The steps build on one another: the zoom has to be undone before the taps on the chrome, and the
// chrome has to be shown again at the end before the close button can be tapped.
TEST_F(Popups, PagerZoomsTogglesItsChromeAndChangesTheProductPastTheLastPage) {
    openDetail(0);
    ASSERT_TRUE(automation->tap(detail->productImageView.get()));
    settle(1);
    auto pager = detail->imageController;
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(detail->presentedViewController(), pager.get());
    // The drags further down rely on this count: one reaches the last page and the next goes past
    // it.
    ASSERT_EQ(pager->imageCount(), 2);
    // This is the first page of the first product, so there is nothing to the left, while a second
    // page waits on the right.
    EXPECT_TRUE(pager->btnLeft()->isHidden());
    EXPECT_FALSE(pager->btnRight()->isHidden());
    EXPECT_EQ(pager->rightTransition(), 1034);
    ASSERT_NE(pager->pageAt(0), nullptr);
    ASSERT_NE(pager->pageAt(1), nullptr) << "the neighbour is loaded";
    // A page's content mode moves away from Center once its picture has been put in, so this waits
    // for the neighbour's background load before the screenshot.
    waitFor([&] { return pager->pageAt(1)->imageView()->contentMode() != ui::ContentMode::Center; });
    gfx::Image shot = shoot("pager");
    EXPECT_GT(inkIn(shot, {100, 100, 800, 500}), 500) << "the picture is drawn";

    // Double tap zooms in at the point and back out; no chrome toggle meanwhile.
    ProductBigImageView* page = pager->pageAt(0);
    gfx::Point p = automation->centerOf(page);
    automation->tapAt(p);
    automation->tapAt(p);
    // Waiting a full second after the double tap gives a single tap that was wrongly kept time to
    // act, which would show up as a hidden title bar below.
    settle(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2);
    EXPECT_FALSE(pager->isTitlebarHidden());
    automation->tapAt(p);
    automation->advance(0.1);
    automation->tapAt(p);
    settle(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);

    // A single tap hides the chrome half a second later; another shows it where it was.
    gfx::Rect bar = pager->titlebar()->frame(), right = pager->btnRight()->frame();
    automation->tapAt(p);
    settle(1);
    EXPECT_TRUE(pager->isTitlebarHidden());
    // The title bar leaves upwards by its own height of 44, and the right button is mirrored about
    // the window's right edge at 1024: one standing at x 974 would go to 2048 - 974 = 1074, just
    // as far outside as it was inside.
    EXPECT_EQ(pager->titlebar()->frame().y(), -44);
    EXPECT_EQ(pager->btnRight()->frame().x(), 2048 - right.x());
    automation->tapAt(p);
    settle(1);
    EXPECT_FALSE(pager->isTitlebarHidden());
    EXPECT_EQ(pager->titlebar()->frame(), bar);
    EXPECT_EQ(pager->btnRight()->frame(), right);

    // To the last page, then past it: the next product.
    automation->drag({900, 400}, {300, 400});
    settle(1);
    EXPECT_EQ(pager->currentIndex(), 1);
    // The pager is already on the last page, so even this shorter pull of 300 points asks for the
    // next product. The longer wait covers the change of product as well as the scroll.
    automation->drag({900, 400}, {600, 400});
    settle(2);
    // The detail screen behind the pager moves along with it, so closing the pager lands on the
    // product last looked at. The new product starts at its first page, yet the left button shows,
    // because the previous product can now be reached that way.
    EXPECT_EQ(detail->tag, 1);
    EXPECT_EQ(detail->productID, products[1]->product_id);
    EXPECT_EQ(pager->productEntity, products[1]);
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_FALSE(pager->pageCurling());
    EXPECT_FALSE(pager->btnLeft()->isHidden());
    EXPECT_TRUE(pager->isTitlebarHidden()) << "dragging hides the chrome";

    // The drags have hidden the chrome, and the close button with it, so a tap brings it back
    // before the pager can be closed.
    automation->tapAt(automation->centerOf(pager->pageAt(0)));
    settle(1);
    ASSERT_FALSE(pager->isTitlebarHidden());
    ASSERT_TRUE(automation->tap(pager->btnClose()));
    settle(1);
    EXPECT_EQ(detail->presentedViewController(), nullptr);
}

TEST_F(Popups, ADragHidesThePagersTitleBarWhollyAndLeavesTheStatusBarAlone) {
    openDetail(0);
    // Taken from the detail screen before the pager opens, as the reference for the status bar:
    // the top 20 points must match it pixel for pixel once the title bar has gone.
    const gfx::Image before = automation->screenshot();
    ASSERT_TRUE(automation->tap(detail->productImageView.get()));
    settle(1);
    auto pager = detail->imageController;
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->imageCount(), 2);
    automation->drag({700, 400}, {400, 400});
    settle(1);
    ASSERT_TRUE(pager->isTitlebarHidden());
    const gfx::Image dragged = shoot("pager_dragged");
    // Nothing of the title bar, nor of its text, over the status bar.
    EXPECT_EQ(testsupport::pixelsChanged(before, dragged, {0, 0, 1024, 20}), 0);
    // Showing the chrome again brings the title bar back in place.
    automation->tapAt({512, 400});
    // Half a second passes before a single tap takes effect, because it might still become a
    // double tap. Checking straight after the tap would find the title bar still hidden.
    settle(1);
    EXPECT_FALSE(pager->isTitlebarHidden());
    EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, pager->btnClose()));
}

TEST_F(Popups, PagerInformationButtonTogglesTheOverlay) {
    openDetail(0);
    ASSERT_TRUE(automation->tap(detail->productImageView.get()));
    settle(1);
    auto pager = detail->imageController;
    ASSERT_TRUE(automation->tap(pager->btnProductInfo()));
    settle(1);
    EXPECT_TRUE(pager->btnProductInfo()->isSelected());
    ProductInfoView* info = pager->productInfoView();
    EXPECT_EQ(info->nameLabel()->text(), products[0]->product_name.value_or(""));
    EXPECT_EQ(info->discountPriceLabel()->text(), "¥1,480.00");
    // The price is right-aligned 15 points from the edge by measuring its text, and the discounted
    // price starts 135 points to the left of it. With a text 80 wide they would start at 1024 - 80
    // - 15 = 929 and 1024 - 80 - 150 = 794. The expected text must therefore be the product's real
    // price in the label's own font.
    double w = gfx::sizeWithFont("¥1,680.00", info->priceLabel()->font(), {10000, 20}).width;
    EXPECT_DOUBLE_EQ(info->priceLabel()->frame().x(), 1024 - w - 15);
    EXPECT_DOUBLE_EQ(info->discountPriceLabel()->frame().x(), 1024 - w - 150);
    // The overlay closes on a tap on itself, without the button being touched, so the button's
    // selected state has to be brought back in step.
    ASSERT_TRUE(automation->tap(info));
    settle(1);
    EXPECT_FALSE(pager->btnProductInfo()->isSelected()) << "closing from inside deselects the button";
}

TEST_F(Popups, CompareColumnsRemoveOpenAndAddToTheOrder) {
    // The order of saving is the order of the columns: 1001 becomes column 0, 1002 column 1 and
    // 1004 column 2. The steps below pick their products by those positions.
    for (int id : {1001, 1002, 1004}) {
        auto p = data->getProductByProductId(id);
        ASSERT_TRUE(data->saveToDatabaseCompare(id, p->product_sku, p->product_name));
    }
    auto compare = std::make_shared<ProductCompareController>();
    compare->setCompareProductsArray(data->getCompares());
    present(compare);
    ASSERT_EQ(compare->lblTittle()->text(), L("PRODUCTCOMPARISON"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(compare->columnAt(i), nullptr);
        EXPECT_EQ(compare->columnAt(i)->frame().x(), 180.0 * i);
        EXPECT_EQ(compare->columnAt(i)->tag(), 4000 + i);
        // The divider stands between columns, so the last one hides its own.
        EXPECT_EQ(compare->columnAt(i)->devideImageView->isHidden(), i == 2);
    }
    // Three columns take 3 * 180 = 540, less than the scroll view, so its width of 720 applies.
    EXPECT_EQ(compare->compareScrollView()->contentSize().width, 720);
    EXPECT_EQ(compare->columnAt(0)->SKULabel->text(), "QL-ZS-101");
    gfx::Image shot = shoot("compare");
    EXPECT_GT(inkIn(shot, {260, 80, 540, 400}), 500);

    // The one attribute of 1004 offers one option: added at once with it.
    ASSERT_TRUE(automation->tap(compare->columnAt(2)->addOrderBtn.get()));
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    ASSERT_NE(store->curQuoteOrder(), nullptr);
    // Nobody was asked for this value. The single option was taken by itself and written as name
    // and value joined by a colon.
    EXPECT_EQ(store->curQuoteOrder()->items.at(0)->attributes.value_or(""), "容量 Capacity:300ml");
    EXPECT_TRUE(toastShown(L("ADDTOORDERSUCCESS")));

    // 1001 needs a choice: the chooser opens in a 400 x 250 popover and its answer is added.
    settle();
    ASSERT_TRUE(automation->tap(compare->columnAt(0)->addOrderBtn.get()));
    settle(0.5);
    auto& popover = compare->ordering().addToOrderPopController;
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{400, 250}));
    auto* dialog = dynamic_cast<AddToOrderController*>(popover->contentViewController());
    ASSERT_NE(dialog, nullptr);
    // Each pass opens the first chooser still without an answer and takes its second option, then
    // asks again, until -1 says that none is left. Row 1 is always there, since a chooser is
    // reported as missing only when its list has several options. The loop relies on each tap
    // being recorded, or the same index would keep coming back.
    for (int i = dialog->attributeView->firstMissingChoice(); i >= 0; i = dialog->attributeView->firstMissingChoice()) {
        ASSERT_TRUE(automation->tap(dialog->attributeView->buttonAt(i)));
        settle(0.5);
        ui::TableView* list = dialog->attributeView->attributeListView();
        ASSERT_TRUE(dialog->attributeView->showList());
        ASSERT_NE(list->cellForRowAtIndexPath({0, 1}), nullptr);
        ASSERT_TRUE(automation->tap(list->cellForRowAtIndexPath({0, 1})));
    }
    ASSERT_TRUE(automation->tap(dialog->addToOrderBtn.get()));
    settle(1);
    ASSERT_EQ(store->curQuoteOrder()->items.size(), 2u);
    EXPECT_EQ(store->curQuoteOrder()->items[1]->product->product_id, 1001);
    // A comma in the text shows that at least two attributes were joined, so more than the first
    // answer reached the order.
    EXPECT_NE(store->curQuoteOrder()->items[1]->attributes.value_or("").find(","), std::string::npos);

    // Removing the middle column also deletes its stored record, and the column to its right
    // closes the gap: 1004 moves from index 2 to index 1 and takes over that place's x of 180 and
    // tag 4001.
    ASSERT_TRUE(automation->tap(compare->columnAt(1)->smallCloseBtn.get()));
    ASSERT_EQ(compare->compareProductsArray.size(), 2u);
    EXPECT_EQ(data->getCompares().size(), 2u);
    EXPECT_EQ(compare->columnAt(1)->frame().x(), 180);
    EXPECT_EQ(compare->columnAt(1)->tag(), 4001);
    EXPECT_EQ(compare->columnAt(1)->SKULabel->text(), "QL-ZS-104");

    // Tapping a column's SKU announces the chosen product by a notification that carries the
    // remaining list and a position in it. The observer captures this local vector by reference,
    // so it is removed before the first check that could leave the test early.
    std::vector<CatalogNotifications::CatalogLayout> heard;
    fnd::NotificationCenter::defaultCenter().addObserver(this, "setCatalogLayOut", [&](const fnd::Notification& n) {
        heard.push_back(std::any_cast<CatalogNotifications::CatalogLayout>(n.userInfo));
    });
    settle();
    ASSERT_TRUE(automation->tap(compare->columnAt(1)->SKULabel.get()));
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(closer.closes, 1);
    ASSERT_EQ(heard.size(), 1u);
    // The position refers to the list after the removal: index 1 of two products is 1004, which
    // stood at index 2 when the screen opened.
    EXPECT_EQ(heard[0].index, 1);
    ASSERT_EQ(heard[0].products.size(), 2u);
    EXPECT_EQ(heard[0].products[1]->product_id, 1004);
}

// The columns draw the prices and pictures read when the screen showed its
// list: records a sync changed since reach no column built again after a removal.
TEST_F(Popups, CompareColumnsKeepThePricesAndPicturesTheirListShowedWith) {
    // Products with both a price and a picture are needed, since a change to a missing one could
    // not show on the screen.
    const std::vector<int> ids = testsupport::productsWithPriceAndPicture(*data, 3);
    ASSERT_EQ(ids.size(), 3u);
    for (int id : ids) {
        auto p = data->getProductByProductId(id);
        ASSERT_TRUE(data->saveToDatabaseCompare(id, p->product_sku, p->product_name));
    }
    auto compare = std::make_shared<ProductCompareController>();
    compare->setCompareProductsArray(data->getCompares());
    present(compare);
    // The first two columns are noted and the third is the one removed, so the columns compared
    // keep their places and the two screenshots can be matched point for point.
    std::vector<std::string> listed;
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(compare->columnAt(i), nullptr);
        listed.push_back(compare->columnAt(i)->priceLabel->text());
    }
    const gfx::Image before = shoot("compare_listed");
    // The stored records change while the screen is open. From here on, a column that read the
    // database again would show another price or picture.
    for (const auto& record : compare->compareProductsArray)
        ASSERT_TRUE(testsupport::changePriceAndPicture(*data, record->product_id));

    ASSERT_NE(compare->columnAt(2), nullptr);
    ASSERT_TRUE(automation->tap(compare->columnAt(2)->smallCloseBtn.get()));
    ASSERT_EQ(compare->compareProductsArray.size(), 2u);
    const gfx::Image after = shoot("compare_after_removal");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(compare->columnAt(i), nullptr);
        EXPECT_EQ(compare->columnAt(i)->priceLabel->text(), listed[std::size_t(i)]);
        EXPECT_TRUE(testsupport::textIsDrawn(after, compare->columnAt(i)->priceLabel.get()));
    }
    // The first two columns look as they did, up to the divider the last one loses.
    EXPECT_EQ(testsupport::pixelsChanged(before, after, {260, 55, 355, 600}), 0);
}

// Three lists have to stay in step through the removals: the stored favourites, the controller's
// favArray and the tiles, whose tags are 3000 plus their index.
TEST_F(Popups, FavouritesGridFiveARowWithDeleteAndRemoveAll) {
    auto all = data->getAllProducts();
    // Six favourites fill the first row of five and start a second, so the wrap and the dividers
    // at a row's end are both covered.
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(data->saveToDatabaseFavorite(all[i]->product_id, all[i]->product_sku, all[i]->product_name));
    }
    struct Told : ProductFavoriteDelegate {
        void changeAddFavoriteButtonState() override { ++times; }
        int times = 0;
    } told;
    auto favourites = std::make_shared<ProductFavoriteController>();
    favourites->favArray = data->getFavorites();
    favourites->favDelegate = &told;
    present(favourites);
    EXPECT_EQ(favourites->lblTittle()->text(), L("FAVORITES"));
    ASSERT_NE(favourites->tileAt(5), nullptr);
    EXPECT_EQ(favourites->tileAt(5)->frame().origin, (gfx::Point{5, 215}));
    // The fifth tile ends its row and has no neighbour to be divided from. The sixth starts a new
    // row and keeps its divider even though nothing follows it.
    EXPECT_TRUE(favourites->tileAt(4)->devideImageView->isHidden());
    EXPECT_FALSE(favourites->tileAt(5)->devideImageView->isHidden());
    // Two rows need 2 * 215 = 430, which is less than the grid's height, so the content takes the
    // height of the grid, 713.
    EXPECT_EQ(favourites->gridView()->contentSize().height, 713);
    gfx::Image shot = shoot("favourites");
    EXPECT_GT(inkIn(shot, {20, 80, 1000, 200}), 500);

    // The product at index 3 is remembered, because it should slide into index 2 once the tile
    // there has been deleted.
    const int third = favourites->favArray[3]->product_id;
    ui::View* remove = nullptr;
    // The tile and its delete button both carry 3000 plus the index, so the tag alone would not
    // tell them apart. The search looks among the tile's subviews and asks for a button too.
    for (const auto& v : favourites->tileAt(2)->subviews())
        if (v->tag() == 3002 && dynamic_cast<ui::Button*>(v.get())) remove = v.get();
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(automation->tap(remove));
    ASSERT_EQ(favourites->favArray.size(), 5u);
    EXPECT_EQ(favourites->favArray[2]->product_id, third);
    EXPECT_EQ(favourites->tileAt(2)->tag(), 3002);
    EXPECT_EQ(told.times, 1);

    ASSERT_TRUE(automation->tap(favourites->removeAllBtn()));
    EXPECT_TRUE(favourites->favArray.empty());
    EXPECT_TRUE(data->getFavorites().empty());
    EXPECT_EQ(favourites->tileAt(0), nullptr);
    // Removing all five at once tells the delegate a single time, not once for each product, so
    // the total goes from 1 to 2.
    EXPECT_EQ(told.times, 2);
    EXPECT_EQ(closer.closes, 0) << "the screen stays open, empty";
}

// The tiles draw the prices and pictures read when the screen showed its list:
// records a sync changed since reach no tile laid out again after a removal.
TEST_F(Popups, FavouriteTilesKeepThePricesAndPicturesTheirListShowedWith) {
    // With six tiles the last one stands alone in the second row. Deleting it makes the grid lay
    // itself out again without moving any of the first five, so their pixels can be compared
    // directly.
    const std::vector<int> ids = testsupport::productsWithPriceAndPicture(*data, 6);
    ASSERT_EQ(ids.size(), 6u);
    for (int id : ids) {
        auto p = data->getProductByProductId(id);
        ASSERT_TRUE(data->saveToDatabaseFavorite(id, p->product_sku, p->product_name));
    }
    auto favourites = std::make_shared<ProductFavoriteController>();
    favourites->favArray = data->getFavorites();
    present(favourites);
    std::vector<std::string> listed;
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(favourites->tileAt(i), nullptr);
        listed.push_back(favourites->tileAt(i)->priceLabel->text());
    }
    const gfx::Image before = shoot("favourites_listed");
    for (const auto& favourite : favourites->favArray)
        ASSERT_TRUE(testsupport::changePriceAndPicture(*data, favourite->product_id));

    ui::View* remove = nullptr;
    for (const auto& v : favourites->tileAt(5)->subviews())
        if (v->tag() == 3005 && dynamic_cast<ui::Button*>(v.get())) remove = v.get();
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(automation->tap(remove));
    ASSERT_EQ(favourites->favArray.size(), 5u);
    const gfx::Image after = shoot("favourites_after_removal");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(favourites->tileAt(i), nullptr);
        EXPECT_EQ(favourites->tileAt(i)->priceLabel->text(), listed[std::size_t(i)]);
        EXPECT_TRUE(testsupport::textIsDrawn(after, favourites->tileAt(i)->priceLabel.get()));
    }
    // The first row of tiles, pictures and prices, looks as it did.
    EXPECT_EQ(testsupport::pixelsChanged(before, after, {15, 55, 1009, 215}), 0);
}

// The related products are pushed on the same navigation controller instead of being presented
// over it, so closing them has to bring the same detail screen back to the top. This needs a first
// product that has related ones, hence the early check.
TEST_F(Popups, RelatedProductsOpenAboveTheDetailAndCloseBackToIt) {
    openDetail(0);
    ASSERT_FALSE(detail->relatedProducts().empty());
    ASSERT_TRUE(automation->tap(detail->relatedBtn.get()));
    settle(1);
    auto* related = dynamic_cast<RelatedProductViewcontroller*>(nav->topViewController());
    ASSERT_NE(related, nullptr);
    EXPECT_EQ(related->lblTittle()->text(), L("RELATEDPRODUCTS"));
    // Related tiles count their tags from 3500, and their grid starts at x 10, where the
    // favourites use 3000 and 5.
    EXPECT_EQ(related->tileAt(0)->tag(), 3500);
    EXPECT_EQ(related->tileAt(0)->frame().x(), 10);
    EXPECT_EQ(related->relatedArray.size(), detail->relatedProducts().size());
    ASSERT_TRUE(automation->tap(related->btnClose()));
    settle(1);
    EXPECT_EQ(nav->topViewController(), detail.get());
}

TEST_F(Popups, RelatedTilesShowTheirCartAndKeepTheirDividersBetweenTiles) {
    openDetail(0);
    ASSERT_TRUE(automation->tap(detail->relatedBtn.get()));
    settle(1);
    auto* related = dynamic_cast<RelatedProductViewcontroller*>(nav->topViewController());
    ASSERT_NE(related, nullptr);
    ASSERT_GE(related->relatedArray.size(), 2u);
    shoot("related_tiles");
    // Tiles are 220 points wide but stand closer together than that: a 980 point grid steps by
    // 196, so neighbours overlap by 24. A cart button or divider near the right edge of one tile
    // could therefore be covered by the next, which is why these checks look at what is really
    // drawn and within reach.
    for (std::size_t i = 0; i < related->relatedArray.size(); ++i) {
        SCOPED_TRACE(i);
        PopupProductTile* tile = related->tileAt(int(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(testsupport::standsOut(*automation, tile->cartButton.get())) << "the cart button shows";
        EXPECT_TRUE(testsupport::withinReach(*automation, tile->cartButton.get()));
        EXPECT_TRUE(testsupport::textIsDrawn(automation->screenshot(), tile->nameLabel.get()));
        // A tile at the end of a row hides its divider, and the tile after it lies in the row
        // below, so comparing their x positions would mean nothing. The last tile has no successor
        // to ask for.
        if (i + 1 >= related->relatedArray.size() || tile->devideImageView->isHidden()) continue;
        const gfx::Rect divider = tile->devideImageView->drawnAreaInWindow(false);
        const gfx::Rect nextName = related->tileAt(int(i + 1))->nameLabel->drawnAreaInWindow(false);
        EXPECT_LE(divider.maxX(), nextName.minX()) << "the divider stands before the next tile's name";
        // The tile's own name is measured by the whole label and not just by its drawn text, so a
        // longer name would stay clear of the divider as well.
        EXPECT_LE(tile->nameLabel->convertRectToView(tile->nameLabel->bounds(), nullptr).maxX(), divider.minX())
            << "and after its own";
    }
}

TEST_F(Popups, InventoryListsEveryProductAndOpensOneFromItsPicture) {
    auto tab = std::make_shared<ui::NavigationController>(InventoryViewController::makeTabRoot());
    window->setRootViewController(tab);
    automation->runPending();
    auto* tabNav = tab.get();
    auto* inventory = dynamic_cast<InventoryViewController*>(tabNav->topViewController());
    ASSERT_NE(inventory, nullptr);
    EXPECT_TRUE(tabNav->isNavigationBarHidden());
    ASSERT_EQ(inventory->tblView()->numberOfRows(), 60);
    const char* keys[] = {"SKU", "IMAGE", "PRODUCTNAME", "DESCRIPTION", "QUANTITY"};
    // Each title starts at its column's left edge plus a small inset, written as a sum to keep the
    // two apart: the picture column begins at 105 and its title 5 points further in.
    const double x[] = {46, 105 + 5, 305 + 50, 505 + 5, 895 + 10};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(inventory->labelArray[std::size_t(k)]->text(), L(keys[k]));
        EXPECT_EQ(inventory->labelArray[std::size_t(k)]->frame().x(), x[k]);
    }
    EXPECT_EQ(inventory->tblView()->frame(), (gfx::Rect{0, 85, 1024, 748 - 66 - 85}));
    auto* sku = dynamic_cast<ui::Button*>(inventory->tblView()->cellAt({0, 0}, 0)->subviews().front().get());
    ASSERT_NE(sku, nullptr);
    EXPECT_EQ(sku->currentTitle(), "QL-ZS-101");
    auto* stock = dynamic_cast<ui::Label*>(inventory->tblView()->cellAt({0, 1}, 4)->subviews().front().get());
    ASSERT_NE(stock, nullptr);
    // The expected number comes from the row's own record and goes through the same formatting as
    // the screen's, so the check ties row 1 of the table to entry 1 of the data and not to a fixed
    // figure.
    EXPECT_EQ(stock->text(), PublicFunction::intFormate(inventory->multiColumnTableData[1]->product_stock));
    EXPECT_EQ(inventory->tblView()->rowViewAt({0, 0})->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_EQ(inventory->tblView()->rowViewAt({0, 1})->backgroundColor(), gfx::Color::rgb255(249, 249, 249));
    ui::View* image = inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get();
    // The thumbnail is the last subview of the button in the picture column, so the order in which
    // the button's subviews are added matters to this lookup.
    auto* picture = dynamic_cast<ui::ImageView*>(image->subviews().back().get());
    ASSERT_NE(picture, nullptr);
    // Two waits are needed: the first lets the background reads finish, and the second runs the
    // main loop until their result has been put into the button.
    inventory->waitForImageReads();
    waitFor([&] { return !picture->image().isEmpty(); });
    EXPECT_FALSE(picture->image().isEmpty()) << "the thumbnail is put into the button";
    EXPECT_LE(picture->image().size().width, 200);
    gfx::Image shot = shoot("inventory");
    EXPECT_GT(inkIn(shot, {110, 110, 190, 110}), 100);

    // Going in and out twice shows what a single visit would miss, namely anything the first one
    // leaves behind, such as a second picture in the navigation bar.
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(automation->tap(inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get()));
        settle(1);
        auto* shown = dynamic_cast<ProductDetailController*>(tabNav->topViewController());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->productID, inventory->multiColumnTableData[0]->product_id);
        // Opened from the inventory, the detail screen stands by itself: both the side buttons and
        // the swipes that would lead to a neighbouring product have to be absent.
        EXPECT_TRUE(shown->tapToLeftProduct->isHidden());
        EXPECT_TRUE(shown->tapToRightProduct->isHidden());
        EXPECT_TRUE(shown->view()->gestureRecognizers().size() <= 0 ||
                    std::none_of(shown->view()->gestureRecognizers().begin(), shown->view()->gestureRecognizers().end(),
                                 [](const auto& g) { return dynamic_cast<ui::SwipeGestureRecognizer*>(g.get()); }));
        // The bar is hidden on the inventory and shown on the detail screen, where it holds the
        // way back. It must be hidden again on return, or the table would lose room to it.
        EXPECT_FALSE(tabNav->isNavigationBarHidden());
        int barPictures = 0;
        for (const auto& v : tabNav->navigationBar()->subviews())
            if (dynamic_cast<ui::ImageView*>(v.get())) ++barPictures;
        EXPECT_EQ(barPictures, 1) << "opening products never piles up bar pictures";
        ui::View* back = automation->viewWithText(L("BACK"));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(automation->tap(back));
        settle(1);
        EXPECT_EQ(tabNav->topViewController(), inventory);
        EXPECT_TRUE(tabNav->isNavigationBarHidden());
    }
}

} // namespace
