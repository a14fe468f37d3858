#include "Platform/UI/ImageView.h"

#include "Platform/UI/DrawingHelpers.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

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
    if (!image && !image_) return;
    image_ = image;
    scaled_ = {};
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const gfx::Image& image) {
    highlightedImage_ = image;
    scaled_ = {};
    setNeedsDisplay();
}

// Shrinking a big picture costs in proportion to its pixels; done once for the
// size it fills, each frame then only copies about as many pixels as it shows.
// A picture drawn turned, enlarged or stretched by caps is drawn as it is.
const gfx::Image& ImageView::scaledFor(const gfx::Image& shown, gfx::DrawingContext& context, const gfx::Rect& rect) {
    if (shown.isStretchable()) return shown;
    cairo_matrix_t m;
    cairo_get_matrix(context.cairo(), &m);
    if (m.xy != 0 || m.yx != 0) return shown;
    int width = int(std::lround(std::abs(rect.width() * m.xx)));
    int height = int(std::lround(std::abs(rect.height() * m.yy)));
    if (width <= 0 || height <= 0 || (width >= shown.pixelWidth() && height >= shown.pixelHeight())) return shown;
    if (scaled_.source != shown.cairoSurface() || scaled_.width != width || scaled_.height != height) {
        double s = shown.scale();
        scaled_ = {shown.cairoSurface(), width, height, shown.scaledToSize({width / s, height / s})};
    }
    return scaled_.image ? scaled_.image : shown;
}

void ImageView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    const gfx::Image& shown = shownImage();
    if (!shown) return;
    gfx::Rect r = imageRectForContentMode(contentMode_, shown.size(), bounds());
    context.drawImage(scaledFor(shown, context, r), r);
}

bool ImageView::drawsWithinBounds() const {
    const gfx::Image& shown = shownImage();
    if (!shown) return true;
    const gfx::Rect r = imageRectForContentMode(contentMode_, shown.size(), bounds());
    const gfx::Rect b = bounds();
    constexpr double kSlack = 0.5;
    return r.minX() >= b.minX() - kSlack && r.minY() >= b.minY() - kSlack && r.maxX() <= b.maxX() + kSlack &&
           r.maxY() <= b.maxY() + kSlack;
}

} // namespace ui
