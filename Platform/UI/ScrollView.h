#pragma once

#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

namespace ui {

class ScrollView;
class PanGestureRecognizer;

// What a scroll view tells its delegate; every call is optional.
class ScrollViewDelegate : public Referable {
public:
    virtual void scrollViewDidScroll(ScrollView*) {}
    virtual void scrollViewWillBeginDragging(ScrollView*) {}
    // A drag ends: the delegate may move the offset the content settles at.
    virtual void scrollViewWillEndDragging(ScrollView*, gfx::Point /*velocity*/, gfx::Point* /*targetContentOffset*/) {}
    virtual void scrollViewDidEndDragging(ScrollView*, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView*) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView*) {}
    virtual View* viewForZoomingInScrollView(ScrollView*) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView*) {}
};

// A view whose bounds move over a larger content: dragged by a finger (or the
// mouse wheel in the window), optionally in pages, optionally zoomed.
class ScrollView : public View {
public:
    // Where a row or item scrolled to comes to rest; None scrolls the least that shows it.
    enum class ScrollPosition { None, Top, Middle, Bottom };
    explicit ScrollView(gfx::Rect frame = {});
    ~ScrollView() override;

    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    void setContentOffset(gfx::Point offset, bool animated);
    gfx::EdgeInsets contentInset;
    // Scrolls the least amount that shows the rect (content coordinates).
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);

    bool scrollEnabled = true;
    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    bool scrollsToTop = true;

    // Zooming scales the delegate's view for zooming.
    double minimumZoomScale = 1;
    double maximumZoomScale = 1;
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that the rect (in the zoomed view's unscaled coordinates) fills
    // the bounds as far as the zoom limits allow, and scrolls to it.
    void zoomToRect(const gfx::Rect& rect, bool animated);
    // Zooms to the scale keeping the content under a point of the visible area
    // (in this view's frame size, from its top left) where it is: a pinch there.
    void zoomAboutPoint(double scale, gfx::Point point);

    // Not owned; reads null once the delegate is gone.
    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    // The pan that drags the content.
    PanGestureRecognizer* panGestureRecognizer() const { return pan_.get(); }
    // The mouse wheel: moves the content by the delta, clamped.
    void scrollBy(gfx::Point delta);

    // The offsets the content can rest at.
    gfx::Point minimumOffset() const;
    gfx::Point maximumOffset() const;

protected:
    // Subclasses lay out their visible content here; called on every offset change.
    virtual void contentOffsetDidChange() {}
    // Scrolls vertically so that the rect (content coordinates) rests at the position.
    void scrollVerticallyTo(const gfx::Rect& rect, ScrollPosition position, bool animated);

private:
    void handlePan();
    void settle(); // after a drag: snap to a page or back into range
    gfx::Point clamp(gfx::Point p) const;

    WeakRef<ScrollViewDelegate> delegate_;
    gfx::Size contentSize_;
    double zoomScale_ = 1;
    bool dragging_ = false;
    bool decelerating_ = false;
    gfx::Point dragStart_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

} // namespace ui
