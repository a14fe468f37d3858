/*
 * Lays out one column's subviews at fixed positions when it is built, then refills those same
 * views from the row it is given. A price goes in by two steps: the plain price text is set first,
 * then the discount text is handed to a shared helper together with both price labels. Taps on the
 * column and on its order button leave through a weakly held delegate, and without one they have
 * no effect.
 */
#include "Classes/Catalog/CompareCell.h"

#include "Classes/Catalog/CatalogMessages.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/QuoteOrderStore.h"

#include <algorithm>
#include <cfloat>

namespace {
const gfx::Color kDark = gfx::Color::rgb255(51, 51, 51);
const gfx::Color kWine = gfx::Color::rgb255(102, 0, 51);
const gfx::Color kPurple = gfx::Color::rgba(0.5, 0, 0.5);

std::shared_ptr<ui::Label> columnLabel(ui::View* parent, gfx::Rect frame, gfx::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    label->setTextColor(color);
    parent->addSubview(label);
    return label;
}
} // namespace

CompareCell::CompareCell(gfx::Rect frame) : ui::View(frame) {
    productImageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 20, 150, 130});
    addSubview(productImageView);
    smallCloseBtn = std::make_shared<ui::Button>(gfx::Rect{140, 10, 30, 30});
    smallCloseBtn->setImage(SkinManager::resourceImageNamed("file-del.png"));
    addSubview(smallCloseBtn);
    devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{175, 30, 1, 137});
    devideImageView->setImage(SkinManager::resourceImageNamed("divideline.png"));
    addSubview(devideImageView);
    addOrderBtn = std::make_shared<IconButton>(gfx::Rect{5, 170, 127, 30});
    PublicFunction::initializeToButtonHeight30(addOrderBtn.get());
    addOrderBtn->setIconType(1);
    // Read once, while the column is built. setRow does not look at the order state again, so a
    // later change needs its own setHidden call.
    addOrderBtn->setHidden(!QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow());
    addOrderBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) {
        if (auto* d = compareDelegate.get()) d->addToOrder(this);
    });
    addSubview(addOrderBtn);
    productNameLabel = columnLabel(this, {1, 201, 170, 60}, kDark);
    productNameLabel->setNumberOfLines(0);
    priceLabel = columnLabel(this, {0, 265, 180, 40}, kWine);
    disCountpriceLabel = columnLabel(this, {85, 265, 180, 40}, kWine);
    SKULabel = columnLabel(this, {1, 328, 180, 40}, kDark);
    shortDesTextView = std::make_shared<ui::TextView>(gfx::Rect{-8, 385, 170, 120});
    shortDesTextView->editable = false;
    shortDesTextView->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    shortDesTextView->setTextColor(kDark);
    shortDesTextView->setBackgroundColor(gfx::Color::clearColor());
    addSubview(shortDesTextView);
}

void CompareCell::setRow(const ProductTileRow& row) {
    productId_ = row.productId();
    PublicFunction::ImageViewSetImg(productImageView.get(),
                                    PublicFunction::getLocalImage(row.thumbnail(), PublicFunction::ProductImage));
    if (const auto& product = row.product) {
        SKULabel->setText(product->product_sku.value_or(""));
        productNameLabel->setText(product->product_name.value_or(""));
        shortDesTextView->setText(product->product_s_desc.value_or(""));
    }
    const auto& price = row.price();
    // Only a price that exists can hide the label; with no price at all it stays visible but
    // empty.
    priceLabel->setHidden(price && price->isHidden());
    priceLabel->setText(price ? price->strPrice() : "");
    // Runs after the price text is set, because the helper behind it is handed both labels.
    // Without the flag it passes nullopt, which replaces the discount of the previous row.
    setDiscountprice(price && price->discount_flag ? std::optional<std::string>(price->strDiscountPrice())
                                                   : std::nullopt);
}

void CompareCell::setDiscountprice(const std::optional<std::string>& text) {
    discountprice_ = text;
    // An empty text skips this line, so the wine colour from the constructor gives way to purple
    // only when there is a discount to show.
    if (text && !text->empty()) disCountpriceLabel->setTextColor(kPurple);
    catalog::showDiscount(priceLabel.get(), disCountpriceLabel.get(), text.value_or(""), 20, true);
}

void CompareCell::touchesEnded(const ui::Touch& touch) {
    // A touch that ends inside counts as choosing the column and stops here; one dragged off
    // before it lifts goes to the base class instead.
    if (pointInside(touch.locationInView(this))) {
        if (auto* d = compareDelegate.get()) d->didSelectedCompareCell(this);
        return;
    }
    ui::View::touchesEnded(touch);
}
