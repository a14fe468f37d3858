#pragma once

#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/WeakRef.h"

#include <cstdint>
#include <memory>

// What a page of the image pager tells the pager.
class BigImagePageScroller : public ui::Referable {
public:
    virtual void toggleChromeDisplay() {}
};

// One zoomable page of the image pager: a single tap (after waiting out a
// second one) toggles the pager's chrome, a double tap zooms in at the point
// or back out.
class ProductBigImageView : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    static constexpr double kMaximumZoomScale = 2.0;
    static constexpr double kTapDelay = 0.5;

    explicit ProductBigImageView(gfx::Rect frame);
    ~ProductBigImageView() override;

    ui::ImageView* imageView() const { return imageView_.get(); }
    const std::shared_ptr<ui::ImageView>& imageViewPtr() const { return imageView_; }
    ui::WeakRef<BigImagePageScroller> scroller;
    int index = 0;

    // Centre mode when smaller than the image view both ways, else aspect fit.
    void setImage(const gfx::Image& image);
    bool isZoomed() const;
    void zoomToLocation(gfx::Point p);
    void turnOffZoom();

    // The rectangle to zoom to for a scale about a centre, for a page frame of
    // frameSize showing an image of imageSize.
    static gfx::Rect zoomRectForScale(double scale, gfx::Point center, gfx::Size frameSize, gfx::Size imageSize);

    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return imageView_.get(); }
    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};
