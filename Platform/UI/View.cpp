/*
 * Keeps the tree of views: geometry, child order, what needs redrawing, touch targets and the
 * first responder. A parent owns its children through shared pointers, while the link back up is a
 * raw superview_ pointer that attach(), removeFromSuperview() and the destructor keep in step.
 * Setters that change what is shown call invalidate(), which maps the view's drawn area up to the
 * root and, if that is a shown Window, adds it to the dirty area there; where the area itself
 * changes they do so before and after. Frame, transform and alpha also go past the shared
 * Animator, but their stored values change at once. Points are converted by walking the same
 * superview chain.
 */
#include "Platform/UI/View.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animator.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace ui {

// Touches are stored in window coordinates and converted on request, so one Touch can travel up
// the superview chain unchanged. A null view gives the window location itself.
gfx::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

gfx::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previousWindowLocation, nullptr) : previousWindowLocation;
}

View::View(gfx::Rect frame) : frame_(frame) {}

// Children and recognizers are shared and may outlive this view, so their raw pointers back to it
// are cleared.
View::~View() {
    Animator::shared().forget(this);
    for (auto& child : subviews_) child->superview_ = nullptr;
    for (auto& r : recognizers_) r->view_ = nullptr;
}

// Uses the dynamic type, so a subclass reports its own name: ui::VideoPlayerView gives
// "VideoPlayerView". If demangling fails, the raw type name is used.
std::string View::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The Animator is told first, because the starting point it gets is the frame presented now, which
// is worked out from the old frame_. Code reading frame_ sees the new value straight away, even
// when the change is animated.
void View::setFrame(const gfx::Rect& frame) {
    if (Animator::shared().isRecording()) {
        Animator::shared().recordFrame(this, presentationFrame(), frame);
    } else {
        Animator::shared().settle(this, Animator::Property::Frame);
    }
    setFrameNow(frame);
}

namespace {
// Shares a size change among the flexible parts of one axis, in proportion to
// their sizes (evenly when they are all 0).
void resizeAxis(double& origin, double& size, double oldTotal, double newTotal, bool flexLead, bool flexSize,
                bool flexTrail) {
    // One axis is seen as lead, size and trail that add up to oldTotal. Going from 100 to 200 with
    // lead 10, size 60 and trail 30, a flexible size alone takes the whole 100 and becomes 160.
    // With both margins flexible instead, they share it 10 to 30: the lead gains 25, so origin
    // becomes 35 and size stays 60.
    double lead = origin, trail = oldTotal - origin - size;
    double parts[3] = {lead, size, trail};
    bool flex[3] = {flexLead, flexSize, flexTrail};
    double sum = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flex[i]) {
            // A part can be negative when the child sticks out of its parent; it counts as 0 so
            // that it does not turn the shares around.
            sum += std::max(0.0, parts[i]);
            ++count;
        }
    }
    // With nothing flexible, origin and size stay as they are.
    if (count == 0) return;
    double delta = newTotal - oldTotal;
    double share[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (flex[i]) share[i] = sum > 0 ? delta * std::max(0.0, parts[i]) / sum : delta / count;
    }
    // The trailing share is not stored anywhere: it is simply what remains after origin and size.
    origin += share[0];
    size += share[1];
}
} // namespace

void View::setFrameNow(const gfx::Rect& frame) {
    if (frame == frame_) return;
    gfx::Size old = frame_.size;
    if (frame.size != old) needsLayout_ = true;
    // Once with the old frame and once with the new one, so that both the area left and the area
    // taken are redrawn.
    invalidate(true);
    frame_ = frame;
    invalidate(true);
    // Children depend on the size alone; a mere move leaves their frames untouched.
    if (frame.size == old || !autoresizesSubviews_) return;
    for (auto& child : subviews_) {
        unsigned m = child->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        // Resizing starts from the child's stored frame, not from the one an animation is
        // presenting.
        gfx::Rect f = child->frame_;
        double x = f.x(), y = f.y(), w = f.width(), h = f.height();
        resizeAxis(x, w, old.width, frame.width(), m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
                   m & AutoresizingFlexibleRightMargin);
        resizeAxis(y, h, old.height, frame.height(), m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
                   m & AutoresizingFlexibleBottomMargin);
        // Goes through setFrame() rather than setFrameNow(), so the child's change is recorded too
        // when an animation is being recorded, and its own children are resized in turn. Sizes are
        // held at 0 when the parent shrinks further than the child can give.
        child->setFrame({x, y, std::max(0.0, w), std::max(0.0, h)});
    }
}

// The origin shifts the content inside an unmoved frame and is applied at once, without the
// Animator. The size changes about the centre: a frame of {10, 10, 100, 40} given bounds of 60 by
// 20 becomes {30, 20, 60, 20}.
void View::setBounds(const gfx::Rect& bounds) {
    if (bounds.origin != boundsOrigin_) {
        invalidate(true);
        boundsOrigin_ = bounds.origin;
        invalidate(true);
    }
    gfx::Point c = center();
    setFrame({c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()});
}

void View::setCenter(gfx::Point c) {
    setFrame({c.x - frame_.width() / 2, c.y - frame_.height() / 2, frame_.width(), frame_.height()});
}

void View::setTransform(const gfx::AffineTransform& t) {
    if (Animator::shared().isRecording()) {
        // Recorded ahead of the equality test below: the stored transform may already equal t
        // while a different one is presented.
        Animator::shared().recordTransform(this, presentationTransform(), t);
    } else {
        Animator::shared().settle(this, Animator::Property::Transform);
    }
    if (t == transform_) return;
    invalidate(true);
    transform_ = t;
    invalidate(true);
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (Animator::shared().isRecording()) {
        Animator::shared().recordAlpha(this, presentationAlpha(), alpha);
    } else {
        Animator::shared().settle(this, Animator::Property::Alpha);
    }
    if (alpha == alpha_) return;
    // Both calls are needed because an alpha of 0 yields no area: fading out is caught by this
    // one, fading in by the one after the change.
    invalidate(true); // a view fading out leaves its area
    alpha_ = alpha;
    invalidate(true);
}

void View::setHidden(bool hidden) {
    if (hidden && !hidden_) {
        // The first responder gives up its place before the view is hidden. This covers the view
        // itself as well, since isDescendantOf() counts a view as its own descendant.
        if (auto* w = window(); w && w->firstResponder() && w->firstResponder()->isDescendantOf(this)) {
            w->firstResponder()->resignFirstResponder();
        }
    }
    if (hidden == hidden_) return;
    invalidate(true); // while shown: the area it leaves
    hidden_ = hidden;
    invalidate(true); // once shown: the area it takes
}

void View::setBackgroundColor(const gfx::Color& c) { changeShown(backgroundColor_, c); }

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    // While not clipping, the area includes children that stick out of the bounds; marking on both
    // sides of the change covers the wider one whichever way the flag goes.
    invalidate(true);
    clipsToBounds_ = clips;
    invalidate(true);
}

// A view already marked needs no second mark: its area is gathered, or it is
// not on screen, and it comes on screen only through a change that marks it.
void View::setNeedsDisplay() {
    if (needsDisplay_) return;
    needsDisplay_ = true;
    invalidate(false);
}

void View::display(gfx::DrawingContext& context, const gfx::Rect& rect) {
    // Cleared before drawing, so a setNeedsDisplay() made from within drawRect() is kept and not
    // wiped out afterwards.
    needsDisplay_ = false;
    drawRect(context, rect);
}

namespace {
// Room beyond the bounds for antialiased edges, borders and text shadows.
constexpr double kDrawingSlack = 3;
} // namespace

// The area is in this view's own bounds coordinates and reaches beyond the bounds for slack,
// shadow and children that stick out. Too small an area would leave old pixels on screen.
gfx::Rect View::drawnArea(bool withSubviews) const {
    gfx::Rect area = bounds().insetBy(-kDrawingSlack, -kDrawingSlack);
    if (layer_.shadowOpacity() > 0) {
        gfx::Rect shape = layer_.shadowPath().value_or(bounds());
        gfx::Size off = layer_.shadowOffset();
        // The offset is added on both sides, whatever its sign. A radius of 4 and an offset of (0,
        // 2) give a reach of 11, so the shape grows by 11 at the left and right and by 13 at the
        // top and bottom.
        double reach = 2 * layer_.shadowRadius() + kDrawingSlack;
        area = area.unionWith(shape.insetBy(-reach - std::abs(off.width), -reach - std::abs(off.height)));
    }
    if (withSubviews && !clipsToBounds_) {
        for (auto& child : subviews_) {
            if (child->hidden_) continue;
            area = area.unionWith(child->rectToSuperview(child->drawnArea(true), child->transform_));
        }
    }
    return area;
}

// Maps the four corners and returns the upright box around them, since a rotated rectangle is no
// longer upright. A 100 by 40 view centred at (50, 20) and turned by 90 degrees gives {30, -30,
// 40, 100}. The transform is a parameter so that a caller can ask about one other than the stored
// one.
gfx::Rect View::rectToSuperview(const gfx::Rect& r, const gfx::AffineTransform& transform) const {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    gfx::Point corners[] = {r.origin, {r.maxX(), r.y()}, {r.x(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (gfx::Point p : corners) {
        gfx::Point local{p.x - boundsOrigin_.x - frame_.width() / 2, p.y - boundsOrigin_.y - frame_.height() / 2};
        gfx::Point t = transform.apply(local);
        x0 = std::min(x0, frame_.midX() + t.x);
        y0 = std::min(y0, frame_.midY() + t.y);
        x1 = std::max(x1, frame_.midX() + t.x);
        y1 = std::max(y1, frame_.midY() + t.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The result is in the bounds coordinates of the window at the root, and empty when the view is
// not on screen. A given transform stands in for this view's own; the ancestors always use theirs.
gfx::Rect View::drawnAreaInWindow(bool withSubviews, const gfx::AffineTransform* transform) const {
    // Nothing to draw unless the whole chain up to a window is shown.
    const View* root = this;
    for (; root; root = root->superview_) {
        if (root->hidden_ || root->alpha_ <= 0) return {};
        if (!root->superview_) break;
    }
    if (!dynamic_cast<const Window*>(root)) return {};
    gfx::Rect area = drawnArea(withSubviews);
    if (this == root) return area;
    area = rectToSuperview(area, transform ? *transform : transform_);
    for (const View* v = superview_; v != root; v = v->superview_) {
        // Clipping happens in the ancestor's own bounds, before the area is mapped further up,
        // because that is where its edges are upright.
        if (v->clipsToBounds_) area = area.intersection(v->bounds());
        if (area.isEmpty()) return {};
        area = v->rectToSuperview(area, v->transform_);
    }
    return area;
}

void View::invalidate(bool withSubviews) {
    gfx::Rect area = drawnAreaInWindow(withSubviews);
    // Views outside a window, hidden or fully transparent ones end here, so setters need not ask
    // whether they are on screen.
    if (area.isEmpty()) return;
    // The root of a shown chain is its window (drawnAreaInWindow checked it).
    View* root = this;
    while (root->superview_) root = root->superview_;
    static_cast<Window*>(root)->addDirtyRect(area);
}

gfx::Rect View::presentationFrame() const { return Animator::shared().frame(this, frame_); }
double View::presentationAlpha() const { return Animator::shared().alpha(this, alpha_); }
gfx::AffineTransform View::presentationTransform() const { return Animator::shared().transform(this, transform_); }

// Searches depth first, this view before its children and these from back to front; the first
// match wins.
View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (auto& child : subviews_) {
        if (auto* v = child->viewWithTag(tag)) return v;
    }
    return nullptr;
}

void View::attach(std::shared_ptr<View> view, size_t index) {
    if (!view || view.get() == this) return;
    // Already a child here: this only changes its place, so neither the superview nor the window
    // callbacks run.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // The index was counted with the view still in the list. Moving A in [A, B, C] to index 2
        // removes it, lowers the index to 1 and gives [B, A, C]: still just before C, as asked.
        if (index > old) --index;
        subviews_.insert(subviews_.begin() + long(std::min(index, subviews_.size())), view);
        view->invalidate(true);
        return;
    }
    // Remembered now, because removal from the old parent clears the link by which the window is
    // found.
    Window* oldWindow = view->window();
    if (view->superview_) view->removeFromSuperview();
    // An index past the end is taken as the end, which is the front.
    subviews_.insert(subviews_.begin() + long(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    view->invalidate(true);
    view->didMoveToSuperview();
    if (view->window() != oldWindow) view->notifyWindowChange();
}

void View::addSubview(std::shared_ptr<View> view) { attach(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index) { attach(std::move(view), index); }

// A sibling that is not a child here yields the end of the list, so the view is put in front of
// the others.
void View::insertSubviewBelow(std::shared_ptr<View> view, View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    attach(std::move(view), size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    attach(std::move(view), it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    // Holds the view while it is out of the list, which may have had the only reference to it.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    keep->invalidate(true);
}

void View::sendSubviewToBack(View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    keep->invalidate(true);
}

// The order matters: the responder, willRemoveSubview() and the dirty area still need the link to
// the parent, so superview_ is cleared after them and the callbacks about the new state come last.
// The view must be owned by a shared_ptr, as shared_from_this() requires.
void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    auto keep = shared_from_this(); // stays alive until this call returns
    Window* oldWindow = window();
    if (oldWindow && oldWindow->firstResponder() && oldWindow->firstResponder()->isDescendantOf(this)) {
        oldWindow->firstResponder()->resignFirstResponder();
    }
    parent->willRemoveSubview(this);
    invalidate(true);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superview_ = nullptr;
    didMoveToSuperview();
    if (oldWindow) notifyWindowChange();
}

// A view counts as its own descendant, and the first responder checks rely on that.
bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

// Climbs to the root and returns null when it is not a Window; a Window gets itself.
Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::notifyWindowChange() {
    didMoveToWindow();
    // Walks a copy of the list, because didMoveToWindow() may add or remove children meanwhile.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) child->notifyWindowChange();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a size change made to this view during its own layout marks
        // it again for the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Copied after layoutSubviews(), so children added or resized there are laid out in this same
    // pass, parents before children.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews_)) child->layoutIfNeeded();
}

void View::sizeToFit() {
    gfx::Size s = sizeThatFits({0, 0});
    setFrame({frame_.x(), frame_.y(), s.width, s.height});
}

void View::drawRect(gfx::DrawingContext&, const gfx::Rect&) {}

// A point of this view's bounds in its superview's bounds, through the transform
// about the frame's centre.
gfx::Point View::toSuperview(gfx::Point p) const {
    gfx::Point local{p.x - boundsOrigin_.x - frame_.width() / 2, p.y - boundsOrigin_.y - frame_.height() / 2};
    gfx::Point t = transform_.apply(local);
    return {frame_.midX() + t.x, frame_.midY() + t.y};
}

// Undoes toSuperview() step by step in reverse. With a frame of {100, 50, 40, 20}, no transform
// and a bounds origin of (0, 30), the point (110, 60) lies at (-10, 0) from the centre and comes
// out as (10, 40).
gfx::Point View::fromSuperview(gfx::Point p) const {
    gfx::Point rel{p.x - frame_.midX(), p.y - frame_.midY()};
    gfx::Point t = transform_.inverted().apply(rel);
    return {t.x + frame_.width() / 2 + boundsOrigin_.x, t.y + frame_.height() / 2 + boundsOrigin_.y};
}

// Window coordinates are those of the root's superview: the screen.
gfx::Point View::convertPointToView(gfx::Point p, const View* view) const {
    // The loop includes the root, so the point ends up in screen coordinates, from which the
    // target view converts it down again. The two views therefore need no common ancestor.
    for (const View* v = this; v; v = v->superview_) p = v->toSuperview(p);
    return view ? view->convertPointFromView(p, nullptr) : p;
}

gfx::Point View::convertPointFromView(gfx::Point p, const View* view) const {
    if (view == this) return p;
    if (view) p = view->convertPointToView(p, nullptr);
    // The way down must start at the root, while the links lead upwards, so the chain is gathered
    // first and walked backwards.
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
    return p;
}

gfx::Rect View::convertRectToView(const gfx::Rect& r, const View* view) const {
    gfx::Point a = convertPointToView(r.origin, view);
    gfx::Point b = convertPointToView({r.maxX(), r.maxY()}, view);
    // A mirroring transform can swap the two corners; the minimum and the absolute difference keep
    // the size from turning negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

gfx::Rect View::convertRectFromView(const gfx::Rect& r, const View* view) const {
    gfx::Point a = convertPointFromView(r.origin, view);
    gfx::Point b = convertPointFromView({r.maxX(), r.maxY()}, view);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool View::pointInside(gfx::Point p) const { return bounds().contains(p); }

// The point is in this view's bounds. Children are asked from front to back, and the deepest one
// hit is returned. A child's part outside its parent is not found, as the parent's own test comes
// first. Stored values are used, so during an animation a view is hit where it is going, not where
// it is shown.
View* View::hitTest(gfx::Point p) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    if (!pointInside(p)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* child = it->get();
        if (View* hit = child->hitTest(child->fromSuperview(p))) return hit;
    }
    return this;
}

// By default a touch is passed to the superview, and so on up until an override takes it; at the
// root it is dropped.
void View::touchesBegan(const Touch& t) {
    if (superview_) superview_->touchesBegan(t);
}
void View::touchesMoved(const Touch& t) {
    if (superview_) superview_->touchesMoved(t);
}
void View::touchesEnded(const Touch& t) {
    if (superview_) superview_->touchesEnded(t);
}
void View::touchesCancelled(const Touch& t) {
    if (superview_) superview_->touchesCancelled(t);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer has a single view_, so it leaves its former view before joining this one.
    if (recognizer->view_ && recognizer->view_ != this) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    (*it)->view_ = nullptr;
    // The back pointer is cleared first, as the erase may drop the last reference to the
    // recognizer.
    recognizers_.erase(it);
}

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w || !canBecomeFirstResponder() || hidden_) return false;
    if (w->firstResponder() == this) return true;
    // The current holder may refuse by returning false from an override; it then keeps its place
    // and this view does not get it.
    if (View* current = w->firstResponder(); current && !current->resignFirstResponder()) return false;
    w->setFirstResponder(this);
    return true;
}

// The default agrees in any case, and touches the window only when this view is the holder.
bool View::resignFirstResponder() {
    Window* w = window();
    if (w && w->firstResponder() == this) w->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder() == this;
}

// Returns true when no view in this subtree is first responder; otherwise the holder's own answer
// counts.
bool View::endEditing(bool) {
    Window* w = window();
    if (!w || !w->firstResponder() || !w->firstResponder()->isDescendantOf(this)) return true;
    return w->firstResponder()->resignFirstResponder();
}

void View::transition(View* view, const ViewTransition& t, const std::function<void()>& changes,
                      std::function<void(bool)> completion) {
    if (!view) return;
    auto state = std::make_shared<TransitionState>();
    // The old look is captured before changes() runs, as it is what the transition starts from.
    state->before = snapshotView(*view);
    state->settings = t;
    state->begin = fnd::Clock::current();
    view->transition_ = state;
    view->invalidate(true);
    if (changes) changes();
    std::weak_ptr<View> weak = view->shared_from_this();
    fnd::RunLoop::main().performAfter(std::max(0.0, t.duration), [weak, state, completion] {
        auto v = weak.lock();
        // A later transition on the same view puts its own state in transition_. The earlier timer
        // then finds a different one, leaves it alone and reports false; it does the same when the
        // view is gone.
        bool current = v && v->transition_ == state;
        if (current) {
            v->transition_.reset();
            v->invalidate(true);
        }
        if (completion) completion(current);
    });
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, Curve::EaseInOut, animations, std::move(completion));
}

void View::animate(double duration, double delay, Curve curve, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    Animator::shared().run(duration, delay, curve, animations, std::move(completion));
}

} // namespace ui
