#pragma once

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/CatalogScreens.h"
#include "Classes/Catalog/CatalogTabDelegate.h"
#include "Classes/Catalog/DetailViewController.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Catalog/ProductSearchIndex.h"
#include "Classes/Catalog/UISearchController.h"
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/OrderingController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"

#include <memory>
#include <string>

// The root screen of the catalogue tab. Its own view carries the top bar
// (title, panel toggle, back button, search, sort, compare and favourites);
// the panel's stack (view tag 6001) and the grid's stack (6002) lie on the
// main tab controller's view while the tab is selected.
class CatalogViewController : public BaseViewController,
                              public CatalogTabDelegate,
                              public DetailViewDelegate,
                              public OrderingControllerDelegate,
                              public PopControllerDelegate,
                              public ProductCompareDelegate,
                              public ProductFavoriteDelegate,
                              public ui::SearchBarDelegate,
                              public ui::PopoverControllerDelegate,
                              public UISearchControllerDelegate {
public:
    static constexpr int kPanelViewTag = 6001;
    static constexpr int kGridViewTag = 6002;

    CatalogViewController();
    ~CatalogViewController() override;

    bool isMasterViewHiddened = false;
    std::shared_ptr<ui::NavigationController> masterController, detailController;
    std::shared_ptr<MasterViewController> masterViewController;
    std::shared_ptr<DetailViewController> detailViewController;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Button> btnMenu, btnBack, compareBtn, favoritesBtn;
    std::shared_ptr<ui::SearchBar> searchBar;
    std::unique_ptr<OrderingController> orderingController;
    std::shared_ptr<ui::ImageView> catalogNavBgImageView;
    std::shared_ptr<ui::PopoverController> serchController;
    // Where the stacks lie when no main tab controller holds the container (a bare window).
    ui::View* hostView = nullptr;
    // The main tabs this screen lies in, set by their builder.
    ui::WeakRef<CatalogTabHost> tabHost;
    // The screens it opens, set by its builder before its view loads; the
    // grid opens the detail screen through these too.
    CatalogScreens screens;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    void addCatologView() override;
    void removeCalogView() override;
    void productCellClicked() override;
    void setMasterViewHidded(bool hidden) override;
    void orderingDidSelected(std::size_t index) override;
    void dismissPopController(bool animated) override;
    void changeAddCompareButtonState() override;
    void changeAddFavoriteButtonState() override;

    void ControlMasterClicked();
    void backButtonClicked();
    void detailOnClickTagListener(const std::string& tag);
    void setCatalogLayOut(const CatalogNotifications::CatalogLayout& layout);
    void btnCompareClicked();
    void btnFavoritesClicked();

    // ---- Search ----
    void textDidChange(ui::SearchBar*, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar* bar) override;
    void didselectSearchResult(const std::shared_ptr<vantorel_product_Entity>& product, int index) override;
    // The published products whose SKU, name or tag text holds the text (trimmed), by name.
    static RecordList<vantorel_product_Entity> searchProducts(const std::string& text);
    // What the search bar searches: the catalogue read once, until it is
    // refreshed; made on a worker from when the catalogue opens.
    std::shared_ptr<ProductSearchIndex> searchIndex;
    std::shared_ptr<ProductSearchIndexBuild> searchIndexBuild;
    // The list in the popover now shown (the popover's content).
    std::shared_ptr<UISearchController> searchResults;
    void searchFor(const std::string& text);

    // The view the stacks lie on: the main tab controller's, else hostView.
    ui::View* tabView() const;

private:
    void buildTopBar();
    // Reads the published products and starts the index of them on a worker.
    void startSearchIndex();
    ProductSearchIndex& currentSearchIndex();
    void showMasterViewWithDetailViewChanging();
    void hiddenMasterViewWithDetailViewChanging();
    void layoutDetailForm();
    void closeDetailScreens(bool animated);
    bool isOwnScreen(const void* poster) const;
    // A screen on another tab of the main tabs (the inventory's product screen).
    bool isScreenOfAnotherTab(const void* poster) const;
    void openFromAnotherTab(const CatalogNotifications::CatalogLayout& layout);
    void moveTabButtons(bool withoutPanel);
    bool hasDetailOpen() const;
    template <class Rows, class Make> void presentListScreen(const Rows& rows, const Make& make, const char* emptyKey);
    // A frame given in screen points, in the coordinates of the tab view.
    gfx::Rect onTabView(gfx::Rect screenFrame);
};
