/*
 * Shows a product's name, SKU, prices and description in a panel at the lower right of a larger
 * control. The owner fills it through setProductEntity and setLabelPrice. A tap fades it out,
 * tells the delegate and removes it from its superview shortly afterwards.
 */
#include "Classes/Catalog/ProductInfoView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/RunLoop.h"

#include <cfloat>

namespace {
std::shared_ptr<ui::Label> makeLabel(ui::View* parent, gfx::Rect frame, const gfx::Font& font,
                                     gfx::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextAlignment(alignment);
    parent->addSubview(label);
    return label;
}
} // namespace

ProductInfoView::ProductInfoView(gfx::Rect frame) : ui::Control(frame) {
    setAlpha(0.8);
    background_ = std::make_shared<ui::ImageView>(gfx::Rect{653, 533, 372, 160});
    background_->setImage(SkinManager::skinFromImageName("product-info-bg.png"));
    addSubview(background_);
    nameLabel_ =
        makeLabel(this, {670, 545, 372, 20}, gfx::Font::fontWithName("Helvetica-Bold", 15), gfx::TextAlignment::Left);
    skuLabel_ = makeLabel(this, {670, 568, 240, 20}, gfx::Font::fontWithName("Arial", 12), gfx::TextAlignment::Left);
    priceLabel_ =
        makeLabel(this, {883, 568, 130, 20}, gfx::Font::fontWithName("Helvetica-Bold", 16), gfx::TextAlignment::Right);
    discountPriceLabel_ =
        makeLabel(this, {753, 568, 130, 20}, gfx::Font::fontWithName("Helvetica-Bold", 16), gfx::TextAlignment::Right);
    discountPriceLabel_->setTextColor(gfx::Color::rgba(0.5, 0, 0.5));
    divider_ = std::make_shared<ui::ImageView>(gfx::Rect{660, 592, 358, 2});
    divider_->setImage(SkinManager::skinFromImageName("product-info-line.png"));
    addSubview(divider_);
    descView_ = std::make_shared<ui::TextView>(gfx::Rect{666, 600, 345, 70});
    descView_->setFont(gfx::Font::fontWithName("Helvetica", 16));
    descView_->editable = false;
    // Lets touches on the text reach the control itself, so a tap there closes the view like a tap
    // elsewhere.
    descView_->setUserInteractionEnabled(false);
    addSubview(descView_);
    addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { productInfoViewClose(); });
}

void ProductInfoView::setProductEntity(const std::shared_ptr<vantorel_product_Entity>& product) {
    // Kept so that updateLanguage can rebuild the description later. A null product blanks the
    // name and SKU and shows the fallback description.
    productEntity_ = product;
    nameLabel_->setText(product ? product->product_name.value_or("") : "");
    skuLabel_->setText(product ? product->product_sku.value_or("") : "");
    showDescription();
}

void ProductInfoView::showDescription() {
    std::string desc = productEntity_ ? productEntity_->product_s_desc.value_or("") : "";
    // The fallback is a translated text, which is why a language change has to run this again.
    descView_->setText(desc.empty() ? Language::text("NODESCRIPTION") : desc);
    descView_->setContentOffset({0, 0});
}

void ProductInfoView::setLabelPrice(const std::string& price, const std::string& discountPrice) {
    priceLabel_->setText(price);
    discountPriceLabel_->setText(discountPrice);
    // The label is reused between products, so a line left from an earlier discount has to go
    // first.
    PublicFunction::removeDeletionLineFromLabel(priceLabel_.get());
    double w = gfx::sizeWithFont(price, priceLabel_->font(), {FLT_MAX, 20}).width;
    // Ends the price 15 short of x 1024. A price 60 wide starts at 949, and the discount label
    // then spans 814 to 944, leaving a gap of 5.
    priceLabel_->setFrame({1024 - w - 15, 568, w, 20});
    if (!discountPrice.empty()) {
        discountPriceLabel_->setFrame({1024 - w - 150, 568, 130, 20});
        // With a discount present, the regular price is the one struck through.
        PublicFunction::addDeletionLineToLabel(priceLabel_.get());
    }
}

void ProductInfoView::updateLanguage() { showDescription(); }

void ProductInfoView::productInfoViewClose() {
    ui::View::animate(0.35, 0, ui::View::Curve::EaseIn, [this] { setAlpha(0); });
    // The delay outlasts the 0.35 second fade, so the view is not removed while still visible. The
    // weak pointer covers a view destroyed before the timer fires.
    std::weak_ptr<ui::View> self = weak_from_this();
    fnd::RunLoop::main().performAfter(0.5, [self] {
        if (auto view = self.lock()) view->removeFromSuperview();
    });
    if (auto* d = delegate.get()) d->productInfoViewClose();
}
