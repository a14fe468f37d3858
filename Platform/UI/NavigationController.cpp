/*
 * Shows the topmost of a stack of child controllers below a navigation bar and slides between them
 * when the stack changes. Each push, pop or replacement first edits the list of children and then
 * calls transition(), which places the views, refreshes the bar, sends the appearance and delegate
 * calls and runs the slide. The bar builds its buttons from the top controller's navigation item,
 * and its back button leads to a pop. While a slide runs, a flag keeps layout from touching the
 * content frames; the closing step clears it and lays out again.
 */
#include "Platform/UI/NavigationController.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBarHeight = 44;
constexpr double kSlideDuration = 0.35;
} // namespace

NavigationBar::NavigationBar(gfx::Rect frame) : View(frame) {
    title_ = std::make_shared<Label>();
    title_->setTextAlignment(gfx::TextAlignment::Center);
    title_->setFont(titleFont_);
    title_->setTextColor(titleColor_);
    addSubview(title_);
}

// The bar's buttons take its tint as their background.
void NavigationBar::setTintColor(const gfx::Color& color) {
    changeShown(tintColor_, color);
    // The cast fails for an empty slot as well as for a view of another kind. A custom view that
    // is itself a Button gets the tint too.
    for (View* v : {left_.get(), right_.get(), static_cast<View*>(back_.get())}) {
        if (dynamic_cast<Button*>(v)) v->setBackgroundColor(color);
    }
}

void NavigationBar::setBackgroundImage(const gfx::Image& image) {
    backgroundImage_ = image;
    setNeedsDisplay();
}

void NavigationBar::setTitleFont(const gfx::Font& font) {
    titleFont_ = font;
    title_->setFont(font);
}

void NavigationBar::setTitleColor(const gfx::Color& color) {
    titleColor_ = color;
    title_->setTextColor(color);
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) return nullptr;
    // A custom view is handed out as it is, with its own size and look. Otherwise a new button is
    // made on each call, with the item's title, image, tag and enabled state as they are now.
    if (item->customView) return item->customView;
    auto b = std::make_shared<Button>(gfx::Rect{0, 0, 0, 30});
    b->setTitle(item->title);
    if (item->image) b->setImage(item->image);
    b->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(12));
    b->setBackgroundColor(tintColor_);
    b->layer().setCornerRadius(5);
    b->layer().setBorderWidth(1);
    b->layer().setBorderColor(gfx::Color::gray(0, 0.35));
    b->setTag(item->tag);
    b->setEnabled(item->enabled);
    b->setContentEdgeInsets({0, 10, 0, 10});
    gfx::Size s = b->sizeThatFits({0, 0});
    b->setFrame({0, 0, std::max(50.0, s.width), 30});
    // The button doesn't keep the item alive; once the item is gone, a tap does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    b->addTarget(Control::Event::TouchUpInside, [weak](Control&) {
        if (auto it = weak.lock(); it && it->action) it->action();
    });
    return b;
}

void NavigationBar::showItem(NavigationItem& item, const std::string* backTitle, std::function<void()> back) {
    // The old views must leave the bar before the members that point to them are replaced.
    for (auto* v : {left_.get(), right_.get(), titleView_.get(), static_cast<View*>(back_.get())}) {
        if (v) v->removeFromSuperview();
    }
    left_ = viewForItem(item.leftBarButtonItem);
    right_ = viewForItem(item.rightBarButtonItem);
    back_.reset();
    // A left item takes the place of the back button. A null backTitle means there is nothing to
    // go back to, while an empty one still gives a button, labelled "Back".
    if (!left_ && backTitle && !item.hidesBackButton) {
        back_ = std::make_shared<Button>(gfx::Rect{0, 0, 0, 30});
        back_->setTitle(backTitle->empty() ? "Back" : *backTitle);
        back_->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(12));
        back_->setBackgroundColor(tintColor_);
        back_->layer().setCornerRadius(5);
        back_->layer().setBorderWidth(1);
        back_->layer().setBorderColor(gfx::Color::gray(0, 0.35));
        back_->setContentEdgeInsets({0, 12, 0, 8});
        gfx::Size s = back_->sizeThatFits({0, 0});
        // The width is kept between 50 and 120: a title that needs 180 gets 120, one that needs 30
        // gets 50.
        back_->setFrame({0, 0, std::min(120.0, std::max(50.0, s.width)), 30});
        back_->addTarget(Control::Event::TouchUpInside, [back](Control&) {
            if (back) back();
        });
        addSubview(back_);
    }
    if (left_) addSubview(left_);
    if (right_) addSubview(right_);
    titleView_ = item.titleView;
    title_->setText(item.title);
    title_->setHidden(titleView_ != nullptr);
    if (titleView_) addSubview(titleView_);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    gfx::Rect b = bounds();
    View* left = left_ ? left_.get() : back_.get();
    double leftEdge = 5, rightEdge = b.width() - 5;
    if (left) {
        gfx::Size s = left->frame().size;
        left->setFrame({5, b.midY() - s.height / 2, s.width, s.height});
        leftEdge = 5 + s.width + 5;
    }
    if (right_) {
        gfx::Size s = right_->frame().size;
        right_->setFrame({b.width() - 5 - s.width, b.midY() - s.height / 2, s.width, s.height});
        rightEdge = b.width() - 10 - s.width;
    }
    // The free space on the narrower side is used on both sides, which keeps the title centred. In
    // a bar 320 wide with only a left button of 60, the left edge is 70 and the right 315, so room
    // is min(90, 155) = 90 and the title spans 70 to 250. Overlapping buttons give a width of 0,
    // not a negative one.
    double room = std::max(0.0, std::min(b.midX() - leftEdge, rightEdge - b.midX()));
    if (titleView_) {
        gfx::Size s = titleView_->frame().size;
        titleView_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
    }
    title_->setFrame({b.midX() - room, 0, 2 * room, b.height()});
}

void NavigationBar::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (backgroundImage_) {
        context.drawImage(backgroundImage_, b);
        return;
    }
    context.fillLinearGradient(b, {0, 0}, {0, b.height()}, {{0, gfx::Color::rgb255(176, 188, 205)}, {1, tintColor_}});
    // Centred half a point above the edge, the line of width 1 lies wholly inside the bar.
    draw::strokeLine(context, {0, b.maxY() - 0.5}, {b.maxX(), b.maxY() - 0.5}, gfx::Color::gray(0.2), 1);
}

// Passes its layout on to the controller. The owner is a plain pointer, which the controller's
// destructor clears because the view may outlive it.
class NavigationController::ContainerView : public View {
public:
    ContainerView(NavigationController* owner, gfx::Rect frame) : View(frame), owner_(owner) {}
    void layoutSubviews() override {
        if (owner_) owner_->layoutContent();
    }
    NavigationController* owner_;
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) addChildViewController(std::move(root));
}

NavigationController::~NavigationController() {
    if (isViewLoaded()) {
        if (auto* c = dynamic_cast<ContainerView*>(view())) c->owner_ = nullptr;
    }
}

void NavigationController::loadView() {
    auto container = std::make_shared<ContainerView>(this, gfx::Rect{0, 0, 1024, 748});
    container->setClipsToBounds(true);
    bar_ = std::make_shared<NavigationBar>(gfx::Rect{0, 0, 1024, kBarHeight});
    // Must come before layoutContent() and updateNavigationBar(), as both call view() and expect
    // this container.
    setView(container);
    if (auto* top = topViewController()) container->addSubview(top->viewPtr());
    container->addSubview(bar_);
    layoutContent();
    updateNavigationBar();
    bar_->setHidden(barHidden_);
}

NavigationBar* NavigationController::navigationBar() {
    // Called only to get the view loaded, since loadView() is what creates the bar.
    view();
    return bar_.get();
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    auto* top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (auto* top = topViewController()) return {top};
    return {};
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* v = topViewController();
    while (v && v->presentedViewController()) v = v->presentedViewController();
    return v;
}

gfx::Rect NavigationController::contentFrame() const {
    View* v = const_cast<NavigationController*>(this)->view();
    gfx::Rect b = v->bounds();
    double top = barHidden_ ? 0 : kBarHeight;
    // With the bar shown, a container of 1024 by 748 leaves {0, 44, 1024, 704}; with it hidden,
    // the content takes everything.
    return {0, top, b.width(), b.height() - top};
}

void NavigationController::layoutContent() {
    if (!bar_) return;
    gfx::Rect b = view()->bounds();
    bar_->setFrame({0, 0, b.width(), kBarHeight});
    // During a slide the animation owns the content frames. A size change in that time is caught
    // up with when the slide ends and this runs again.
    if (!transitioning_) {
        if (auto* top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
    }
}

void NavigationController::updateNavigationBar() {
    if (!bar_) return;
    auto* top = topViewController();
    if (!top) return;
    const std::string* backTitle = nullptr;
    // The back button carries the title of the controller just below the top one; the root gets
    // none.
    if (children_.size() > 1) backTitle = &children_[children_.size() - 2]->navigationItem().title;
    // The controller must be held by a shared_ptr by now. The weak pointer avoids a cycle, as the
    // controller owns the bar and the bar's button owns this callback.
    std::weak_ptr<ViewController> weak = shared_from_this();
    bar_->showItem(top->navigationItem(), backTitle, [weak] {
        if (auto self = weak.lock()) static_cast<NavigationController*>(self.get())->popViewControllerAnimated(true);
    });
    view()->bringSubviewToFront(bar_.get());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    if (isViewLoaded()) layoutContent();
}

void NavigationController::transition(ViewController* from, std::shared_ptr<ViewController> to, bool animated,
                                      bool forward, std::vector<std::shared_ptr<ViewController>> released) {
    // Nothing to move yet: loadView() will take whichever controller is on top by then. Callers
    // must have changed children_ already, because the bar is filled from it below.
    if (!isViewLoaded()) return;
    View* container = view();
    bool onScreen = container->window() != nullptr && isViewVisible();
    // Outside a window, or while not visible, the change happens at once and without the begin and
    // end appearance calls.
    if (!onScreen) animated = false;
    if (!onScreen && from) from->abandonAppearance();
    if (to) to->view(); // loaded before it is told it appears
    if (delegate && to) delegate->willShowViewController(this, to.get(), animated);
    if (onScreen) {
        if (from) from->beginAppearance(false, animated);
        if (to) to->beginAppearance(true, animated);
    }
    gfx::Rect frame = contentFrame();
    if (to) {
        View* tv = to->view();
        // With a width of 1024, a pushed view starts at x 1024 while the old one moves to about
        // -341. A pop is the reverse: the view coming back starts at about -341 and the old one
        // leaves to 1024.
        tv->setFrame(animated ? frame.offsetBy(forward ? frame.width() : -frame.width() / 3, 0) : frame);
        if (forward || !from) container->addSubview(to->viewPtr());
        else container->insertSubviewBelow(to->viewPtr(), from->view());
    }
    updateNavigationBar();
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    std::shared_ptr<ViewController> fromKeep;
    if (from) fromKeep = from->shared_from_this();
    // The captured shared pointers keep this controller, both ends of the slide and the popped
    // controllers alive until the end, although the popped ones have already left children_.
    auto finish = [self, fromKeep, to, onScreen, animated, released] {
        // Cleared first, or the layoutContent() call at the end would skip the content.
        self->transitioning_ = false;
        if (fromKeep && fromKeep != to && fromKeep->isViewLoaded()) fromKeep->view()->removeFromSuperview();
        if (onScreen) {
            if (fromKeep) fromKeep->endAppearance(false);
            if (to) to->endAppearance(true);
        }
        if (self->delegate && to) self->delegate->didShowViewController(self.get(), to.get(), animated);
        self->layoutContent();
    };
    if (!animated) {
        // Without animation the closing calls, including didShowViewController, are made before
        // the push or pop returns.
        finish();
        return;
    }
    transitioning_ = true;
    // An outgoing view that was never loaded isn't loaded just to slide away.
    View* fv = from && from->isViewLoaded() ? from->view() : nullptr;
    View* tv = to ? to->view() : nullptr;
    View::animate(
        kSlideDuration,
        [=] {
            if (tv) tv->setFrame(frame);
            if (fv) fv->setFrame(frame.offsetBy(forward ? -frame.width() / 3 : frame.width(), 0));
        },
        [finish](bool) { finish(); });
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // A controller can be on the stack only once; pushing it again, or pushing null, does nothing.
    if (!controller || std::find(children_.begin(), children_.end(), controller) != children_.end()) return;
    ViewController* from = topViewController();
    addChildViewController(controller);
    transition(from, controller, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root controller is never popped.
    if (children_.size() < 2) return nullptr;
    auto popped = children_.back();
    // Both are taken while the list is still whole: from A, B, C this gives C as popped and B as
    // the one to show.
    auto to = children_[children_.size() - 2];
    popped->removeFromParentViewController();
    transition(popped.get(), to, animated, false, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                                       bool animated) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == controller; });
    // Returns nothing for a controller that isn't on the stack or is already on top.
    if (it == children_.end() || it + 1 == children_.end()) return {};
    // Popping A, B, C, D to B yields C and D in stack order. The copy, and that of the target
    // below, must precede the loop, which changes children_.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, children_.end());
    auto to = *it;
    auto top = popped.back();
    for (auto& c : popped) {
        // Only the top view takes part in the slide; the views in between are simply taken out.
        if (c != top && c->isViewLoaded()) c->view()->removeFromSuperview();
        c->removeFromParentViewController();
    }
    transition(top.get(), to, animated, false, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (children_.empty()) return {};
    return popToViewController(children_.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    auto oldTop = children_.empty() ? nullptr : children_.back();
    // Goes through a copy, since removing a child changes children_. The old top's view is left
    // for transition() to remove.
    for (auto& c : std::vector<std::shared_ptr<ViewController>>(children_)) {
        if (c != oldTop && c->isViewLoaded()) c->view()->removeFromSuperview();
        c->removeFromParentViewController();
    }
    for (auto& c : controllers) addChildViewController(c);
    auto newTop = children_.empty() ? nullptr : children_.back();
    // The slide is always the forward one, even if the new top was lower in the old stack. An
    // unchanged top means no transition.
    if (newTop != oldTop) transition(oldTop.get(), newTop, animated, true, {});
}

} // namespace ui
