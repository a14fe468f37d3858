/*
 * Keeps a page count and a current page in step and draws them as a centred row of dots. Both
 * setters clamp, so the current index stays from 0 to pages - 1, or 0 when there are no pages.
 */
#include "Platform/UI/PageControl.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kDot = 7;
constexpr double kPitch = 16;
} // namespace

PageControl::PageControl(gfx::Rect frame) : Control(frame) {}

gfx::Size PageControl::sizeForNumberOfPages(int pages) { return {std::max(0, pages) * kPitch, 36}; }

void PageControl::setNumberOfPages(int pages) {
    changeShown(pages_, std::max(0, pages));
    // Runs after the new count is stored: going from 5 pages to 3 with index 4 current moves it to
    // index 2.
    changeShown(current_, std::clamp(current_, 0, std::max(0, pages_ - 1)));
}

void PageControl::setCurrentPage(int page) { changeShown(current_, std::clamp(page, 0, std::max(0, pages_ - 1))); }

void PageControl::touchesEnded(const Touch& touch) {
    gfx::Point p = touch.locationInView(this);
    Control::touchesEnded(touch);
    if (!bounds().contains(p) || pages_ < 2) return;
    int before = current_;
    setCurrentPage(p.x < bounds().midX() ? current_ - 1 : current_ + 1);
    // At either end the clamp leaves the index unchanged, and no event is sent.
    if (current_ != before) sendActionsForControlEvents(Event::ValueChanged);
}

void PageControl::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1)) return;
    gfx::Rect b = bounds();
    // For 3 pages and a midX of 50 the first dot starts at 50 - 24 + 4.5 = 30.5.
    double x = b.midX() - pages_ * kPitch / 2 + (kPitch - kDot) / 2;
    for (int i = 0; i < pages_; ++i, x += kPitch) {
        draw::fillEllipse(context, {x, b.midY() - kDot / 2, kDot, kDot},
                          i == current_ ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_);
    }
}

} // namespace ui
