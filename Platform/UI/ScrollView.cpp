/*
 * Scrolls by moving the origin of the view's own bounds: the content offset is that origin, so no
 * child view is moved. A finger's drag arrives through the pan recognizer in handlePan, while
 * wheel, animated and zoom scrolling compute a target of their own; they meet in setContentOffset,
 * which moves the bounds, then lets the subclass lay out, then tells the delegate. Animated moves
 * are timed steps queued on the main run loop with this view as their owner, so cancelAll(this)
 * stops whatever is still moving. Clamping is left to the callers, because a drag may go past the
 * edges on purpose.
 */
#include "Platform/UI/ScrollView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Seconds. Shared by the offset steps and the end of deceleration, so that the latter is reported
// when the content has arrived.
constexpr double kSettleDuration = 0.3;
}

ScrollView::ScrollView(gfx::Rect frame) : View(frame) {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { handlePan(); });
    // A drag along a way the content cannot move is left to other gestures
    // (a row's swipe, a pager's swipe).
    pan_->shouldBegin = [this](GestureRecognizer&) {
        // The larger part of the movement picks the axis, and a tie counts as vertical. A drag of
        // (12, 5) begins only if the content can move sideways.
        if (!scrollEnabled) return false;
        gfx::Point t = pan_->translationInView(nullptr);
        bool canX = contentSize_.width > bounds().width() || alwaysBounceHorizontal;
        bool canY = contentSize_.height > bounds().height() || alwaysBounceVertical;
        return std::abs(t.x) > std::abs(t.y) ? canX : canY;
    };
    addGestureRecognizer(pan_);
}

// The queued steps hold a plain pointer to this view, so they must not outlive it.
ScrollView::~ScrollView() { fnd::RunLoop::main().cancelAll(this); }

void ScrollView::setContentSize(gfx::Size size) { contentSize_ = size; }

// An inset lets the content rest further in: with a top inset of 64 the topmost offset is -64.
gfx::Point ScrollView::minimumOffset() const { return {-contentInset.left, -contentInset.top}; }

gfx::Point ScrollView::maximumOffset() const {
    gfx::Point lo = minimumOffset();
    // Content 1000 high with a bottom inset of 50 in bounds 400 high ends at 650. Content smaller
    // than the bounds would end before it starts, so the minimum is used; this also keeps low <=
    // high, which std::clamp requires.
    return {std::max(lo.x, contentSize_.width + contentInset.right - bounds().width()),
            std::max(lo.y, contentSize_.height + contentInset.bottom - bounds().height())};
}

gfx::Point ScrollView::clamp(gfx::Point p) const {
    gfx::Point lo = minimumOffset(), hi = maximumOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// Takes the offset as given, out of range or not. An unchanged offset returns early, with no
// layout and no message to the delegate.
void ScrollView::setContentOffset(gfx::Point offset) {
    if (offset == contentOffset()) return;
    gfx::Rect b = bounds();
    setBounds({offset, b.size});
    // Before the delegate is told, so that it finds the subclass's content already laid out for
    // the new offset.
    contentOffsetDidChange();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // The offset moves in steps on the run loop's clock so that the delegate
    // sees the scroll, then the end of the scrolling animation.
    fnd::RunLoop::main().cancelAll(this);
    // All ten steps are worked out now from this starting point, so a change of offset in between
    // does not alter where they go.
    gfx::Point from = contentOffset();
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        double k = double(i) / steps;
        // Eases in and out: the first step covers 0.028 of the way, the fifth 0.5 and the tenth
        // all of it.
        k = k * k * (3 - 2 * k);
        gfx::Point at{from.x + (offset.x - from.x) * k, from.y + (offset.y - from.y) * k};
        fnd::RunLoop::main().performAfter(
            kSettleDuration * i / steps,
            [this, at, i] {
                setContentOffset(at);
                if (i == steps && delegate_) delegate_->scrollViewDidEndScrollingAnimation(this);
            },
            this);
    }
}

void ScrollView::scrollRectToVisible(const gfx::Rect& r, bool animated) {
    gfx::Point o = contentOffset();
    gfx::Size s = bounds().size;
    // The far edge is handled before the near one, so a rect larger than the bounds ends up
    // showing its left and top. With offset 0 and height 400, a rect from 500 to 560 scrolls to
    // 160.
    if (r.maxX() > o.x + s.width) o.x = r.maxX() - s.width;
    if (r.minX() < o.x) o.x = r.minX();
    if (r.maxY() > o.y + s.height) o.y = r.maxY() - s.height;
    if (r.minY() < o.y) o.y = r.minY();
    setContentOffset(clamp(o), animated);
}

void ScrollView::scrollVerticallyTo(const gfx::Rect& r, ScrollPosition position, bool animated) {
    double h = bounds().height(), y = contentOffset().y;
    switch (position) {
    case ScrollPosition::Top: y = r.minY(); break;
    // A row from 500 to 560 in bounds 400 high gives 530 - 200 = 330, before the clamp below.
    case ScrollPosition::Middle: y = r.midY() - h / 2; break;
    case ScrollPosition::Bottom: y = r.maxY() - h; break;
    case ScrollPosition::None:
        if (r.minY() < y) y = r.minY();
        else if (r.maxY() > y + h) y = r.maxY() - h;
        break;
    }
    setContentOffset({contentOffset().x, std::clamp(y, minimumOffset().y, maximumOffset().y)}, animated);
}

void ScrollView::scrollBy(gfx::Point delta) {
    if (!scrollEnabled) return;
    gfx::Point o = contentOffset();
    setContentOffset(clamp({o.x + delta.x, o.y + delta.y}));
}

void ScrollView::handlePan() {
    if (!scrollEnabled) return;
    switch (pan_->state()) {
    case GestureRecognizer::State::Began:
        // A finger put down during a settle or an animated scroll stops it where it is, and the
        // drag starts from there.
        fnd::RunLoop::main().cancelAll(this);
        decelerating_ = false;
        dragging_ = true;
        dragStart_ = contentOffset();
        if (delegate_) delegate_->scrollViewWillBeginDragging(this);
        [[fallthrough]];
    case GestureRecognizer::State::Changed: {
        // Measured in the superview, because this view's own coordinates shift as the content
        // scrolls.
        gfx::Point t = pan_->translationInView(superview());
        bool canX = contentSize_.width > bounds().width() || alwaysBounceHorizontal;
        bool canY = contentSize_.height > bounds().height() || alwaysBounceVertical;
        // Worked out from the start of the drag and not from the last move, so the halving below
        // does not build up. An axis that cannot move keeps its starting offset.
        gfx::Point want{dragStart_.x - (canX ? t.x : 0), dragStart_.y - (canY ? t.y : 0)};
        if (!bounces) want = clamp(want);
        else {
            // Past the edges the content follows the finger at half speed.
            gfx::Point c = clamp(want);
            // With the edge at 0, a finger asking for -40 gets -20.
            want = {c.x + (want.x - c.x) / 2, c.y + (want.y - c.y) / 2};
        }
        setContentOffset(want);
        break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
        dragging_ = false;
        setNeedsDisplay(); // the indicators go with the finger
        gfx::Point target = clamp(contentOffset());
        if (pagingEnabled && bounds().width() > 0 && bounds().height() > 0) {
            // A drag of a fifth of a page or more turns the page.
            gfx::Point moved{contentOffset().x - dragStart_.x, contentOffset().y - dragStart_.y};
            // Turns one page at most, counted from the page nearest the start of the drag. With
            // pages of 300 and a start at 300, a move of 70 goes to 600 and a move of 50 returns
            // to 300.
            auto page = [](double start, double delta, double size) {
                double p = std::round(start / size);
                if (delta > size / 5) p += 1;
                else if (delta < -size / 5) p -= 1;
                return p * size;
            };
            target =
                clamp({page(dragStart_.x, moved.x, bounds().width()), page(dragStart_.y, moved.y, bounds().height())});
        }
        if (delegate_) {
            delegate_->scrollViewWillEndDragging(this, {0, 0}, &target);
            // The delegate may have written any offset into the target, so it is brought back into
            // range.
            target = clamp(target);
        }
        bool willDecelerate = target != contentOffset();
        if (delegate_) delegate_->scrollViewDidEndDragging(this, willDecelerate);
        if (!willDecelerate) break;
        decelerating_ = true;
        // Must come before the callback below is queued, since an animated scroll first cancels
        // everything queued for this view.
        setContentOffset(target, true);
        fnd::RunLoop::main().performAfter(
            kSettleDuration,
            [this] {
                decelerating_ = false;
                setNeedsDisplay();
                if (delegate_) delegate_->scrollViewDidEndDecelerating(this);
            },
            this);
        break;
    }
    default: break;
    }
}

void ScrollView::setZoomScale(double scale, bool animated) {
    // The inner max keeps the limits in order for std::clamp when the maximum is set below the
    // minimum.
    scale = std::clamp(scale, minimumZoomScale, std::max(minimumZoomScale, maximumZoomScale));
    View* zoomed = delegate_ ? delegate_->viewForZoomingInScrollView(this) : nullptr;
    zoomScale_ = scale;
    // Without a view to zoom only the scale is remembered; content size and offset stay.
    if (!zoomed) return;
    gfx::Size base = zoomed->bounds().size;
    auto apply = [zoomed, scale, base] {
        zoomed->setTransform(gfx::AffineTransform::scale(scale, scale));
        // Keeps the scaled view's top left at the content's origin: a 200 by 100 view at scale 2
        // covers 400 by 200 and has its centre at (200, 100).
        zoomed->setCenter({base.width * scale / 2, base.height * scale / 2});
    };
    if (animated) View::animate(kSettleDuration, apply);
    else apply();
    contentSize_ = {base.width * scale, base.height * scale};
    setContentOffset(clamp(contentOffset()));
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

void ScrollView::zoomAboutPoint(double scale, gfx::Point point) {
    const double before = zoomScale_;
    // The point in unscaled content. At scale 1 with offset 100, a point at 50 is over 150; at
    // scale 2 that lies at 300, so the offset becomes 250.
    gfx::Point under{(contentOffset().x + point.x) / before, (contentOffset().y + point.y) / before};
    setZoomScale(scale, false);
    // Reads zoomScale_ and not the argument, which the zoom limits may have cut.
    setContentOffset(clamp({under.x * zoomScale_ - point.x, under.y * zoomScale_ - point.y}));
}

void ScrollView::zoomToRect(const gfx::Rect& rect, bool animated) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // The smaller ratio, so that the whole rect fits: 100 by 100 in bounds of 400 by 300 gives 3,
    // not 4.
    double scale = std::min(bounds().width() / rect.width(), bounds().height() / rect.height());
    setZoomScale(scale, animated);
    gfx::Point origin{rect.x() * zoomScale_, rect.y() * zoomScale_};
    setContentOffset(clamp(origin), animated);
}

} // namespace ui
