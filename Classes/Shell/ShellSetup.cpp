#include "Classes/Shell/ShellSetup.h"

#include "Classes/Catalog/CatalogDetailScreens.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Order/OrderScreens.h"
#include "Classes/Order/QuoteOrderStore.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Sync/SyncViewController.h"
#include "Platform/Graphics/PangoContext.h"

namespace {

// The library's related-files screen, opened from a product's detail screen and
// closed through it.
class RelatedFilesOfProduct : public ProductRelatedFileController, public ProductRelatedFileDelegate {
public:
    explicit RelatedFilesOfProduct(PopControllerDelegate* opener) : opener_(opener) { delegate = this; }
    void dismissPopController(ProductRelatedFileController*) override {
        if (auto* opener = opener_.get()) opener->dismissPopController(true);
    }

private:
    ui::WeakRef<PopControllerDelegate> opener_;
};

} // namespace

void registerScreens() {
    auto& screens = ShellScreens::shared();
    screens.loginScreen = [] { return WeclomeViewController::make(); };
    screens.home = [] { return std::make_shared<HomeViewController>(); };
    screens.sync = [] {
        return SyncViewController::make([] { return QuoteOrderStore::sharedQuoteOrderStore()->submitting(); });
    };
    screens.library = [] { return std::make_shared<SaleslibraryController>(); };
    registerCatalogDetailScreens();
    ProductDetailController::relatedFilesScreen() = [](const LibraryFileList& files, PopControllerDelegate* opener) {
        auto screen = std::make_shared<RelatedFilesOfProduct>(opener);
        screen->libfilesArray = files;
        return std::static_pointer_cast<ui::ViewController>(screen);
    };
    registerOrderScreens();
}

void prepareFirstScreen() {
    gfx::prepareThreadFonts();
    WeclomeViewController::preloadBackground();
}
