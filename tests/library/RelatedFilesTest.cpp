// A product's related documents on the demo client, as a person opens them:
// the catalogue, a product's detail screen, its related-files button, the
// popup's tiles, and a PDF among them in the reader.
#include "tests/library/LibraryScreens.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ScreenChecks.h"

#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/DetailCell.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/SaleslibraryModel.h"

#include <gtest/gtest.h>

using namespace shelltest;
using namespace librarytest;

namespace {

class RelatedFiles : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The main tabs are made at the login, from the screens registered by then.
        addCatalogTab();
        demoLogin();
        tabs()->selectTab(UITabBarControllerExt::kCatalogTab);
        automation->advance(1);
    }
    ui::NavigationController* rootNavigation() const {
        return dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    }
};

TEST_F(RelatedFiles, APdfOfAProductOpensFromItsDetailScreenInTheReader) {
    auto* nav = dynamic_cast<ui::NavigationController*>(tabs()->selectedViewController());
    ASSERT_NE(nav, nullptr);
    auto* catalog = dynamic_cast<CatalogViewController*>(nav->topViewController());
    ASSERT_NE(catalog, nullptr);
    auto* grid = catalog->detailViewController.get();

    // The first product of the grid with a related PDF on the device.
    auto data = DataAccessManager::sharedDataModel();
    auto library = SaleslibraryModel::sharedInstance();
    int index = -1;
    LibraryFileList related;
    for (std::size_t i = 0; i < grid->productArray.size() && index < 0; ++i) {
        related = data->getProductRelatedFilesByProductId(grid->productArray[i]->product_id);
        for (const auto& f : related)
            if (f->type == "PDF" && library->isExists(f->id)) index = int(i);
    }
    ASSERT_GE(index, 0) << "the demo links PDFs to its products";
    grid->productShowView->scrollToItemAtIndex(index, ui::GridView::ScrollPosition::Top, false);
    automation->runPending();
    auto* cell = dynamic_cast<DetailCell*>(grid->productShowView->cellForItemAtIndex(index));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(automation->tap(cell->bgImageView.get()));
    automation->advance(1);
    auto* detail = dynamic_cast<ProductDetailController*>(catalog->detailController->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(automation->isShown(detail->relatedFileBtn.get()));
    automation->advance(0.5);
    const gfx::Image productPicture = shot("library-related-product.png");

    ASSERT_TRUE(automation->tap(detail->relatedFileBtn.get()));
    automation->advance(0.5);
    auto* popup = dynamic_cast<ProductRelatedFileController*>(rootNavigation()->topViewController());
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(automation->viewWithText(Language::text("RELATEDMATERIALS")), nullptr);
    // One tile per related document, in the product's order, four to a row.
    ASSERT_EQ(popup->libfilesArray.size(), related.size());
    auto tiles = shownTiles(*automation);
    ASSERT_EQ(tiles.size(), std::min<std::size_t>(related.size(), 8));
    LibraryDetailCell* pdfTile = nullptr;
    for (auto* t : tiles) {
        ASSERT_LT(std::size_t(t->cellIndex), related.size());
        EXPECT_EQ(t->file->id, related[std::size_t(t->cellIndex)]->id);
        EXPECT_EQ(t->titleLabel->text(), related[std::size_t(t->cellIndex)]->title.value_or(""));
        EXPECT_TRUE(automation->isShown(t->fileImageView.get()));
        if (!pdfTile && t->file->type == "PDF" && library->isExists(t->file->id)) pdfTile = t;
    }
    ASSERT_NE(pdfTile, nullptr);
    gfx::Image picture = shot("library-related-popup.png");
    // The PDF's cover is drawn in its tile, on the popup's plain background.
    auto* cover = pdfTile->fileImageView.get();
    const gfx::Rect coverRect = cover->convertRectToView(cover->bounds(), nullptr);
    const gfx::Color background = picture.pixelAt(1000, 740);
    EXPECT_GT(pixelsUnlike(picture, coverRect, background), int(coverRect.width() * coverRect.height() / 2));
    EXPECT_LT(pixelsUnlike(picture, {0, 700, 1024, 60}, background), 1024 * 60 / 20);

    const auto file = pdfTile->file;
    ASSERT_TRUE(automation->tap(pdfTile));
    automation->advance(0.5);
    ReaderViewController* reader = shownReader(*app);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->document()->fileName(), file->file_name.value_or(""));
    const std::string path = PublicFunction::filePathWithName(*file->file_name, PublicFunction::PdfFile);
    EXPECT_GT(shareOfPageAsRendered(*automation, *reader, path), 0.95);
    shot("library-related-reader.png");

    // Done goes back to the popup, and its close button to the product.
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
    automation->advance(0.5);
    EXPECT_EQ(rootNavigation()->topViewController(), popup);
    // Each screen is left as it was found.
    const gfx::Image popupAgain = shot("library-related-popup-again.png");
    EXPECT_TRUE(testsupport::samePicture(picture, popupAgain, 20)) << "the popup after the reader";
    ASSERT_TRUE(automation->tap(popup->closeButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(dynamic_cast<ProductRelatedFileController*>(rootNavigation()->topViewController()), nullptr);
    EXPECT_EQ(catalog->detailController->topViewController(), detail);
    const gfx::Image productAgain = shot("library-related-product-again.png");
    EXPECT_TRUE(testsupport::samePicture(productPicture, productAgain, 20)) << "the product after the popup";
}

} // namespace
