#pragma once

#include "Classes/Catalog/IconButton.h"
#include "Classes/Catalog/ProductTileRow.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

class CompareCell;

class CompareCellDelegate : public ui::Referable {
public:
    virtual void didSelectedCompareCell(CompareCell*) {}
    virtual void addToOrder(CompareCell*) {}
};

// One column of the compare screen, 180 x 600: picture, add-to-order button,
// name, price (struck through beside a running discount), SKU and short description.
class CompareCell : public ui::View {
public:
    static constexpr double kWidth = 180, kHeight = 600;

    explicit CompareCell(gfx::Rect frame = {0, 0, kWidth, kHeight});

    // Shows the row's picture, name, SKU, short description and price texts;
    // reads no store. A row without a product record keeps its texts empty.
    void setRow(const ProductTileRow& row);
    int productId() const { return productId_; }
    // The discount text; none or empty shows no discount and no strike-through.
    void setDiscountprice(const std::optional<std::string>& text);

    ui::WeakRef<CompareCellDelegate> compareDelegate;

    std::shared_ptr<ui::ImageView> productImageView;
    std::shared_ptr<ui::Button> smallCloseBtn;
    std::shared_ptr<ui::ImageView> devideImageView;
    std::shared_ptr<IconButton> addOrderBtn;
    std::shared_ptr<ui::Label> productNameLabel, priceLabel, disCountpriceLabel, SKULabel;
    std::shared_ptr<ui::TextView> shortDesTextView;

    void touchesEnded(const ui::Touch& touch) override;

private:
    int productId_ = 0;
    std::optional<std::string> discountprice_;
};
