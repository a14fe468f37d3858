/*
 * Draws a framed picture that swaps its frame image with the focus and reports taps to a delegate.
 */
#include "Classes/Catalog/ProductDetailManyImageCell.h"

#include "Classes/Common/SkinManager.h"

ProductDetailManyImageCell::ProductDetailManyImageCell(gfx::Rect frame) : ui::View(frame) {
    background_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 115, 90});
    background_->setImage(SkinManager::resourceImageNamed("manyImageBg.png"));
    addSubview(background_);
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{5, 2, 105, 84});
    addSubview(imageView_);
}

void ProductDetailManyImageCell::setIsFocus(bool focus) {
    // Setting the same state again costs no image lookup.
    if (focus == isFocus_) return;
    isFocus_ = focus;
    background_->setImage(SkinManager::resourceImageNamed(focus ? "manyImageBg-focus.png" : "manyImageBg.png"));
}

void ProductDetailManyImageCell::touchesEnded(const ui::Touch& touch) {
    // Only a touch released inside the cell counts as a selection. The cell does not focus itself;
    // whoever handles the selection calls setIsFocus.
    if (pointInside(touch.locationInView(this))) {
        if (auto* d = productDetailManyImageCellDelegate.get()) d->didSelectedManyImage(this);
        return;
    }
    ui::View::touchesEnded(touch);
}
