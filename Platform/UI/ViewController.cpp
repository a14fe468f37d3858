/*
 * Loads a controller's view on demand, keeps the parent and child links, and carries appearance,
 * memory-warning and modal calls through the tree. Owning links run downward as shared pointers
 * (children, presented controller, view) while the links back up are raw, so code that breaks a
 * link also clears its back pointer. An appearance change comes in two halves: beginAppearance
 * sends the will-calls and endAppearance the did-calls, with the view moves or animation between
 * them. Presenting and dismissing follow that pattern and put the second half in a closure run at
 * once or when the animation completes.
 */
#include "Platform/UI/ViewController.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

ViewController::ViewController() = default;

// Views, children and a presented controller may be held elsewhere and outlive this object, so
// their raw pointers to it are cleared here.
ViewController::~ViewController() {
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_) presented_->presenting_ = nullptr;
}

View* ViewController::view() { return viewPtr().get(); }

std::shared_ptr<View> ViewController::viewPtr() {
    if (!view_) {
        loadView();
        // Covers a loadView override that sets no view. view_ is set before viewDidLoad runs, so a
        // call to view() from there returns it instead of loading again.
        if (!view_) setView(std::make_shared<View>(gfx::Rect{0, 0, 1024, 748}));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // The old view is released only if it still names this controller; one since given to another
    // controller keeps its new link.
    if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->controller_ = this;
}

void ViewController::loadView() { setView(std::make_shared<View>(gfx::Rect{0, 0, 1024, 748})); }

void ViewController::didReceiveMemoryWarning() {
    // A view in a window stays. viewWillUnload runs while view_ is still set, viewDidUnload once
    // it is null.
    if (!view_ || view_->window()) return;
    viewWillUnload();
    view_->removeFromSuperview();
    setView(nullptr);
    viewDidUnload();
}

bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return orientation == InterfaceOrientationLandscapeLeft || orientation == InterfaceOrientationLandscapeRight;
}

void ViewController::setTitle(const std::string& title) { navigationItem_.title = title; }

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent and takes the nearest match, so a navigation controller does
    // not find itself.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
    }
    return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child->parent_ == this) return;
    // Leaving the old parent first keeps a child in one list at a time; the shared pointer
    // argument keeps it alive in between.
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    // The parent's list may hold the last owning reference, so this one keeps the object alive
    // through the erase, and is also the value searched for.
    auto keep = shared_from_this();
    parent_ = nullptr;
    p->children_.erase(std::remove(p->children_.begin(), p->children_.end(), keep), p->children_.end());
}

std::vector<ViewController*> ViewController::appearanceChildren() const {
    std::vector<ViewController*> on;
    for (auto& c : children_) {
        // The loaded check comes first so that asking about a child does not make its view.
        if (c->isViewLoaded() && view_ && c->view_->isDescendantOf(view_.get())) on.push_back(c.get());
    }
    return on;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    // appearing_ is the state being moved to and appeared_ the state last completed. Repeating a
    // begin in the same direction therefore sends no second will-call.
    if (appearing_ == appearing) return; // already there or on the way
    appearing_ = appearing;
    animated_ = animated;
    if (appearing) viewWillAppear(animated);
    else viewWillDisappear(animated);
    for (auto* c : appearanceChildren()) c->beginAppearance(appearing, animated);
}

void ViewController::endAppearance(bool appearing) {
    if (appeared_ == appearing) return;
    // A child that came on screen while the appearance was under way hears the will-call first.
    if (appearing_ != appearing) {
        appearing_ = appearing;
        if (appearing) viewWillAppear(animated_);
        else viewWillDisappear(animated_);
    }
    appeared_ = appearing;
    appearing_ = appearing;
    // Children hear the did-call before their parent, the reverse of the will-calls in
    // beginAppearance.
    for (auto* c : appearanceChildren()) c->endAppearance(appearing);
    if (appearing) viewDidAppear(animated_);
    else viewDidDisappear(animated_);
}

void ViewController::sendMemoryWarning() {
    auto keep = shared_from_this();
    didReceiveMemoryWarning();
    // Walks a copy, since an override may change children_ while handling the warning.
    for (auto& c : std::vector<std::shared_ptr<ViewController>>(children_)) c->sendMemoryWarning();
    if (presented_) presented_->sendMemoryWarning();
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) return;
    // Passes the request up the chain, so the new controller is presented by the topmost one.
    if (presented_) {
        presented_->presentViewController(std::move(controller), animated, std::move(completion));
        return;
    }
    Window* window = isViewLoaded() ? view_->window() : nullptr;
    if (!window) window = Application::shared().keyWindow();
    if (!window) return;
    presented_ = controller;
    controller->presenting_ = this;
    bool fullScreen = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    gfx::Rect bar = Application::shared().statusBarFrame();
    // With a 1024 by 768 window and a status bar ending at 20, full screen gives {0, 20, 1024,
    // 748} and a sheet {242, 74, 540, 620}.
    gfx::Rect target =
        fullScreen ? gfx::Rect{0, bar.maxY(), window->bounds().width(), window->bounds().height() - bar.maxY()}
                   : gfx::Rect{(window->bounds().width() - 540) / 2, (window->bounds().height() - 620) / 2, 540, 620};
    if (!fullScreen) {
        controller->dimmingView_ = std::make_shared<View>(window->bounds());
        controller->dimmingView_->setBackgroundColor(gfx::Color::gray(0, 0.4));
        window->addSubview(controller->dimmingView_);
    }
    View* v = controller->view();
    // The will-calls go out before the view enters the window. The presenter takes part only for
    // full screen, because a sheet leaves it on show.
    controller->beginAppearance(true, animated);
    if (fullScreen) beginAppearance(false, animated);
    window->addSubview(controller->viewPtr());
    // The closure holds both controllers until the animation completes. It ignores the finished
    // flag, so the did-calls are sent even if a later animation took over.
    auto finish = [self = shared_from_this(), controller, fullScreen, completion] {
        if (fullScreen) self->endAppearance(false);
        controller->endAppearance(true);
        if (completion) completion();
    };
    if (animated && controller->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
        v->setFrame(target);
        v->setAlpha(0);
        View::animate(
            0.3, [v] { v->setAlpha(1); }, [finish](bool) { finish(); });
    } else if (animated) {
        // Starts one window height below the target: a target y of 20 in a 768-high window starts
        // at 788.
        v->setFrame(target.offsetBy(0, window->bounds().height()));
        View::animate(
            0.3, [v, target] { v->setFrame(target); }, [finish](bool) { finish(); });
    } else {
        v->setFrame(target);
        finish();
    }
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    if (!presented_) {
        // Called on a presented controller with nothing above it, this hands the dismissal to its
        // presenter.
        if (presenting_) presenting_->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    auto controller = presented_;
    // Anything presented higher up goes first and without animation, so its closing calls are done
    // before this controller starts to leave.
    if (controller->presented_) controller->dismissViewControllerAnimated(false);
    bool fullScreen = controller->modalPresentationStyle == ModalPresentationStyle::FullScreen;
    controller->beginAppearance(false, animated);
    if (fullScreen) beginAppearance(true, animated);
    auto finish = [self = shared_from_this(), controller, fullScreen, completion] {
        if (controller->isViewLoaded()) controller->view_->removeFromSuperview();
        if (controller->dimmingView_) controller->dimmingView_->removeFromSuperview();
        controller->dimmingView_.reset();
        controller->endAppearance(false);
        if (fullScreen) self->endAppearance(true);
        controller->presenting_ = nullptr;
        // Cleared only while it still holds this controller, so one put there by an earlier
        // callback is kept.
        if (self->presented_ == controller) self->presented_.reset();
        if (completion) completion();
    };
    if (animated && controller->isViewLoaded() && controller->view_->window()) {
        View* v = controller->view();
        if (controller->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
            View::animate(
                0.3, [v] { v->setAlpha(0); },
                [finish, v](bool) {
                    finish();
                    // Restores the alpha after the view has left the window, so it is visible if
                    // presented again.
                    v->setAlpha(1);
                });
        } else {
            gfx::Rect away = v->frame().offsetBy(0, v->window()->bounds().height());
            View::animate(
                0.3, [v, away] { v->setFrame(away); }, [finish](bool) { finish(); });
        }
    } else {
        finish();
    }
}

} // namespace ui
