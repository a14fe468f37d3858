/*
 * Joins the subsystems: it makes the login screen and the tab roots and hands them function
 * objects for what they need from elsewhere. programScreens collects the factories, and these draw
 * on screenHooks, orderScreenLinks, libraryPdfReader and relatedFilesOfProduct. The two local
 * classes are their own delegates and pass events back to whoever opened them. Links to an opener,
 * an editor or the tabs are checked through weak references at the time of the call, because the
 * objects holding them may live longer.
 */
#include "Classes/Shell/ShellSetup.h"

#include "Classes/Catalog/CatalogDetailScreens.h"
#include "Classes/Catalog/CatalogViewController.h"
#include "Classes/Catalog/InventoryViewController.h"
#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Customer/CustomerViewController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/ReaderViewController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/ScreenHooks.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Classes/Sync/SyncViewController.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Graphics/PangoContext.h"

namespace {

// The library's related-files screen, opened from a product's detail screen and
// closed through it.
class RelatedFilesOfProduct : public ProductRelatedFileController, public ProductRelatedFileDelegate {
public:
    explicit RelatedFilesOfProduct(PopControllerDelegate* opener) : opener_(opener) {
        // Being its own delegate, the screen receives its own close request in
        // dismissPopController and can pass it to the opener.
        delegate = this;
        openSignUpPage = [] { screenHooks(nullptr).openSignUpPage(); };
        // The class name is needed because the constructor's parameter, also called opener, hides
        // the member.
        ProductRelatedFileController::opener.pdfReader = libraryPdfReader();
    }
    void dismissPopController(ProductRelatedFileController*) override {
        // If the product screen has gone in the meantime, the request is dropped.
        if (auto* opener = opener_.get()) opener->dismissPopController(true);
    }

private:
    ui::WeakRef<PopControllerDelegate> opener_;
};

// The related-files screen of a product's detail screen.
ProductDetailController::RelatedFilesFactory relatedFilesOfProduct() {
    // The files are set before the screen is returned, so it has its list before anyone can show
    // it.
    return [](const LibraryFileList& files, PopControllerDelegate* opener) {
        auto screen = std::make_shared<RelatedFilesOfProduct>(opener);
        screen->libfilesArray = files;
        return std::static_pointer_cast<ui::ViewController>(screen);
    };
}

// The catalogue's product screen for a quote line; the changed line goes back to
// the quote editor.
class QuoteLineProductScreen : public ProductDetailController, public ProductDetailDelegate {
public:
    explicit QuoteLineProductScreen(QuoteLineEditor* editor) : editor_(editor) {
        // As its own delegate the screen gets the saved product in saveOrderItem, and forwards it
        // with its index while the editor still exists.
        setDelegate(this);
        relatedFilesScreen = relatedFilesOfProduct();
    }
    void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& product, int index) override {
        if (auto* editor = editor_.get()) editor->saveOrderItem(product, index);
    }

private:
    ui::WeakRef<QuoteLineEditor> editor_;
};

} // namespace

LibraryFileOpener::PdfReader libraryPdfReader() {
    return [](ui::NavigationController* navigation, const std::shared_ptr<ReaderDocument>& document,
              const std::optional<std::string>& title) {
        // When pushOnto reports failure, the text it left here is shown as an alert. A document
        // without a title is passed on with an empty one.
        std::string refusal;
        if (!ReaderViewController::pushOnto(navigation, document, title.value_or(""), &refusal)) {
            LibraryFileOpener::showAlert(refusal);
        }
    };
}

ScreenHooks screenHooks(UITabBarControllerExt* tabs) {
    ScreenHooks hooks;
    hooks.openURL = [](const std::string& address) { fnd::openURL(address); };
    // Without tabs only openURL is filled in; the login screen and the sign-up links get their
    // hooks this way.
    if (!tabs) return hooks;
    // A copy of these may outlive the tabs: each asks whether they are still there.
    const ui::WeakRef<CatalogTabHost> alive = tabs;
    // The plain pointer is followed only after the weak reference has confirmed that the tabs
    // exist. The reference is typed as CatalogTabHost and serves here purely as that check.
    hooks.setBadgeValue = [alive, tabs](const std::string& text, int tag, bool animated) {
        if (alive) tabs->setBadgeValue(text, tag, animated);
    };
    hooks.startSyncIconAnimation = [alive, tabs] {
        if (alive) tabs->startSyncIconAnimation();
    };
    hooks.stopSyncIconAnimation = [alive, tabs] {
        if (alive) tabs->stopSyncIconAnimation();
    };
    return hooks;
}

OrderScreenLinks orderScreenLinks(UITabBarControllerExt* tabs) {
    OrderScreenLinks links;
    // Without tabs, selectCatalogTab is left as OrderScreenLinks makes it, while the other two
    // links are set in either case.
    if (tabs) {
        links.selectCatalogTab = [host = ui::WeakRef<CatalogTabHost>(tabs)] {
            if (auto* tabs = host.get()) tabs->selectCatalogTab();
        };
    }
    links.openSignUpPage = [] { screenHooks(nullptr).openSignUpPage(); };
    links.quoteLineScreen = [](const std::shared_ptr<QuoteOrderItemEntity>& line, QuoteLineEditor* editor, bool inEdit,
                               int index) -> std::shared_ptr<ui::ViewController> {
        auto screen = std::make_shared<QuoteLineProductScreen>(editor);
        // The line is loaded before the screen is handed over, so the caller receives it ready to
        // show.
        screen->showQuoteLine(line, inEdit, index);
        return screen;
    };
    return links;
}

ShellScreens programScreens() {
    // No screen is made here. Each entry is a lambda that runs when its screen is wanted, so
    // services such as SyncModel are not touched until then.
    ShellScreens screens;
    screens.loginScreen = [] { return WeclomeViewController::make(screenHooks(nullptr)); };
    screens.home = [](UITabBarControllerExt&) { return std::make_shared<HomeViewController>(); };
    screens.catalog = [](UITabBarControllerExt& tabs) {
        auto catalog = std::make_shared<CatalogViewController>();
        catalog->screens = catalogDetailScreens(relatedFilesOfProduct());
        catalog->tabHost = &tabs;
        return catalog;
    };
    screens.customer = [](UITabBarControllerExt&) {
        // Both live for one login: the customers a sync stored reach the cache at once.
        SyncModel::sharedInstance()->reloadCustomerData = [] {
            CustomerDataModel::sharedInstance()->reloadCustomerData();
        };
        return std::make_shared<CustomerViewController>();
    };
    screens.inventory = [](UITabBarControllerExt&) {
        return InventoryViewController::makeTabRoot(relatedFilesOfProduct());
    };
    screens.library = [](UITabBarControllerExt& tabs) {
        auto library = std::make_shared<SaleslibraryController>();
        library->tabHost = &tabs;
        library->openSignUpPage = [] { screenHooks(nullptr).openSignUpPage(); };
        library->pdfReader = libraryPdfReader();
        return library;
    };
    screens.orders = [](UITabBarControllerExt& tabs) {
        // The links are made anew for this root, bound weakly to the tabs it lies in.
        return std::make_shared<QuoteOrderHistoryController>(orderScreenLinks(&tabs));
    };
    screens.sync = [](UITabBarControllerExt& tabs) {
        // Passed as a function and not as a value, so the sync screen learns whether orders are
        // being submitted at the moment it asks, not when it was built.
        return SyncViewController::make([] { return QuoteOrderStore::sharedQuoteOrderStore()->submitting(); },
                                        screenHooks(&tabs));
    };
    return screens;
}

void prepareFirstScreen() { WeclomeViewController::prepareFirstFrame(); }
