/*
 * Shows one picture that can be zoomed, and sorts single taps from double taps. A single tap
 * queues a delayed call to the scroller, and a second tap within the delay cancels it and zooms
 * instead. The queue entries carry this page as their owner, which is what lets both the double
 * tap and the destructor drop them. Zooming works out a target rectangle from the size the picture
 * has on the page.
 */
#include "Classes/Catalog/ProductBigImageView.h"

#include "Platform/Foundation/RunLoop.h"

#include <cmath>

ProductBigImageView::ProductBigImageView(gfx::Rect frame) : ui::ScrollView(frame) {
    maximumZoomScale = kMaximumZoomScale;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    setBackgroundColor(gfx::Color::whiteColor());
    imageView_ = std::make_shared<ui::ImageView>(gfx::Rect{{0, 0}, frame.size});
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    setDelegate(this);
}

// A toggle still waiting when the page goes away must not fire later.
ProductBigImageView::~ProductBigImageView() { fnd::RunLoop::main().cancelAll(this); }

void ProductBigImageView::setImage(const gfx::Image& image) {
    gfx::Size view = imageView_->bounds().size;
    bool smaller = image && image.size().width < view.width && image.size().height < view.height;
    ui::ContentMode mode = smaller ? ui::ContentMode::Center : ui::ContentMode::ScaleAspectFit;
    if (imageView_->contentMode() != mode) imageView_->setContentMode(mode);
    imageView_->setImage(image);
}

bool ProductBigImageView::isZoomed() const { return zoomScale() != minimumZoomScale; }

gfx::Rect ProductBigImageView::zoomRectForScale(double s, gfx::Point c, gfx::Size frame, gfx::Size image) {
    const double FW = frame.width, FH = frame.height, iw = image.width, ih = image.height;
    double dw = iw, dh = ih;
    // dw and dh are the picture's size on the page before zooming: 2000 x 1000 in a frame 1000
    // wide becomes 1000 x 500.
    if (iw > ih && iw > FW) {
        dw = FW;
        dh = std::floor(ih * FW / iw);
    } else if (ih > iw && ih > FH) {
        dh = FH;
        dw = std::floor(iw * FH / ih);
    }
    // Start of the visible stretch, F / s long, on one axis. With F = 1000 and s = 2 it is 500
    // long. A picture 400 long still fits when doubled, so it is centred at 250. One 800 long
    // spans 100 to 900, so the stretch starts at 100 for a tap in the first half and at 900 - 500
    // = 400 otherwise. A picture filling the axis follows the tap.
    auto axis = [s](double F, double d, double center) {
        if (d * s <= F) return (F - F / s) / 2;
        if (d >= F) return center - (F / s) / 2;
        if (center < F / 2) return (F - d) / 2;
        return (F + d) / 2 - F / s;
    };
    return {axis(FW, dw, c.x), axis(FH, dh, c.y), FW / s, FH / s};
}

void ProductBigImageView::zoomToLocation(gfx::Point p) {
    // When zoomed, the point is ignored and the whole frame is shown again, which is why
    // turnOffZoom can pass any point.
    if (isZoomed()) {
        zoomToRect({{0, 0}, frame().size}, true);
        return;
    }
    gfx::Size image = imageView_->image() ? imageView_->image().size() : gfx::Size{};
    zoomToRect(zoomRectForScale(maximumZoomScale, p, frame().size, image), true);
}

void ProductBigImageView::turnOffZoom() {
    if (isZoomed()) zoomToLocation({0, 0});
}

void ProductBigImageView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    gfx::Rect page{{0, 0}, bounds().size};
    // Zooming changes the image view's frame, so it is fitted to the page only while unzoomed.
    if (!isZoomed() && imageView_->frame() != page) imageView_->setFrame(page);
}

void ProductBigImageView::touchesBegan(const ui::Touch& touch) {
    if (touch.tapCount == 2) {
        // The first tap of the pair has already queued a chrome toggle; it has to go before the
        // zoom.
        fnd::RunLoop::main().cancelAll(this);
        zoomToLocation(touch.locationInView(imageView_.get()));
        return;
    }
    ui::ScrollView::touchesBegan(touch);
}

void ProductBigImageView::touchesEnded(const ui::Touch& touch) {
    if (touch.tapCount == 1) {
        // Held weakly because the pager may be gone when the delay ends.
        ui::WeakRef<BigImagePageScroller> target = scroller;
        fnd::RunLoop::main().performAfter(
            kTapDelay,
            [target] {
                if (auto* s = target.get()) s->toggleChromeDisplay();
            },
            this);
        return;
    }
    ui::ScrollView::touchesEnded(touch);
}
