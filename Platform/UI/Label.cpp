/*
 * Draws text centred vertically in its bounds and reports the size it needs. Setters that affect
 * the lines go through changeLayout, which drops the cached layout and the cached fitting size;
 * layout() builds a new one when next asked, or when the bounds have changed size. Colour does not
 * call for a rebuild, as it is set on the cached layout at each request.
 */
#include "Platform/UI/Label.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

Label::Label(gfx::Rect frame) : View(frame) { setUserInteractionEnabled(false); }

template <class T> void Label::changeLayout(T& field, const T& value) {
    if (field == value) return;
    layout_.reset();
    fittingSize_.reset();
    changeShown(field, value);
}

void Label::setText(const std::string& text) { changeLayout(text_, text); }
void Label::setFont(const gfx::Font& font) { changeLayout(font_, font); }
void Label::setTextAlignment(gfx::TextAlignment alignment) { changeLayout(textAlignment_, alignment); }
void Label::setLineBreakMode(gfx::LineBreakMode mode) { changeLayout(lineBreakMode_, mode); }
void Label::setNumberOfLines(int lines) { changeLayout(numberOfLines_, lines); }
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) { changeLayout(adjustsFontSizeToFitWidth_, adjusts); }
void Label::setMinimumFontSize(double size) { changeLayout(minimumFontSize_, size); }

gfx::TextLayout& Label::layout() const {
    gfx::Size size = bounds().size;
    if (!layout_ || layoutSize_ != size) {
        layout_ = std::make_unique<gfx::TextLayout>(text_, textStyle(), size);
        layoutSize_ = size;
    }
    layout_->setColor(textStyle().color);
    return *layout_;
}

gfx::TextStyle Label::textStyle() const {
    gfx::TextStyle style;
    style.font = font_;
    style.color = highlighted_ ? highlightedTextColor_ : textColor_;
    style.alignment = textAlignment_;
    style.lineBreakMode = lineBreakMode_;
    style.numberOfLines = numberOfLines_;
    // Shrinking applies to single-line labels only, and never below a font size of 1.
    if (adjustsFontSizeToFitWidth_ && numberOfLines_ == 1) style.minimumFontSize = std::max(minimumFontSize_, 1.0);
    return style;
}

gfx::Rect Label::textRect() const {
    gfx::Rect b = bounds();
    gfx::Size s = layout().size();
    // Text 20 high in a label 40 high starts 10 down. Text 60 high starts at the top, and the
    // height is limited to 40.
    return {b.x(), b.y() + std::max(0.0, (b.height() - s.height) / 2), b.width(), std::min(s.height, b.height())};
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    // A single line is measured at width 0 whatever width is offered, so one cached result serves
    // them all.
    double width = numberOfLines_ == 1 ? 0 : size.width;
    if (fittingSize_ && fittingSize_->first == width) return fittingSize_->second;
    gfx::TextStyle style = textStyle();
    // Measured without shrinking, so that the label asks for the room its full font size needs.
    style.minimumFontSize = 0;
    gfx::Size fits = gfx::TextLayout(text_, style, {width, 0}).size();
    fittingSize_ = {width, fits};
    return fits;
}

// The shadow and the text share one layout, each drawn in its own colour.
void Label::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::Rect r = textRect();
    gfx::TextLayout& lines = layout();
    if (!shadowColor_.isClear()) {
        lines.setColor(shadowColor_);
        context.drawText(lines, {r.x() + shadowOffset_.width, r.y() + shadowOffset_.height});
        // The layout is shared, so the text colour has to be put back before the text itself is
        // drawn.
        lines.setColor(textStyle().color);
    }
    context.drawText(lines, r.origin);
}

} // namespace ui
