/*
 * Shows one child controller's view at a time above a bar of tabs. A tap goes from the bar through
 * onSelect_ to show, which also serves selections made in code and is the one place that swaps
 * views. The controller's selected_ decides and the bar holds only a copy, which refreshBar renews
 * together with the items. A selection made before the view is loaded is just remembered, and
 * loadView carries it out.
 */
#include "Platform/UI/TabBarController.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBarHeight = 49;
}

TabBar::TabBar(gfx::Rect frame) : View(frame) {}

void TabBar::setBackgroundImage(const gfx::Image& image) {
    backgroundImage_ = image;
    setNeedsDisplay();
}

gfx::Rect TabBar::rectForTab(int index) const {
    if (items_.empty()) return {};
    gfx::Rect b = bounds();
    // Tabs share the width up to 120 points each and are centred as a group. On a bar 1024 wide,
    // five tabs are 120 each and start at 212, while ten are 102.4 each and fill it.
    double w = std::min(b.width() / double(items_.size()), 120.0);
    double x0 = b.midX() - w * double(items_.size()) / 2;
    return {x0 + w * index, b.y(), w, b.height()};
}

void TabBar::touchesEnded(const Touch& touch) {
    gfx::Point p = touch.locationInView(this);
    for (int i = 0; i < int(items_.size()); ++i) {
        if (rectForTab(i).contains(p)) {
            // The bar does not mark the tab itself: the controller may refuse the tap, and
            // refreshes the bar when it accepts.
            if (onSelect_) onSelect_(i);
            return;
        }
    }
}

void TabBar::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (backgroundImage_) context.drawImage(backgroundImage_, b);
    else draw::fillRect(context, b, tintColor_);
    for (int i = 0; i < int(items_.size()); ++i) {
        const TabBarItem& item = *items_[size_t(i)];
        gfx::Rect r = rectForTab(i);
        bool on = i == selected_;
        // A selected tab without a selected image falls back to its normal one.
        const gfx::Image& icon = on && item.selectedImage ? item.selectedImage : item.image;
        if (icon) {
            gfx::Size s = icon.size();
            // Shrinks icons taller than 30 points, so one 60 high is drawn at half size; smaller
            // ones are not enlarged. The inner max avoids a division by zero for an image without
            // height.
            double k = std::min(1.0, 30 / std::max(1.0, s.height));
            context.drawImage(icon, {r.midX() - s.width * k / 2, r.y() + 4, s.width * k, s.height * k});
        }
        gfx::TextStyle style;
        style.font = gfx::Font::boldSystemFontOfSize(10);
        style.color = on ? selectedTintColor_ : gfx::Color::gray(0.6);
        style.alignment = gfx::TextAlignment::Center;
        style.numberOfLines = 1;
        style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
        context.drawText(item.title, {r.x(), r.maxY() - 14, r.width(), 13}, style);
        if (!item.badgeValue.empty()) {
            gfx::Font font = gfx::Font::boldSystemFontOfSize(13);
            double tw = gfx::sizeWithFont(item.badgeValue, font).width;
            // Grows with its text from a least width of 20: text 8 wide keeps 20, text 25 wide
            // makes it 35.
            gfx::Rect badge{r.midX() + 6, r.y() + 2, std::max(20.0, tw + 10), 20};
            draw::fillRoundedRect(context, badge, 10, gfx::Color::rgb255(220, 20, 30));
            gfx::TextStyle bs;
            bs.font = font;
            bs.color = gfx::Color::whiteColor();
            bs.alignment = gfx::TextAlignment::Center;
            bs.numberOfLines = 1;
            context.drawText(item.badgeValue, {badge.x(), badge.y() + 2, badge.width(), 16}, bs);
        }
    }
}

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

void TabBarController::loadView() {
    auto container = std::make_shared<View>(gfx::Rect{0, 0, 1024, 748});
    bar_ = std::make_shared<TabBar>(gfx::Rect{0, 748 - kBarHeight, 1024, kBarHeight});
    // Weak, because the controller owns the bar and the bar keeps this closure; a strong pointer
    // would keep both alive forever.
    std::weak_ptr<ViewController> weak = shared_from_this();
    bar_->onSelect_ = [weak](int index) {
        if (auto self = weak.lock()) static_cast<TabBarController*>(self.get())->show(index, true);
    };
    // Has to come before show, which only records the index while no view is loaded.
    setView(container);
    container->addSubview(bar_);
    refreshBar();
    if (selected_ >= 0) {
        int index = selected_;
        // Cleared so that show sees a new selection with no outgoing controller, instead of one
        // that is already in place.
        selected_ = -1;
        show(index, false);
    }
}

TabBar* TabBarController::tabBar() {
    // Called for its effect: it loads the view, and loadView creates the bar.
    view();
    return bar_.get();
}

bool TabBarController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    auto* s = selectedViewController();
    return s ? s->shouldAutorotateToInterfaceOrientation(orientation)
             : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

std::vector<ViewController*> TabBarController::appearanceChildren() const {
    // Only the selected child is on screen, so it is the only one listed.
    if (auto* s = selectedViewController()) return {s};
    return {};
}

ViewController* TabBarController::selectedViewController() const {
    return selected_ >= 0 && selected_ < int(children_.size()) ? children_[size_t(selected_)].get() : nullptr;
}

void TabBarController::refreshBar() {
    // Before the view is loaded there is no bar; loadView calls this again once there is.
    if (!bar_) return;
    bar_->items_.clear();
    // The bar points into the children's own items, so this must run whenever the children change,
    // or it would draw from controllers that may be gone.
    for (auto& c : children_) bar_->items_.push_back(&c->tabBarItem);
    bar_->selected_ = selected_;
    bar_->setNeedsDisplay();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    ViewController* old = selectedViewController();
    if (old && old->isViewLoaded()) {
        // The old view is taken down while its controller is still a child, with the disappearance
        // calls around the removal if it was on screen.
        bool onScreen = isViewVisible();
        if (onScreen) old->beginAppearance(false, false);
        old->view()->removeFromSuperview();
        if (onScreen) old->endAppearance(false);
    }
    // Goes through a copy, so that removing children cannot disturb the loop, and the copy keeps
    // each controller alive during its own removal.
    for (auto& c : std::vector<std::shared_ptr<ViewController>>(children_)) c->removeFromParentViewController();
    for (auto& c : controllers) addChildViewController(c);
    // The old index means nothing in the new list; left at 0, it could make the show below take
    // the first tab as already selected.
    selected_ = -1;
    refreshBar();
    if (!children_.empty()) show(0, false);
}

void TabBarController::setSelectedIndex(int index) { show(index, false); }

void TabBarController::show(int index, bool fromBar) {
    if (index < 0 || index >= int(children_.size())) return;
    ViewController* to = children_[size_t(index)].get();
    // Only a tap asks the delegate; a selection made in code is not open to refusal.
    if (fromBar && delegate && !delegate->shouldSelectViewController(this, to)) return;
    // Nothing to swap: the tab is already selected and either its view is in place or there is no
    // container yet. A repeated tap is still reported to the delegate.
    if (index == selected_ && (!isViewLoaded() || (to->isViewLoaded() && to->view()->superview()))) {
        if (fromBar && delegate) delegate->didSelectViewController(this, to);
        return;
    }
    // Read before selected_ changes, since it is looked up by that index.
    ViewController* from = selectedViewController();
    selected_ = index;
    refreshBar();
    if (!isViewLoaded()) return;
    bool onScreen = isViewVisible();
    View* container = view();
    // Must be read before the next call to view(), which loads the view.
    bool firstShowing = !to->isViewLoaded();
    View* tv = to->view();
    if (onScreen) {
        // The begin calls come before the views are swapped and the end calls after. When the
        // selected controller's view is merely put back, from equals to and only the appearing
        // half runs.
        if (from && from != to) from->beginAppearance(false, false);
        to->beginAppearance(true, false);
    }
    if (firstShowing || tv->frame().isEmpty()) {
        gfx::Rect b = container->bounds();
        // The view ends at the bar's top, 748 - 49 = 699 in the initial layout, or takes the full
        // height when the bar is hidden. A view shown before with a usable frame keeps it.
        double bottom = bar_->isHidden() ? b.height() : std::min(b.height(), bar_->frame().minY());
        tv->setFrame({0, 0, b.width(), bottom});
    }
    if (from && from != to && from->isViewLoaded()) from->view()->removeFromSuperview();
    // Below the bar, so that a view reaching under it does not cover the tabs.
    container->insertSubviewBelow(to->viewPtr(), bar_.get());
    if (onScreen) {
        if (from && from != to) from->endAppearance(false);
        to->endAppearance(true);
    }
    if (fromBar && delegate) delegate->didSelectViewController(this, to);
}

} // namespace ui
