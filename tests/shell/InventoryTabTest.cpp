// The inventory tab in the main tabs, as a person meets it: its own bar only,
// a product opened from a picture with every control above the tab bar, and a
// related product of it opened in the catalogue.
#include "ShellFixture.h"

#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/InventoryViewController.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Catalog/ProductTileGridController.h"
#include "Classes/Catalog/RelatedProductViewcontroller.h"
#include "Classes/Common/Language.h"
#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "tests/support/ScreenChecks.h"

#include <ctime>

using namespace shelltest;

namespace {

// The fixture for tests that start in the inventory tab. Its helpers find what is on top of a tab
// by dynamic cast, so a wrong screen comes back as null and the test's own ASSERT_NE reports it.
class InventoryTab : public ShellTest {
protected:
    void prepare() override {
        clock->set(double(std::time(nullptr)));
        addCatalogTab();
    }
    // Null when that tab holds a plain view controller instead of a navigation controller. The
    // tabs must exist already, so call this after the login.
    ui::NavigationController* tabNavigation(int index) const {
        return dynamic_cast<ui::NavigationController*>(tabs()->viewControllers().at(std::size_t(index)).get());
    }
    // Passes a null navigation controller through as null, so the result of tabNavigation can go
    // straight in and one check covers both steps.
    template <class T> T* topOf(ui::NavigationController* nav) const {
        return nav ? dynamic_cast<T*>(nav->topViewController()) : nullptr;
    }
    // A bar counts only if it is reported as shown and also has some area drawn in the window.
    std::vector<ui::View*> shownNavigationBars() const {
        std::vector<ui::View*> bars;
        for (ui::View* bar : automation->viewsOfClass("NavigationBar"))
            if (automation->isShown(bar) && !bar->drawnAreaInWindow(false).isEmpty()) bars.push_back(bar);
        return bars;
    }
};

// Goes from the inventory to a product and back, counting the navigation bars at each step: none
// over the inventory, one over the product, none again after the way back.
TEST_F(InventoryTab, ShowsItsOwnBarAndAProductWithEveryControlAboveTheTabBar) {
    demoLogin();
    ASSERT_TRUE(automation->tap(tabs()->inventoryBtn->btn.get()));
    automation->advance(1);
    ui::NavigationController* nav = tabNavigation(UITabBarControllerExt::kInventoryTab);
    auto* inventory = topOf<InventoryViewController>(nav);
    ASSERT_NE(inventory, nullptr) << "the inventory is the root of the tab's one navigation controller";
    EXPECT_TRUE(shownNavigationBars().empty()) << "no empty bar above the inventory's own";
    shot("inventory_tab.png");
    ASSERT_NE(inventory->tblView(), nullptr);
    // The table's top edge in the window must be exactly 105, so anything that pushes the table
    // down fails here even if it is not a navigation bar.
    EXPECT_EQ(inventory->tblView()->convertRectToView(inventory->tblView()->bounds(), nullptr).minY(), 20 + 85);

    // The second round shows that coming back leaves the inventory able to open the product again,
    // with the same controls and the same single bar.
    for (int visit = 0; visit < 2; ++visit) {
        // The picture's button is the first subview of this cell, so a change to the order of the
        // cell's subviews breaks the tap.
        ASSERT_TRUE(automation->tap(inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get()));
        automation->advance(1);
        auto* detail = topOf<ProductDetailController>(nav);
        ASSERT_NE(detail, nullptr);
        shot("inventory_product.png");
        for (ui::View* control : std::vector<ui::View*>{detail->countTextField.get(), detail->addToOrderBtn.get(),
                                                        detail->addBtn.get(), detail->deleteBtn.get()})
            EXPECT_TRUE(testsupport::withinReach(*automation, control));
        ASSERT_EQ(shownNavigationBars().size(), 1u) << "one bar, with the way back";
        // Other views may carry the same text, so only a shown button is accepted. If several
        // match, the last one is used.
        ui::View* back = nullptr;
        for (ui::View* v : automation->viewsWithText(Language::text("BACK")))
            if (dynamic_cast<ui::Button*>(v) && automation->isShown(v)) back = v;
        ASSERT_TRUE(testsupport::withinReach(*automation, back));
        ASSERT_TRUE(automation->tap(back));
        automation->advance(1);
        // Compares pointers: going back must uncover the same inventory controller, not a new one.
        EXPECT_EQ(topOf<InventoryViewController>(nav), inventory);
        EXPECT_TRUE(shownNavigationBars().empty());
    }
}

// Follows one product across three navigation controllers: the inventory tab's, the window's root
// one for the related products, and the one the catalogue keeps for its details.
TEST_F(InventoryTab, ARelatedProductOfTheInventorysProductOpensInTheCatalogue) {
    demoLogin();
    ASSERT_TRUE(automation->tap(tabs()->inventoryBtn->btn.get()));
    automation->advance(1);
    auto* inventory = topOf<InventoryViewController>(tabNavigation(UITabBarControllerExt::kInventoryTab));
    ASSERT_NE(inventory, nullptr);
    ASSERT_TRUE(automation->tap(inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get()));
    automation->advance(1);
    auto* detail = topOf<ProductDetailController>(tabNavigation(UITabBarControllerExt::kInventoryTab));
    ASSERT_NE(detail, nullptr);
    // The test needs a product with related ones; without this check it would fail later with a
    // less clear message.
    ASSERT_FALSE(detail->relatedProducts().empty());
    ASSERT_TRUE(automation->tap(detail->relatedBtn.get()));
    automation->advance(1);
    // The related products lie over the whole window, so they are looked up on the root navigation
    // controller and not on the tab's.
    auto* related =
        topOf<RelatedProductViewcontroller>(dynamic_cast<ui::NavigationController*>(app->window->rootViewController()));
    ASSERT_NE(related, nullptr);
    // The id is copied before the tap, because the tap leaves the related screen and its objects
    // may not outlive that.
    const int wanted = related->relatedArray.front()->product_id;
    ASSERT_TRUE(automation->tap(related->tileAt(0)->imageButton.get()));
    automation->advance(1.5);

    EXPECT_EQ(tabs()->iCurSelectTab, UITabBarControllerExt::kCatalogTab);
    auto* catalog = topOf<CatalogViewController>(tabNavigation(UITabBarControllerExt::kCatalogTab));
    ASSERT_NE(catalog, nullptr);
    // The product is on top of the catalogue's own detail controller, while the catalogue itself
    // stays on top of its tab.
    auto* opened = topOf<ProductDetailController>(catalog->detailController.get());
    ASSERT_NE(opened, nullptr) << "the related product opens in the catalogue";
    EXPECT_EQ(opened->productID, wanted);
    EXPECT_TRUE(automation->isShown(opened->view()));
    EXPECT_TRUE(testsupport::withinReach(*automation, opened->addToOrderBtn.get()));
    shot("inventory_related_in_catalogue.png");
}

// Overwrites a thumbnail file while its database record stays the same, so only the file's
// contents tell the program that the picture changed.
TEST_F(InventoryTab, APictureReplacedUnderItsNameShowsNewOnTheNextVisit) {
    demoLogin();
    ASSERT_TRUE(automation->tap(tabs()->inventoryBtn->btn.get()));
    automation->advance(1);
    auto* inventory = topOf<InventoryViewController>(tabNavigation(UITabBarControllerExt::kInventoryTab));
    ASSERT_NE(inventory, nullptr);
    // Each of the six rounds waits for the reads and then advances 0.3 seconds, 1.8 in all, so
    // that finished reads can reach the screen. A button without a picture gives an empty image,
    // which the ASSERT_TRUE on the result catches.
    auto shownPicture = [&]() -> gfx::Image {
        for (int i = 0; i < 6; ++i) {
            inventory->waitForImageReads();
            automation->advance(0.3);
        }
        // The cell is fetched anew on each call, since the table may have rebuilt it between
        // visits.
        ui::View* button = inventory->tblView()->cellAt({0, 0}, 1)->subviews().front().get();
        auto* picture =
            button->subviews().empty() ? nullptr : dynamic_cast<ui::ImageView*>(button->subviews().back().get());
        return picture ? picture->image() : gfx::Image();
    };
    const gfx::Image before = shownPicture();
    ASSERT_TRUE(before);
    const auto product = inventory->multiColumnTableData.at(0);
    // Both the record and its thumbnail address can be absent, and the address is dereferenced
    // just below.
    const auto record = DataAccessManager::sharedDataModel()->getImageByKeyId(product->product_id);
    ASSERT_TRUE(record && record->image_thumb_address);
    const std::string path =
        PublicFunction::filePathWithName(*record->image_thumb_address, PublicFunction::ProductImage);
    // A sync replaces the thumbnail under the same name with a new picture.
    const gfx::Image replaced = gfx::Image::blank(before.size(), 1, gfx::Color::rgb255(200, 30, 30));
    ASSERT_TRUE(replaced.writePNG(path));

    // Leaving for the home tab and returning makes the second visit, which is when the new picture
    // has to appear.
    ASSERT_TRUE(automation->tap(tabs()->homeBtn->btn.get()));
    automation->advance(1);
    ASSERT_TRUE(automation->tap(tabs()->inventoryBtn->btn.get()));
    automation->advance(1);
    const gfx::Image after = shownPicture();
    ASSERT_TRUE(after);
    // One pixel is enough because the new picture is a single colour. Red should be about 0.784
    // and green about 0.118; the tolerance of 0.05 is nearly 13 steps of 255.
    const gfx::Color middle = after.pixelAt(after.pixelWidth() / 2, after.pixelHeight() / 2);
    EXPECT_NEAR(middle.red, 200 / 255.0, 0.05) << "the new picture shows";
    EXPECT_NEAR(middle.green, 30 / 255.0, 0.05);
    shot("inventory_replaced_picture.png");
}

} // namespace
