/*
 * Shows a view controller's view in an arrowed box laid over a window. Presenting stores the
 * anchor in window coordinates, nests the content view in a box and the box in an overlay, then
 * calls place() to choose a side and set the frames. Changing the size or the content while shown
 * runs place() again. A non-null overlay_ is what marks the popover as visible. Dismissing it
 * calls shared_from_this(), so the popover must be owned by a shared_ptr.
 */
#include "Platform/UI/PopoverController.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kArrow = 13;  // how far the arrow reaches out of the box
constexpr double kBorder = 8;  // the frame around the content
constexpr double kMargin = 10; // the least room kept to the window's edges
} // namespace

// Catches the touches outside the box.
class PopoverController::Overlay : public View {
public:
    Overlay(PopoverController* owner, gfx::Rect frame) : View(frame), owner_(owner) {}
    // A hit on the overlay itself is a touch outside the box. Over a passthrough view it answers
    // null, so the overlay does not claim the touch; hits on the box or its content are returned
    // as they are. The point is converted as a window point, which fits because the overlay's
    // frame is the window's bounds.
    View* hitTest(gfx::Point p) override {
        View* hit = View::hitTest(p);
        if (hit != this || !owner_) return hit;
        for (auto& weak : owner_->passthroughViews) {
            auto v = weak.lock();
            if (v && v->window() && v->bounds().contains(v->convertPointFromView(p, nullptr))) return nullptr;
        }
        return this;
    }
    void touchesBegan(const Touch&) override {
        if (owner_) owner_->tappedOutside();
    }
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    // A raw back pointer, cleared on dismissal and in the popover's destructor, so an overlay that
    // something else still holds cannot call a dead owner.
    PopoverController* owner_;
};

// The dark frame with its arrow.
class PopoverController::Box : public View {
public:
    using View::View;
    // A touch on the box or its content's background stays inside: it is no tap outside.
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesEnded(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    ArrowDirection arrow = Up;
    double arrowAt = 0; // along the side, in the box's coordinates
    // The box without its arrow, in the box's coordinates; place() sets it.
    gfx::Rect body;
    // The direction says where the tip points, so Up puts the triangle on the top edge. It is 26
    // points wide at its base and 13 high.
    void drawRect(gfx::DrawingContext& context, const gfx::Rect&) override {
        gfx::Color frameColor = gfx::Color::rgb255(22, 30, 46, 0.96);
        draw::fillRoundedRect(context, body, 8, frameColor);
        gfx::Path tip;
        switch (arrow) {
        case Up:
            tip.moveTo({arrowAt - kArrow, body.minY()})
                .lineTo({arrowAt, body.minY() - kArrow})
                .lineTo({arrowAt + kArrow, body.minY()});
            break;
        case Down:
            tip.moveTo({arrowAt - kArrow, body.maxY()})
                .lineTo({arrowAt, body.maxY() + kArrow})
                .lineTo({arrowAt + kArrow, body.maxY()});
            break;
        case Left:
            tip.moveTo({body.minX(), arrowAt - kArrow})
                .lineTo({body.minX() - kArrow, arrowAt})
                .lineTo({body.minX(), arrowAt + kArrow});
            break;
        case Right:
            tip.moveTo({body.maxX(), arrowAt - kArrow})
                .lineTo({body.maxX() + kArrow, arrowAt})
                .lineTo({body.maxX(), arrowAt + kArrow});
            break;
        default: return;
        }
        tip.closePath();
        context.setFillColor(frameColor);
        context.fillPath(tip);
    }
};

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {
    if (content_) contentSize_ = content_->contentSizeForViewInPopover;
}

// Takes the views down without appearance calls or word to the delegate.
PopoverController::~PopoverController() {
    if (overlay_) overlay_->owner_ = nullptr;
    if (overlay_) overlay_->removeFromSuperview();
    if (content_ && content_->isViewLoaded()) content_->view()->removeFromSuperview();
}

// While shown, the old content finishes its disappearance before the new one starts to appear. The
// box keeps its present content size, as the new controller's preferred size is not read here.
void PopoverController::setContentViewController(std::shared_ptr<ViewController> content, bool) {
    bool shown = isPopoverVisible();
    if (shown && content_) {
        content_->beginAppearance(false, false);
        content_->view()->removeFromSuperview();
        content_->endAppearance(false);
    }
    content_ = std::move(content);
    if (shown && content_) {
        content_->beginAppearance(true, false);
        box_->addSubview(content_->viewPtr());
        place();
        content_->endAppearance(true);
    }
}

void PopoverController::setPopoverContentSize(gfx::Size size, bool) {
    contentSize_ = size;
    if (isPopoverVisible()) place();
}

void PopoverController::presentPopoverFromRect(const gfx::Rect& rect, View* inView, unsigned arrowDirections, bool) {
    Window* window = inView ? inView->window() : nullptr;
    if (!window || !content_) return;
    if (isPopoverVisible()) dismissPopoverAnimated(false);
    // Converted once and kept for later place() calls, so the arrow does not follow the source
    // view if that moves.
    anchor_ = inView->convertRectToView(rect, nullptr);
    // Stray bits are dropped, and a mask with no direction left, such as Unknown, allows all four.
    // place() relies on having at least one option.
    allowed_ = arrowDirections & Any ? arrowDirections & Any : Any;
    overlay_ = std::make_shared<Overlay>(this, window->bounds());
    box_ = std::make_shared<Box>();
    box_->layer().setShadowOpacity(0.5);
    box_->layer().setShadowRadius(10);
    box_->layer().setShadowOffset({0, 4});
    overlay_->addSubview(box_);
    content_->beginAppearance(true, false);
    box_->addSubview(content_->viewPtr());
    window->addSubview(overlay_);
    place();
    content_->endAppearance(true);
}

// Picks a side for the body, then derives the frames of the box and content and the arrow's
// position. Content of 320 by 480 gives a body of 336 by 496.
void PopoverController::place() {
    gfx::Rect win = overlay_->bounds();
    gfx::Size body{contentSize_.width + 2 * kBorder, contentSize_.height + 2 * kBorder};
    gfx::Rect a = anchor_;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. A body too wide for the window then starts at the left margin; clampY does the
    // same with 20 more points kept free at the top.
    auto clampX = [&](double x) {
        return std::clamp(x, kMargin, std::max(kMargin, win.width() - kMargin - body.width));
    };
    auto clampY = [&](double y) {
        return std::clamp(y, 20 + kMargin, std::max(20 + kMargin, win.height() - kMargin - body.height));
    };
    struct Option {
        ArrowDirection dir;
        gfx::Rect rect; // the body in window coordinates
        double room;    // how much of the body fits
    };
    std::vector<Option> options;
    // An arrow pointing up means a body below the anchor. In a window 480 high with the anchor's
    // bottom at 100, the room is 480 - 10 - 100 - 13 = 357.
    if (allowed_ & Up)
        options.push_back({Up,
                           {clampX(a.midX() - body.width / 2), a.maxY() + kArrow, body.width, body.height},
                           win.height() - kMargin - a.maxY() - kArrow});
    if (allowed_ & Down)
        options.push_back(
            {Down,
             {clampX(a.midX() - body.width / 2), a.minY() - kArrow - body.height, body.width, body.height},
             a.minY() - kArrow - 20 - kMargin});
    if (allowed_ & Left)
        options.push_back({Left,
                           {a.maxX() + kArrow, clampY(a.midY() - body.height / 2), body.width, body.height},
                           win.width() - kMargin - a.maxX() - kArrow});
    if (allowed_ & Right)
        options.push_back(
            {Right,
             {a.minX() - kArrow - body.width, clampY(a.midY() - body.height / 2), body.width, body.height},
             a.minX() - kArrow - kMargin});
    const Option* chosen = nullptr;
    // The order of the options is the order of preference: Up, Down, Left, Right. The first with
    // enough room along its own axis wins.
    for (auto& o : options) {
        double need = (o.dir == Up || o.dir == Down) ? body.height : body.width;
        if (o.room >= need) {
            chosen = &o;
            break;
        }
    }
    // When no side fits, the one with the most room is taken and the body may run past the margin.
    if (!chosen) {
        chosen = &*std::max_element(options.begin(), options.end(), [](auto& x, auto& y) { return x.room < y.room; });
    }
    arrow_ = chosen->dir;
    gfx::Rect r = chosen->rect;
    // The box's frame holds the body and the arrow.
    gfx::Rect frame = r;
    switch (arrow_) {
    case Up: frame = {r.x(), r.y() - kArrow, r.width(), r.height() + kArrow}; break;
    case Down: frame = {r.x(), r.y(), r.width(), r.height() + kArrow}; break;
    case Left: frame = {r.x() - kArrow, r.y(), r.width() + kArrow, r.height()}; break;
    case Right: frame = {r.x(), r.y(), r.width() + kArrow, r.height()}; break;
    default: break;
    }
    box_->setFrame(frame);
    box_->arrow = arrow_;
    // With an Up arrow the body starts 13 points down in the box, leaving space for the tip.
    box_->body = {r.x() - frame.x(), r.y() - frame.y(), r.width(), r.height()};
    // Aims the arrow at the anchor's middle but keeps it 21 points from the ends, so its base
    // stays off the 8-point rounded corners. In a box 336 wide it lies between 21 and 315.
    box_->arrowAt = (arrow_ == Up || arrow_ == Down)
                        ? std::clamp(a.midX() - frame.x(), 8 + kArrow, frame.width() - 8 - kArrow)
                        : std::clamp(a.midY() - frame.y(), 8 + kArrow, frame.height() - 8 - kArrow);
    gfx::Rect content = box_->body.insetBy(kBorder, kBorder);
    content_->view()->setFrame(content);
    content_->view()->setClipsToBounds(true);
    content_->view()->layer().setCornerRadius(4);
}

// The extra reference keeps the popover alive if an appearance call drops the caller's last one.
// overlay_ is emptied before those calls, so a nested dismissal returns at once and
// isPopoverVisible() already reads false.
void PopoverController::dismissPopoverAnimated(bool) {
    if (!overlay_) return;
    auto keep = shared_from_this();
    auto overlay = overlay_;
    overlay_.reset();
    overlay->owner_ = nullptr;
    if (content_) content_->beginAppearance(false, false);
    overlay->removeFromSuperview();
    if (content_ && content_->isViewLoaded()) content_->view()->removeFromSuperview();
    if (content_) content_->endAppearance(false);
    box_.reset();
}

// Without a delegate the tap simply closes the popover. The delegate is tested again after the
// dismissal, since it may be gone by then.
void PopoverController::tappedOutside() {
    auto keep = shared_from_this();
    if (delegate && !delegate->popoverControllerShouldDismissPopover(this)) return;
    dismissPopoverAnimated(true);
    if (delegate) delegate->popoverControllerDidDismissPopover(this);
}

} // namespace ui

namespace ui {
// Null before the first showing and after a dismissal.
View* PopoverController::containerView() const { return box_.get(); }
} // namespace ui
