#pragma once

#include "Classes/Catalog/IconButton.h"
#include "Classes/Catalog/ProductTileRow.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DetailCell;

// The screen showing the tile: the product grid, or the favourites screen.
class DetailCellDelegate : public ui::Referable {
public:
    virtual void didSelectedImage(DetailCell*) {}
    virtual void addToOrder(DetailCell*) {}
};

// One product tile (200 by 212 in a 193 by 212 slot): thumbnail, name, SKU,
// price (struck through, with the discount price, while a discount runs) and
// the cart button. Its tag is 2000 plus its index in the screen's list.
class DetailCell : public ui::GridViewCell {
public:
    static constexpr int kTagBase = 2000;
    static constexpr const char* kReuseIdentifier = "vt_catalog_cell";

    explicit DetailCell(const std::string& reuseIdentifier = kReuseIdentifier);

    int productId = 0;
    std::optional<std::string> imagename;
    std::optional<std::string> discountprice;
    ui::WeakRef<DetailCellDelegate> detailDelegate;

    std::shared_ptr<ui::ImageView> bgImageView, productImageView, devideImageView;
    std::shared_ptr<ui::Label> catalogNameLabel, skuContentLabel, priceContentLabel, discountpriceLabel;
    std::shared_ptr<IconButton> addOrderBtn;

    // Shows the row's product, price texts and thumbnail name; reads no store.
    void setRow(const ProductTileRow& row);
    // Places the discount text beside the price, or under it when both do not fit 130 points.
    void setDiscountprice(const std::optional<std::string>& text);
    // Reads the thumbnail off the main thread and shows it (fading in when asked);
    // a load begun for an earlier product of this tile never shows.
    void loadImageAsyncWihtAnimation(bool animation);
    std::uint64_t imageLoadToken() const { return imageLoadToken_; }

    void onClickImage();
    void addOrderBtnTapped();

private:
    std::uint64_t imageLoadToken_ = 0;
};
