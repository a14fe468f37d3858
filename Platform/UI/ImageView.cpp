#include "Platform/UI/ImageView.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

gfx::Rect imageRectForContentMode(ContentMode mode, gfx::Size s, const gfx::Rect& b) {
    double w = s.width, h = s.height;
    switch (mode) {
    case ContentMode::ScaleToFill: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0) return b;
        double k = mode == ContentMode::ScaleAspectFit ? std::min(b.width() / w, b.height() / h)
                                                       : std::max(b.width() / w, b.height() / h);
        w *= k;
        h *= k;
        return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    }
    case ContentMode::Center: return {b.midX() - w / 2, b.midY() - h / 2, w, h};
    case ContentMode::Top: return {b.midX() - w / 2, b.y(), w, h};
    case ContentMode::Bottom: return {b.midX() - w / 2, b.maxY() - h, w, h};
    case ContentMode::Left: return {b.x(), b.midY() - h / 2, w, h};
    case ContentMode::Right: return {b.maxX() - w, b.midY() - h / 2, w, h};
    case ContentMode::TopLeft: return {b.x(), b.y(), w, h};
    case ContentMode::TopRight: return {b.maxX() - w, b.y(), w, h};
    case ContentMode::BottomLeft: return {b.x(), b.maxY() - h, w, h};
    case ContentMode::BottomRight: return {b.maxX() - w, b.maxY() - h, w, h};
    }
    return b;
}

ImageView::ImageView(gfx::Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(const gfx::Image& image) : ImageView(gfx::Rect{{0, 0}, image.size()}) { image_ = image; }

// Images share their pixels, so a new image is taken as a change even when it
// is a copy of the one shown: drawing into the pixels may have changed them.
void ImageView::setImage(const gfx::Image& image) {
    image_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const gfx::Image& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    const gfx::Image& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!shown) return;
    context.drawImage(shown, imageRectForContentMode(contentMode_, shown.size(), bounds()));
}

} // namespace ui
