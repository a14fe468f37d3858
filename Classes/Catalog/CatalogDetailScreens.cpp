/*
 * Fills a CatalogScreens with functions that build the detail, compare and favourites screens, and
 * with hooks that refresh a detail screen's toggles. Nothing is built here: each later call makes
 * a new controller, gives it its data and delegates, and returns it for the caller to show.
 */
#include "Classes/Catalog/CatalogDetailScreens.h"

#include "Classes/Catalog/ProductCompareController.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Catalog/ProductTileGridController.h"

CatalogScreens catalogDetailScreens(ProductDetailController::RelatedFilesFactory relatedFiles) {
    CatalogScreens screens;
    // The factory moves into the lambda because the parameter ends with this function, while
    // screens are opened later.
    screens.productDetail = [relatedFiles = std::move(relatedFiles)](
                                const ProductDetailRequest& request) -> std::shared_ptr<ui::ViewController> {
        auto detail = std::make_shared<ProductDetailController>();
        detail->relatedFilesScreen = relatedFiles;
        detail->setProductEntity(request.productEntity);
        detail->setProductID(request.productID);
        detail->productArray = request.productArray;
        detail->tag = request.tag;
        // A count of 0 or less becomes 1; 5 stays 5.
        detail->productCount = request.productCount > 0 ? request.productCount : 1;
        // Null when the label has gone since the request was made.
        detail->lblTitle = request.lblTitle.lock();
        detail->currentTag = request.currentTag;
        return detail;
    };
    screens.compare = [](const RecordList<vantorel_compare_Entity>& rows, PopControllerDelegate* opener,
                         ProductCompareDelegate* told) -> std::shared_ptr<ui::ViewController> {
        auto compare = std::make_shared<ProductCompareController>();
        compare->setCompareProductsArray(rows);
        compare->setDelegate(opener);
        compare->compareDelegate = told;
        return compare;
    };
    screens.favorites = [](const RecordList<vantorel_favorite_Entity>& rows, PopControllerDelegate* opener,
                           ProductFavoriteDelegate* told) -> std::shared_ptr<ui::ViewController> {
        auto favourites = std::make_shared<ProductFavoriteController>();
        favourites->favArray = rows;
        favourites->setDelegate(opener);
        favourites->favDelegate = told;
        return favourites;
    };
    screens.clearCompareToggle = [](ui::ViewController* screen) {
        // A null screen or one of another type fails the cast and is ignored.
        if (auto* detail = dynamic_cast<ProductDetailController*>(screen)) detail->refreshToggles();
    };
    // Must follow the assignment above, whose function it copies.
    screens.clearFavoriteToggle = screens.clearCompareToggle;
    return screens;
}
