/*
 * Keeps a list of titles, with images beside it by the same index, and splits the bounds into
 * equal segments. Drawing and touch handling both get their places from rectForSegment, so what is
 * seen is what is hit. A touch sets the selection and sends ValueChanged, whereas a selection set
 * by code sends nothing.
 */
#include "Platform/UI/SegmentedControl.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

// An empty frame is replaced by 80 points per segment and a height of 44, at the same origin:
// three items give 240 by 44.
SegmentedControl::SegmentedControl(const std::vector<std::string>& items, gfx::Rect frame)
    : Control(frame.isEmpty() ? gfx::Rect{frame.origin, {items.size() * 80.0, 44}} : frame), titles_(items) {}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment >= 0 && segment < numberOfSegments()) changeShown(titles_[size_t(segment)], title);
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() ? titles_[size_t(segment)] : std::string();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int segment) {
    // An index past the end appends, and a negative one inserts at the front.
    segment = std::clamp(segment, 0, numberOfSegments());
    titles_.insert(titles_.begin() + segment, title);
    // The selection stays on the same title. With segment 1 selected, an insert at 0 moves it to 2
    // and an insert at 2 leaves it; NoSegment is below any clamped index and is unaffected.
    if (selected_ >= segment) ++selected_;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    selected_ = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection.
    changeShown(selected_, index >= 0 && index < numberOfSegments() ? index : NoSegment);
}

gfx::Rect SegmentedControl::rectForSegment(int segment) const {
    gfx::Rect b = bounds();
    // The check avoids a division by zero when there are no segments. The index is not checked, so
    // callers pass a valid one.
    double w = numberOfSegments() > 0 ? b.width() / numberOfSegments() : 0;
    return {b.x() + w * segment, b.y(), w, b.height()};
}

void SegmentedControl::touchesEnded(const Touch& touch) {
    gfx::Point p = touch.locationInView(this);
    Control::touchesEnded(touch);
    // A finger lifted outside the control leaves the selection as it was.
    if (!bounds().contains(p)) return;
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (!rectForSegment(i).contains(p)) continue;
        // A tap on the segment already selected sends nothing, except in momentary mode, where
        // each tap counts.
        if (i != selected_ || momentary_) {
            // Set before the event goes out, so that handlers can read the tapped segment;
            // momentary mode clears it only after they have run.
            changeShown(selected_, i);
            sendActionsForControlEvents(Event::ValueChanged);
            if (momentary_) changeShown(selected_, int(NoSegment));
        }
        return;
    }
}

void SegmentedControl::setImage(const gfx::Image& image, int segment) {
    if (segment < 0 || segment >= numberOfSegments()) return;
    // The images are stored only once one is set, so this list can be shorter than the titles and
    // readers check its size separately.
    if (images_.size() < titles_.size()) images_.resize(titles_.size());
    images_[size_t(segment)] = image;
    setNeedsDisplay();
}

gfx::Image SegmentedControl::imageForSegmentAtIndex(int segment) const {
    return segment >= 0 && size_t(segment) < images_.size() ? images_[size_t(segment)] : gfx::Image();
}

void SegmentedControl::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    draw::fillRoundedRect(context, b, 5, gfx::Color::whiteColor());
    for (int i = 0; i < numberOfSegments(); ++i) {
        gfx::Rect r = rectForSegment(i);
        bool on = i == selected_;
        if (on) draw::fillRect(context, r, tintColor_);
        if (i > 0) draw::strokeLine(context, {r.x(), r.y()}, {r.x(), r.maxY()}, tintColor_, 1);
        gfx::TextStyle style;
        style.font = font_;
        style.color = on ? gfx::Color::whiteColor() : tintColor_;
        style.alignment = gfx::TextAlignment::Center;
        style.numberOfLines = 1;
        style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
        double h = font_.lineHeight();
        if (size_t(i) < images_.size() && images_[size_t(i)]) {
            const gfx::Size is = images_[size_t(i)].size();
            // Rounded down to whole points: an image 25 wide centred at 120 starts at 107 instead
            // of 107.5.
            const gfx::Rect at{std::floor(r.midX() - is.width / 2), std::floor(r.midY() - is.height / 2), is.width,
                               is.height};
            // The selected segment is filled with the tint, so a mask in that same colour would
            // vanish there; its image is drawn as it is.
            if (rendersImagesAsTemplates && !on) context.drawImageMask(images_[size_t(i)], at, tintColor_);
            else context.drawImage(images_[size_t(i)], at);
            continue;
        }
        context.drawText(titles_[size_t(i)], gfx::Rect{r.x() + 4, r.midY() - h / 2, r.width() - 8, h}, style);
    }
    // Drawn last, over the segment fills. The inset of half the line's width keeps the whole
    // stroke inside the bounds.
    draw::strokeRoundedRect(context, b.insetBy(0.5, 0.5), 5, tintColor_, 1);
}

} // namespace ui
