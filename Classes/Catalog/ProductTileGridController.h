#pragma once

#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/PopBaseController.h"
#include "Classes/Catalog/ProductTileRow.h"
#include "Database/CatalogEntities.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <vector>

// One product tile of the pop-up grids, 220 x 215: picture, name, SKU, price
// and a cart button shown while the orders module is shown.
class PopupProductTile : public ui::View {
public:
    explicit PopupProductTile(gfx::Rect frame);
    // Shows the row's price texts; reads no store.
    void setRow(const ProductTileRow& row);

    std::shared_ptr<ui::Button> imageButton;
    std::shared_ptr<ui::ImageView> productImageView;
    std::shared_ptr<ui::Label> nameLabel, skuLabel, priceLabel, discountLabel;
    std::shared_ptr<ui::Button> cartButton;
    std::shared_ptr<ui::ImageView> devideImageView;
};

// The favourites and related-products screens: five tiles a row; a picture
// opens the product's detail screen, the cart adds it to the current order.
class ProductTileGridController : public PopBaseController {
public:
    static constexpr double kCellWidth = 220, kCellHeight = 215;
    static constexpr int kPerRow = 5;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;

    // Lays the grid out from the rows read for the list.
    void layOutGrid();
    void didSelectedImage(int index);
    void addToOrder(int index);

    ui::ScrollView* gridView() const { return grid_.get(); }
    PopupProductTile* tileAt(int index) const;
    AddProductToOrder& ordering() { return ordering_; }

    // Where tile i lies, and the grid's content height, for a grid of a width and height.
    static gfx::Rect tileFrame(int index, double firstX, double gridWidth);
    static double contentHeightFor(std::size_t count, double gridHeight);

protected:
    // What differs between the two screens.
    virtual std::string titleKey() const = 0;
    virtual gfx::Rect gridFrame() const = 0;
    virtual double firstTileX() const = 0;
    virtual int tagBase() const = 0;
    virtual gfx::Size chooserSize() const = 0;
    virtual bool fitsImage() const = 0;
    virtual std::size_t recordCount() const = 0;
    // The product record i stands for; none when the catalogue no longer shows it.
    virtual std::shared_ptr<vantorel_product_Entity> productAt(std::size_t index) const = 0;
    virtual const std::optional<std::string>& nameAt(std::size_t index) const = 0;
    virtual const std::optional<std::string>& skuAt(std::size_t index) const = 0;
    // The row of record i, nothing read yet.
    virtual ProductTileRow rowAt(std::size_t index) const = 0;
    // Extra parts of a tile (the favourites' delete button).
    virtual void decorateTile(PopupProductTile&, int /*index*/) {}

    // Reads the rows of the list once, as the screen shows it.
    void readRows();
    // Drops the row of a record taken out of the list.
    void removeRow(std::size_t index);

    std::shared_ptr<ui::ScrollView> grid_;
    std::vector<std::shared_ptr<PopupProductTile>> tiles_;
    std::vector<ProductTileRow> rows_;
    AddProductToOrder ordering_;
    int selectTag_ = -1;
};

class ProductFavoriteController : public ProductTileGridController {
public:
    std::vector<std::shared_ptr<vantorel_favorite_Entity>> favArray;
    ui::WeakRef<ProductFavoriteDelegate> favDelegate;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;
    void deleteSingleFavorite(int index);
    void removeAllFavorites();
    ui::Button* removeAllBtn() const { return removeAllBtn_.get(); }

protected:
    std::string titleKey() const override { return "FAVORITES"; }
    gfx::Rect gridFrame() const override { return {15, 55, 1009, 713}; }
    double firstTileX() const override { return 5; }
    int tagBase() const override { return 3000; }
    gfx::Size chooserSize() const override { return {400, 250}; }
    bool fitsImage() const override { return false; }
    std::size_t recordCount() const override { return favArray.size(); }
    std::shared_ptr<vantorel_product_Entity> productAt(std::size_t index) const override;
    const std::optional<std::string>& nameAt(std::size_t index) const override { return favArray[index]->product_name; }
    const std::optional<std::string>& skuAt(std::size_t index) const override { return favArray[index]->product_sku; }
    // The tile shows the favourite's own name and SKU: no product record is needed to draw it.
    ProductTileRow rowAt(std::size_t index) const override { return ProductTileRow(favArray[index]->product_id, nullptr); }
    void decorateTile(PopupProductTile& tile, int index) override;

private:
    std::shared_ptr<ui::Button> removeAllBtn_;
};
