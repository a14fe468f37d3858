/*
 * Maps a finger's place along the track to a value and draws the value back at the same place. The
 * began, moved and ended touches all go through follow, which sets the value and sends
 * ValueChanged if it moved. The thumb's centre travels between half a thumb from either end, and
 * follow and drawRect must both keep to that.
 */
#include "Platform/UI/Slider.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/Touch.h"

#include <algorithm>

namespace ui {

Slider::Slider(gfx::Rect frame) : Control(frame) { setBackgroundColor(gfx::Color::clearColor()); }

void Slider::setValue(double value) {
    // Keeps the upper bound from falling below the lower one, as std::clamp requires; a maximum
    // below the minimum yields the minimum.
    const double top = std::max(minimumValue, maximumValue);
    changeShown(value_, std::clamp(value, minimumValue, top));
}

void Slider::follow(const Touch& touch) {
    // At least 1, so that a slider no wider than its thumb does not divide by zero.
    const double usable = std::max(1.0, bounds().width() - kThumbSize);
    // On a slider 222 wide the thumb travels 200: a touch at 61 gives (61 - 11) / 200 = 0.25.
    // Touches beyond the ends count as 0 or 1.
    const double share = std::clamp((touch.locationInView(this).x - kThumbSize / 2) / usable, 0.0, 1.0);
    const double before = value_;
    setValue(minimumValue + share * (maximumValue - minimumValue));
    // Compared after clamping, so a finger dragged on past an end sends nothing more.
    if (value_ != before) sendActionsForControlEvents(Event::ValueChanged);
}

void Slider::touchesBegan(const Touch& touch) {
    // Set before follow, so that handlers of the first ValueChanged already see the slider as
    // tracked.
    tracking_ = true;
    follow(touch);
    Control::touchesBegan(touch);
}

void Slider::touchesMoved(const Touch& touch) {
    follow(touch);
    Control::touchesMoved(touch);
}

void Slider::touchesEnded(const Touch& touch) {
    follow(touch);
    tracking_ = false;
    Control::touchesEnded(touch);
}

void Slider::touchesCancelled(const Touch& touch) {
    // The value reached so far stays; it does not return to where the drag began.
    tracking_ = false;
    Control::touchesCancelled(touch);
}

void Slider::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double span = maximumValue - minimumValue;
    // An empty or reversed range puts the thumb at the left end.
    const double share = span > 0 ? (value_ - minimumValue) / span : 0;
    const double x = b.x() + kThumbSize / 2 + share * std::max(0.0, b.width() - kThumbSize);
    const double trackY = b.y() + b.height() / 2 - 2;
    // At a share of 0.25 on a width of 222, this part runs from 11 to 61 and the rest from 61 to
    // 211. At either end one of the two is empty and is skipped.
    const gfx::Rect done{b.x() + kThumbSize / 2, trackY, x - b.x() - kThumbSize / 2, 4};
    const gfx::Rect rest{x, trackY, b.maxX() - kThumbSize / 2 - x, 4};
    if (!rest.isEmpty()) draw::fillRoundedRect(context, rest, 2, maximumTrackTintColor);
    if (!done.isEmpty()) draw::fillRoundedRect(context, done, 2, minimumTrackTintColor);
    const gfx::Rect thumb{x - kThumbSize / 2, b.y() + b.height() / 2 - kThumbSize / 2, kThumbSize, kThumbSize};
    draw::fillEllipse(context, thumb, gfx::Color::whiteColor());
    draw::strokeEllipse(context, thumb.insetBy(0.5, 0.5), gfx::Color::gray(0.55), 1);
}

} // namespace ui
