/*
 * Draws a track and, above zero progress, a fill over it whose width is the clamped fraction: 0.25
 * of 150 points gives 37.5.
 */
#include "Platform/UI/ProgressView.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

// Only the origin and a positive width are taken from the frame; the height is fixed at 9.
ProgressView::ProgressView(Style s, gfx::Rect frame)
    : View({frame.origin, {frame.width() > 0 ? frame.width() : 150, 9}}), style_(s) {
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool) { changeShown(progress_, std::clamp(progress, 0.0, 1.0)); }

void ProgressView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    double r = style_ == Style::Bar ? 0 : b.height() / 2;
    draw::fillRoundedRect(context, b, r, trackTintColor_);
    if (progress_ > 0) {
        draw::fillRoundedRect(context, {b.x(), b.y(), b.width() * progress_, b.height()}, r, progressTintColor_);
    }
}

} // namespace ui
