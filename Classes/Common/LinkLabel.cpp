/*
 * Draws a label with a line under its text and passes touches on to a delegate. A starting touch
 * highlights text and line; its end or cancellation goes through touchFinished(), which removes
 * the highlight before it gives the delegate the label and its tag.
 */
#include "Classes/Common/LinkLabel.h"

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/TextLayout.h"

LinkLabel::LinkLabel(gfx::Rect frame) : ui::Label(frame) {
    setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    setFont(gfx::Font::fontWithName("Verdana-Italic", 18));
    setBackgroundColor(gfx::Color::clearColor());
    setUserInteractionEnabled(true);
    setNumberOfLines(0);
    setHighlightedTextColor(gfx::Color::blueColor());
}

void LinkLabel::setText(const std::string& text) {
    ui::Label::setText(text);
    setNeedsDisplay();
}

gfx::Rect LinkLabel::underlineRect() const {
    gfx::Rect b = bounds();
    gfx::TextStyle oneLine;
    oneLine.font = font();
    oneLine.numberOfLines = 1;
    oneLine.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
    // Measured as one line within the label's width, even though the label itself may wrap; empty
    // text gives a line of length 0.
    double length = text().empty() ? 0 : gfx::TextLayout(text(), oneLine, {b.width(), 0}).size().width;
    double x = textAlignment() == gfx::TextAlignment::Right ? b.maxX() - length : b.minX();
    // In bounds 40 high from 0, y is 29.5, so the stroke drawRect() puts through midY runs at 30.
    return {x, b.maxY() - 10 - 0.5, length, 1};
}

void LinkLabel::drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) {
    ui::Label::drawRect(context, rect);
    gfx::Rect line = underlineRect();
    context.setStrokeColor(isHighlighted() ? highlightedTextColor() : textColor());
    context.setLineWidth(1);
    context.strokeLine({line.minX(), line.midY()}, {line.maxX(), line.midY()});
}

void LinkLabel::touchesBegan(const ui::Touch&) { setHighlighted(true); }

void LinkLabel::touchesEnded(const ui::Touch&) { touchFinished(); }

void LinkLabel::touchesCancelled(const ui::Touch&) { touchFinished(); }

void LinkLabel::touchFinished() {
    setHighlighted(false);
    if (delegate_) delegate_->linkLabelTouche(this, tag());
}
