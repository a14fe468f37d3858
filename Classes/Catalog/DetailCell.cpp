/*
 * Builds a product tile once and refills it each time the grid hands it another row. setRow stores
 * the thumbnail name and sets the texts, and loadImageAsyncWihtAnimation then starts the load from
 * that stored name, so the two must run in this order. The discount text is placed by measuring
 * the price text already in its label. Taps on the picture and the cart button are passed to the
 * delegate, which identifies the product from the tile.
 */
#include "Classes/Catalog/DetailCell.h"

#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/GestureRecognizer.h"

#include <cfloat>

DetailCell::DetailCell(const std::string& reuseIdentifier) : ui::GridViewCell({0, 0, 200, 212}, reuseIdentifier) {
    selectionStyle = SelectionStyle::None;
    // Has the same frame as the product picture added after it, so it lies exactly beneath and can
    // receive the taps that the picture lets through.
    bgImageView = std::make_shared<ui::ImageView>(gfx::Rect{17, 10, 160, 110});
    bgImageView->setBackgroundColor(gfx::Color::whiteColor());
    bgImageView->setContentMode(ui::ContentMode::Center);
    bgImageView->setUserInteractionEnabled(true);
    bgImageView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { onClickImage(); }));
    addSubview(bgImageView);

    productImageView = std::make_shared<ui::ImageView>(gfx::Rect{17, 10, 160, 110});
    productImageView->setBackgroundColor(gfx::Color::whiteColor());
    productImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    productImageView->setUserInteractionEnabled(false); // taps reach the background view
    addSubview(productImageView);

    catalogNameLabel = std::make_shared<ui::Label>(gfx::Rect{10, 125, 173, 30});
    catalogNameLabel->setFont(gfx::Font::fontWithName("Arial-BoldMT", 14));
    catalogNameLabel->setNumberOfLines(0);
    addSubview(catalogNameLabel);

    skuContentLabel = std::make_shared<ui::Label>(gfx::Rect{10, 156, 130, 20});
    skuContentLabel->setFont(gfx::Font::fontWithName("Arial", 13));
    skuContentLabel->setTextColor(gfx::Color::grayColor());
    addSubview(skuContentLabel);

    priceContentLabel = std::make_shared<ui::Label>(gfx::Rect{10, 175, 120, 20});
    priceContentLabel->setFont(gfx::Font::fontWithName("Arial", 14));
    addSubview(priceContentLabel);

    // Starts with an empty frame; setDiscountprice gives it a place once there is a discount to
    // show.
    discountpriceLabel = std::make_shared<ui::Label>(gfx::Rect{});
    discountpriceLabel->setFont(gfx::Font::fontWithName("Arial", 14));
    discountpriceLabel->setTextColor(gfx::Color::rgb255(128, 0, 128));
    addSubview(discountpriceLabel);

    addOrderBtn = std::make_shared<IconButton>(gfx::Rect{149, 158, 34, 34});
    addOrderBtn->setImage(SkinManager::skinFromImageName(std::string("btn-cart.png")));
    addOrderBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { addOrderBtnTapped(); });
    // Taken once at construction; refilling the tile with setRow does not update it.
    addOrderBtn->setHidden(!QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow());
    addSubview(addOrderBtn);

    devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{194, 10, 1, 192});
    devideImageView->setImage(SkinManager::resourceImageNamed("divideline.png"));
    addSubview(devideImageView);
}

void DetailCell::setRow(const ProductTileRow& row) {
    productId = row.product ? row.product->product_id : 0;
    imagename = row.thumbnail();
    catalogNameLabel->setText(row.product ? row.product->product_name.value_or("") : "");
    skuContentLabel->setText(row.product ? row.product->product_sku.value_or("") : "");
    const auto& price = row.price();
    priceContentLabel->setHidden(price && price->isHidden());
    priceContentLabel->setText(price ? price->strPrice() : "");
    std::optional<std::string> discount;
    if (price && price->discount_flag) discount = price->strDiscountPrice();
    // Called for rows without a discount too, since a recycled tile may still carry the
    // strike-through and discount text of its last product. It must follow the price text, whose
    // width it measures.
    setDiscountprice(discount);
}

void DetailCell::setDiscountprice(const std::optional<std::string>& text) {
    discountprice = text;
    // The old line comes off first, so that the early return below leaves a plain price and a new
    // line is drawn for the new text.
    PublicFunction::removeDeletionLineFromLabel(priceContentLabel.get());
    if (!text || text->empty()) {
        discountpriceLabel->setFrame({});
        discountpriceLabel->setText("");
        return;
    }
    const gfx::Font font = priceContentLabel->font();
    const double wp = gfx::sizeWithFont(priceContentLabel->text(), font, {FLT_MAX, 20}).width;
    const double wd = gfx::sizeWithFont(*text, font, {FLT_MAX, 20}).width;
    // Widths of 60 and 60 make 120, so the discount sits on the price's line at x 80, ten points
    // after the price ends. Widths of 70 and 70 make 140, so it drops to y 190 and ends at 210,
    // still within the 212 point tile.
    if (wp + wd > 130) {
        discountpriceLabel->setFrame({10, 190, 120, 20});
    } else {
        discountpriceLabel->setFrame({wp + 20, 175, 120, 20});
    }
    discountpriceLabel->setText(*text);
    PublicFunction::addDeletionLineToLabel(priceContentLabel.get());
}

void DetailCell::loadImageAsyncWihtAnimation(bool animation) {
    const std::string path = PublicFunction::getLocalImagePath(imagename, PublicFunction::ProductImage);
    // The new token replaces the one of any earlier load for this picture view, which is how a
    // late picture for the previous product is dropped. Passing false leaves other waiting
    // operations of this tile uncancelled.
    imageLoadToken_ =
        ImageLoadQueueManager::sharedInstance().loadImageAtPath(productImageView, path, animation, this, false);
}

void DetailCell::onClickImage() {
    if (auto* d = detailDelegate.get()) d->didSelectedImage(this);
}

void DetailCell::addOrderBtnTapped() {
    if (auto* d = detailDelegate.get()) d->addToOrder(this);
}
