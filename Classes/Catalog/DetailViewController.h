#pragma once

#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/CatalogScreens.h"
#include "Classes/Catalog/DetailCell.h"
#include "Classes/Catalog/ProductTileRow.h"
#include "Classes/Common/BaseViewController.h"
#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/WeakRef.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataAccessManager;

// What the grid tells the catalogue container.
class DetailViewDelegate : public ui::Referable {
public:
    // A detail screen is about to open.
    virtual void productCellClicked() {}
    virtual void setMasterViewHidded(bool /*hidden*/) {}
};

// The product grid of the catalogue tab: the products of the category or tag
// the panel chose, sorted by name, SKU or price, one tile each. Tapping a
// thumbnail opens the product's detail screen; the cart button adds it to the
// quote order. Root of the grid's navigation stack.
class DetailViewController : public BaseViewController,
                             public ui::GridViewDataSource,
                             public ui::GridViewDelegate,
                             public DetailCellDelegate {
public:
    DetailViewController();
    ~DetailViewController() override;

    RecordList<vantorel_product_Entity> productArray;
    // What each tile of productArray draws, in the same order.
    const std::vector<ProductTileRow>& tileRows() const { return tileRows_; }
    int sortType = 0;
    std::string tagTitle;
    int selectTag = 0;
    double panDistance = 0;
    ui::WeakRef<DetailViewDelegate> detailViewDelegate;
    // Makes the detail screen of a tapped tile; handed in by the container.
    std::function<std::shared_ptr<ui::ViewController>(const ProductDetailRequest&)> productDetailScreen;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Button> btnBack;
    std::shared_ptr<ui::SearchBar> searchBar;
    std::shared_ptr<ui::GridView> productShowView;
    // The add-to-order steps of the cart buttons, with the dialog's popover.
    AddProductToOrder orderAdding;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;

    // The grid view's frame for the panel's state.
    static gfx::Rect gridFrame(bool panelShown);

    // ---- The list rules ----
    // The products a category shows, appended to the list: 0 every published
    // product; a leaf its linked products; a parent, per child in order, the
    // child's own products or else the child's subtree; each product once.
    static void getAllproductsEntity(int categoryId, RecordList<vantorel_product_Entity>& into,
                                     DataAccessManager& data);
    // Ascending by name (0), SKU (1) or effective price (2); any other index leaves the order.
    static void sortProducts(RecordList<vantorel_product_Entity>& products, int sortIndex, DataAccessManager& data);
    static void sortTileRows(std::vector<ProductTileRow>& rows, int sortIndex, DataAccessManager& data);
    // Makes the tiles' rows for productArray and sorts both.
    void sorteProductArryBy(int sortIndex);

    // ---- Notifications ----
    void getImgShowData(int categoryId);
    void refushRightData(const std::any& payload);
    void sortproduct(int sortIndex);
    void switchProductStyle();
    void showAllImageCell();

    // ---- Tiles ----
    int numberOfItemsInGridView(ui::GridView*) override { return int(tileRows_.size()); }
    std::shared_ptr<ui::GridViewCell> cellForItemAtIndex(ui::GridView*, int index) override;
    gfx::Size portraitGridCellSizeForGridView(ui::GridView*) override { return {193, 212}; }
    void didSelectedImage(DetailCell* cell) override;
    void addToOrder(DetailCell* cell) override;
    void panMove(ui::GestureRecognizer& pan);

private:
    void setTitle(const std::string& title) override;
    void popToGrid();

    std::vector<ProductTileRow> tileRows_;
};
