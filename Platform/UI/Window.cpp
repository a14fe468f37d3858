#include "Platform/UI/Window.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/UI/Animator.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ViewController.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

Screen& Screen::mainScreen() {
    static Screen screen;
    return screen;
}

Application& Application::shared() {
    static Application app;
    return app;
}

void Application::addWindow(Window* w) { windows_.push_back(w); }

void Application::removeWindow(Window* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    if (keyWindow_ == w) keyWindow_ = windows_.empty() ? nullptr : windows_.front();
}

void Application::sendMemoryWarning() {
    for (Window* w : std::vector<Window*>(windows_)) {
        if (auto* root = w->rootViewController()) root->sendMemoryWarning();
    }
    fnd::NotificationCenter::defaultCenter().post(DidReceiveMemoryWarningNotification);
}

Window::Window(gfx::Rect frame) : View(frame) {
    setBackgroundColor(gfx::Color::blackColor());
    Application::shared().addWindow(this);
    addDirtyRect(bounds()); // the first frame draws everything
}

namespace {
// Dirty areas kept apart before they are merged into one.
constexpr size_t kMaxDirtyRects = 8;

gfx::Rect pixelAligned(const gfx::Rect& r) {
    double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    return {x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0};
}

// Touching or overlapping rects are drawn as one.
bool meets(const gfx::Rect& a, const gfx::Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() && b.minY() <= a.maxY();
}
} // namespace

void Window::addDirtyRect(const gfx::Rect& rect) {
    gfx::Rect r = pixelAligned(rect).intersection(bounds());
    if (r.isEmpty()) return;
    for (size_t i = 0; i < dirty_.size();) {
        if (meets(dirty_[i], r)) {
            r = r.unionWith(dirty_[i]);
            dirty_.erase(dirty_.begin() + long(i));
            i = 0; // the grown rect may meet ones passed already
        } else {
            ++i;
        }
    }
    dirty_.push_back(r);
    if (dirty_.size() > kMaxDirtyRects) {
        gfx::Rect all;
        for (auto& d : dirty_) all = all.unionWith(d);
        dirty_ = {all};
    }
}

bool Window::isAnimating() const { return Animator::shared().hasRunningAnimations() || !running_.empty(); }

void Window::keepRedrawing(View& view) {
    for (auto& r : running_) {
        if (r.view.lock().get() == &view) return;
    }
    running_.push_back({view.weak_from_this(), {}});
}

void Window::markRunningViews(double now) {
    for (size_t i = 0; i < running_.size();) {
        RunningView& r = running_[i];
        addDirtyRect(r.lastArea); // where it was drawn last
        auto view = r.view.lock();
        std::shared_ptr<View::TransitionState> t = view ? view->activeTransition() : nullptr;
        bool runs = view && view->window() == this &&
                    (view->layer().hasRunningAnimations(now) || (t && now < t->begin + t->settings.duration));
        if (!runs) {
            if (view) view->invalidate(true); // its still picture
            running_.erase(running_.begin() + long(i));
            continue;
        }
        gfx::AffineTransform turned = presentationLayerTransform(*view, now);
        r.lastArea = view->drawnAreaInWindow(true, &turned);
        if (r.lastArea.isEmpty()) {
            // Not shown: showing it again marks it, and drawing it brings it back here.
            running_.erase(running_.begin() + long(i));
            continue;
        }
        addDirtyRect(r.lastArea);
        ++i;
    }
}

bool Window::drawChanges(gfx::Image& target) {
    layoutIfNeeded();
    double now = fnd::Clock::current();
    // View animations move things anywhere: the whole window follows them, and
    // once more after they end to show where they settled.
    bool animating = Animator::shared().hasRunningAnimations();
    if (animating || wasAnimating_) addDirtyRect(bounds());
    wasAnimating_ = animating;
    markRunningViews(now);
    if (dirty_.empty()) return false;
    std::vector<gfx::Rect> areas;
    areas.swap(dirty_); // marks made while drawing wait for the next frame
    gfx::DrawingContext context(target);
    context.save();
    cairo_t* cr = context.cairo();
    for (auto& a : areas) cairo_rectangle(cr, a.x(), a.y(), a.width(), a.height());
    cairo_clip(cr);
    for (auto& a : areas) context.clearRect(a);
    renderView(*this, context);
    context.restore();
    lastDrawn_ = std::move(areas);
    ++drawnFrames_;
    return true;
}

gfx::Rect Window::lastDrawnArea() const {
    gfx::Rect all;
    for (auto& r : lastDrawn_) all = all.unionWith(r);
    return all;
}

Window::~Window() {
    // Everything that can still reach the window (the root screen, the popovers
    // and alerts it keeps, their views) goes while the window's own members live:
    // a view removed from the tree marks its area dirty here.
    firstResponder_ = nullptr;
    tracking_ = {};
    if (auto root = std::move(root_)) {
        root->view()->removeFromSuperview();
        root.reset();
    }
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    Application::shared().removeWindow(this);
}

void Window::makeKeyAndVisible() {
    Application::shared().makeKey(this);
    setHidden(false);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (root_ == controller) return;
    auto old = root_;
    if (old) {
        old->beginAppearance(false, false);
        old->view()->removeFromSuperview();
    }
    root_ = std::move(controller);
    if (root_) {
        gfx::Rect bar = Application::shared().statusBarFrame();
        View* v = root_->view();
        v->setFrame({0, bar.maxY(), bounds().width(), bounds().height() - bar.maxY()});
        root_->beginAppearance(true, false);
        insertSubview(root_->viewPtr(), 0);
    }
    if (old) old->endAppearance(false);
    if (root_) root_->endAppearance(true);
}

void Window::setFirstResponder(View* view) {
    View* previous = firstResponder_;
    firstResponder_ = view;
    // Fields show whether they are being edited.
    if (previous) previous->setNeedsDisplay();
    if (view) view->setNeedsDisplay();
    auto& center = fnd::NotificationCenter::defaultCenter();
    gfx::Rect shown = keyboardFrame();
    gfx::Rect away = shown.offsetBy(0, shown.height());
    if (!previous && view) {
        center.post(KeyboardWillShowNotification, nullptr, KeyboardInfo{away, shown, 0.25});
        center.post(KeyboardDidShowNotification, nullptr, KeyboardInfo{away, shown, 0.25});
    } else if (previous && !view) {
        center.post(KeyboardWillHideNotification, nullptr, KeyboardInfo{shown, away, 0.25});
        center.post(KeyboardDidHideNotification, nullptr, KeyboardInfo{shown, away, 0.25});
    }
}

namespace {
// A control between the hit view and a recogniser's view keeps one-shot
// gestures of the views behind it from taking its taps.
bool controlShields(View* hit, View* owner) {
    for (View* v = hit; v && v != owner; v = v->superview()) {
        if (dynamic_cast<Control*>(v)) return true;
    }
    return false;
}
} // namespace

void Window::touchDown(gfx::Point p) {
    if (tracking_.active) touchCancel();
    double now = fnd::Clock::current();
    layoutIfNeeded(); // the finger meets the views where a drawn frame would show them
    View* hit = hitTest(p);
    if (!hit) return;
    bool again =
        lastTapTime_ >= 0 && now - lastTapTime_ < 0.35 && std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) < 20;
    Touch t;
    t.phase = Touch::Phase::Began;
    t.windowLocation = t.previousWindowLocation = t.startWindowLocation = p;
    t.timestamp = t.startTimestamp = now;
    t.view = hit;
    t.tapCount = again ? lastTapCount_ + 1 : 1;

    tracking_ = {};
    tracking_.active = true;
    tracking_.touch = t;
    tracking_.hitView = hit->shared_from_this();
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            if (r->isDiscrete() && controlShields(hit, v)) continue;
            if (r->shouldReceiveTouch && !r->shouldReceiveTouch(*r, hit)) continue;
            tracking_.recognizers.push_back(r);
        }
    }
    // A recogniser another one waits for sees the touch first, so that it can win.
    auto& list = tracking_.recognizers;
    for (size_t i = 0; i < list.size(); ++i) {
        GestureRecognizer* needed = list[i]->requiredToFail();
        auto it = std::find_if(list.begin() + long(i) + 1, list.end(), [&](auto& r) { return r.get() == needed; });
        if (it != list.end()) std::rotate(list.begin() + long(i), it, it + 1);
    }
    for (auto& r : tracking_.recognizers) {
        r->reset();
        r->touchBegan(t);
    }
    hit->touchesBegan(t);
    // What a finger touches often changes how it looks (a field's clear
    // button, a pressed look drawn by the view itself).
    if (auto touched = tracking_.hitView.lock()) touched->setNeedsDisplay(); // unless the touch removed it
}

void Window::cancelViewTouch() {
    if (tracking_.viewCancelled) return;
    tracking_.viewCancelled = true;
    Touch t = tracking_.touch;
    t.phase = Touch::Phase::Cancelled;
    if (auto hit = tracking_.hitView.lock()) hit->touchesCancelled(t);
}

void Window::touchMove(gfx::Point p) {
    if (!tracking_.active) return;
    Touch& t = tracking_.touch;
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = p;
    t.timestamp = fnd::Clock::current();
    t.phase = Touch::Phase::Moved;
    // Once one recogniser has its gesture, the others get no more of the touch.
    auto recognizers = tracking_.recognizers;
    GestureRecognizer* winner = nullptr;
    for (auto& r : recognizers) {
        if (r->hasRecognized()) winner = r.get();
    }
    for (auto& r : recognizers) {
        if (winner && r.get() != winner) continue;
        if (r->state() == GestureRecognizer::State::Failed) continue;
        r->touchMoved(t);
        if (!winner && r->hasRecognized()) winner = r.get();
    }
    if (winner && winner->cancelsTouchesInView) cancelViewTouch();
    if (!tracking_.viewCancelled) {
        if (auto hit = tracking_.hitView.lock()) hit->touchesMoved(t);
    }
}

void Window::touchUp(gfx::Point p) {
    if (!tracking_.active) return;
    Touch t = tracking_.touch;
    t.previousWindowLocation = t.windowLocation;
    t.windowLocation = p;
    t.timestamp = fnd::Clock::current();
    t.phase = Touch::Phase::Ended;
    tracking_.touch = t;
    auto recognizers = tracking_.recognizers;
    GestureRecognizer* winner = nullptr;
    for (auto& r : recognizers) {
        if (r->hasRecognized()) winner = r.get();
    }
    bool wasRecognized = winner != nullptr;
    for (auto& r : recognizers) {
        if (winner && r.get() != winner) continue;
        if (r->state() == GestureRecognizer::State::Failed) continue;
        r->touchEnded(t);
        if (!winner && r->hasRecognized()) winner = r.get();
    }
    if (winner && winner->cancelsTouchesInView) cancelViewTouch();
    if (!tracking_.viewCancelled) {
        if (auto hit = tracking_.hitView.lock()) {
            hit->touchesEnded(t);
            hit->setNeedsDisplay();
        }
    }
    if (!wasRecognized) {
        lastTapTime_ = t.timestamp;
        lastTapPoint_ = p;
        lastTapCount_ = t.tapCount;
    }
    for (auto& r : recognizers) r->reset();
    tracking_ = {};
}

void Window::touchCancel() {
    if (!tracking_.active) return;
    Touch t = tracking_.touch;
    t.phase = Touch::Phase::Cancelled;
    for (auto& r : tracking_.recognizers) r->touchCancelled(t);
    cancelViewTouch();
    for (auto& r : tracking_.recognizers) r->reset();
    tracking_ = {};
}

// Typing changes what the field being edited shows.
void Window::typeText(const std::string& text) {
    if (!firstResponder_) return;
    firstResponder_->insertText(text);
    if (firstResponder_) firstResponder_->setNeedsDisplay();
}

void Window::pressBackspace() { pressKey(KeyEvent::named(KeyEvent::Key::Backspace)); }

void Window::pressReturn() { pressKey(KeyEvent::named(KeyEvent::Key::Return)); }

void Window::setMarkedText(const std::string& text, std::size_t caret) {
    if (firstResponder_) firstResponder_->setMarkedText(text, caret);
}

bool Window::pressKey(const KeyEvent& event) {
    View* start = firstResponder_ ? firstResponder_ : this;
    // A view that takes the key may let go of itself (a sheet closing on Escape).
    std::shared_ptr<View> keep = start->weak_from_this().lock();
    bool taken = false;
    for (View* v = start; v && !taken; v = v->superview()) {
        taken = v->keyDown(event);
        if (!taken) {
            if (ViewController* c = v->viewController()) taken = c->keyDown(event);
        }
    }
    // A key changes what the field being edited shows.
    if (firstResponder_) firstResponder_->setNeedsDisplay();
    return taken;
}

bool Window::keyDown(const KeyEvent& event) {
    if (event.key == KeyEvent::Key::Tab && !event.control() && !event.alt()) return focusNextKeyView(!event.shift());
    if (event.key == KeyEvent::Key::Escape && firstResponder_) {
        firstResponder_->resignFirstResponder();
        return true;
    }
    return false;
}

namespace {
void collectKeyViews(View* v, std::vector<View*>& out) {
    if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled()) return;
    if (v->canBecomeFirstResponder()) out.push_back(v);
    for (auto& child : v->subviews()) collectKeyViews(child.get(), out);
}
} // namespace

bool Window::focusNextKeyView(bool forward) {
    std::vector<View*> views;
    collectKeyViews(this, views);
    if (views.empty()) return false;
    // Reading order: top to bottom, then left to right; the tree breaks ties.
    std::stable_sort(views.begin(), views.end(), [](View* a, View* b) {
        gfx::Rect ra = a->convertRectToView(a->bounds(), nullptr), rb = b->convertRectToView(b->bounds(), nullptr);
        if (ra.minY() != rb.minY()) return ra.minY() < rb.minY();
        return ra.minX() < rb.minX();
    });
    size_t n = views.size();
    auto current = std::find(views.begin(), views.end(), firstResponder_);
    size_t at = current == views.end() ? (forward ? n - 1 : 0) : size_t(current - views.begin());
    for (size_t step = 1; step <= n; ++step) {
        View* candidate = views[(at + (forward ? step : n - step)) % n];
        if (candidate == firstResponder_) return true;
        if (candidate->becomeFirstResponder()) return true;
    }
    return false;
}

} // namespace ui
