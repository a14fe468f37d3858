/*
 * Declares a picture cell and the delegate it reports taps to; the owner fills imageView, sets the
 * delegate and moves the focus between cells.
 */
#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

class ProductDetailManyImageCell;

class ProductDetailManyImageCellDelegate : public ui::Referable {
public:
    // Has an empty body, so a delegate may leave selections unhandled.
    virtual void didSelectedManyImage(ProductDetailManyImageCell*) {}
};

// One picture of the detail screen's strip, framed; the focused one is the picture shown large.
class ProductDetailManyImageCell : public ui::View {
public:
    explicit ProductDetailManyImageCell(gfx::Rect frame = {0, 0, 120, 92});

    bool isFocus() const { return isFocus_; }
    void setIsFocus(bool focus);
    ui::ImageView* imageView() const { return imageView_.get(); }

    // A weak reference: the cell does not own its delegate and tests it before each call.
    ui::WeakRef<ProductDetailManyImageCellDelegate> productDetailManyImageCellDelegate;

    void touchesEnded(const ui::Touch& touch) override;

private:
    bool isFocus_ = false;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::ImageView> imageView_;
};
