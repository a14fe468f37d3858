/*
 * Turns the touches a view receives into events and keeps the enabled, selected and highlighted
 * flags. Each touch method updates the highlight first and sends its event after, so actions see
 * the new state. The flag setters call stateDidChange(), through which subclasses update their
 * look.
 */
#include "Platform/UI/Control.h"

#include <algorithm>

namespace ui {

void Control::addTarget(Event event, Action action) { targets_.push_back({event, std::move(action)}); }

void Control::removeTargets(Event event) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](auto& t) { return t.event == event; }),
                   targets_.end());
}

void Control::sendActionsForControlEvents(Event event) {
    auto keep = weak_from_this().lock(); // an action may remove this control
    // Works on copies, because an action may add or remove targets, which would upset a loop over
    // targets_ itself.
    std::vector<Action> actions;
    for (auto& t : targets_) {
        if (t.event == event && t.action) actions.push_back(t.action);
    }
    for (auto& a : actions) a(*this);
}

void Control::setEnabled(bool enabled) {
    unsigned before = state();
    enabled_ = enabled;
    // Otherwise a control disabled during a touch could still look pressed once enabled again.
    if (!enabled) highlighted_ = false;
    if (state() != before) setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ != selected) setNeedsDisplay();
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) setNeedsDisplay();
    highlighted_ = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = Normal;
    if (highlighted_) s |= Highlighted;
    if (!enabled_) s |= Disabled;
    if (selected_) s |= Selected;
    return s;
}

// A disabled control takes no touches; they go to what lies beneath.
View* Control::hitTest(gfx::Point p) {
    View* hit = View::hitTest(p);
    // Only a hit on the control itself is dropped; a hit on a subview still stands.
    if (hit == this && !enabled_) return nullptr;
    return hit;
}

void Control::touchesBegan(const Touch&) {
    setHighlighted(true);
    sendActionsForControlEvents(Event::TouchDown);
}

void Control::touchesMoved(const Touch& t) {
    // The highlight follows the finger, with some room around the control.
    gfx::Point p = t.locationInView(this);
    setHighlighted(bounds().insetBy(-70, -70).contains(p));
}

void Control::touchesEnded(const Touch& t) {
    gfx::Point p = t.locationInView(this);
    // Same margin as while moving: a control 100 wide accepts x from -70 to 170.
    bool inside = bounds().insetBy(-70, -70).contains(p);
    setHighlighted(false);
    sendActionsForControlEvents(inside ? Event::TouchUpInside : Event::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
    setHighlighted(false);
    sendActionsForControlEvents(Event::TouchCancel);
}

} // namespace ui
