/*
 * Flips a stored state when a touch ends on or near the control, then sends ValueChanged; setting
 * the state from code sends no event. Drawing derives the track's colour and the knob's side from
 * that one state.
 */
#include "Platform/UI/Switch.h"

#include "Platform/UI/DrawingHelpers.h"

namespace ui {

// Only the frame's origin is used; its size is ignored.
Switch::Switch(gfx::Rect frame) : Control({frame.origin, {79, 27}}) {}

void Switch::setOn(bool on, bool) { changeShown(on_, on); }

void Switch::touchesEnded(const Touch& touch) {
    // The negative inset widens the target by 20 points on each side, so a finger that slid
    // slightly off still counts.
    if (bounds().insetBy(-20, -20).contains(touch.locationInView(this))) {
        setOn(!on_);
        sendActionsForControlEvents(Event::ValueChanged);
    }
    Control::touchesEnded(touch);
}

void Switch::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    double r = b.height() / 2;
    draw::fillRoundedRect(context, b, r, on_ ? onTintColor_ : gfx::Color::gray(0.93));
    draw::strokeRoundedRect(context, b.insetBy(0.5, 0.5), r, gfx::Color::gray(0.6), 1);
    // The knob is as wide as the bar is high: at 79 by 27 it covers 0 to 27 when off and 52 to 79
    // when on.
    gfx::Rect knob{on_ ? b.maxX() - b.height() : b.x(), b.y(), b.height(), b.height()};
    draw::fillEllipse(context, knob.insetBy(1, 1), gfx::Color::whiteColor());
    draw::strokeEllipse(context, knob.insetBy(1.5, 1.5), gfx::Color::gray(0.6), 1);
}

} // namespace ui
