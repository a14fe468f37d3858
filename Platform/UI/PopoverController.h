#pragma once

#include "Platform/UI/ViewController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <vector>

namespace ui {

class PopoverController;

class PopoverControllerDelegate : public Referable {
public:
    virtual ~PopoverControllerDelegate() = default;
    // Asked before a tap outside closes the popover.
    virtual bool popoverControllerShouldDismissPopover(PopoverController*) { return true; }
    // Told after a tap outside closed it (not after dismissPopoverAnimated).
    virtual void popoverControllerDidDismissPopover(PopoverController*) {}
};

// A screen shown in a floating box with an arrow pointing at a rect. A tap
// anywhere outside the box closes it. The caller keeps the popover while it is shown.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    enum ArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = 0 };

    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    ViewController* contentViewController() const { return content_.get(); }
    void setContentViewController(std::shared_ptr<ViewController> content, bool animated = false);
    gfx::Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(gfx::Size size, bool animated = false);

    // Shows the box beside the rect (in the view's coordinates), the arrow
    // pointing at it along the first allowed direction that fits the window.
    void presentPopoverFromRect(const gfx::Rect& rect, View* inView, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return overlay_ != nullptr; }
    ArrowDirection popoverArrowDirection() const { return arrow_; }

    WeakRef<PopoverControllerDelegate> delegate; // not owned; reads null once the delegate is gone
    // Views that still take touches while the popover is shown; not kept
    // alive by the popover, and skipped once gone or out of the window.
    std::vector<std::weak_ptr<View>> passthroughViews;

    // The box, in window coordinates, while shown.
    View* containerView() const;

private:
    class Overlay;
    class Box;
    void place();
    void tappedOutside();

    std::shared_ptr<ViewController> content_;
    gfx::Size contentSize_;
    std::shared_ptr<Overlay> overlay_;
    std::shared_ptr<Box> box_;
    gfx::Rect anchor_; // window coordinates
    unsigned allowed_ = Any;
    ArrowDirection arrow_ = Unknown;
};

} // namespace ui
