#include "Platform/UI/Label.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

Label::Label(gfx::Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) { changeShown(text_, text); }
void Label::setFont(const gfx::Font& font) { changeShown(font_, font); }
void Label::setTextAlignment(gfx::TextAlignment alignment) { changeShown(textAlignment_, alignment); }
void Label::setLineBreakMode(gfx::LineBreakMode mode) { changeShown(lineBreakMode_, mode); }
void Label::setNumberOfLines(int lines) { changeShown(numberOfLines_, lines); }
void Label::setAdjustsFontSizeToFitWidth(bool adjusts) { changeShown(adjustsFontSizeToFitWidth_, adjusts); }
void Label::setMinimumFontSize(double size) { changeShown(minimumFontSize_, size); }

gfx::TextStyle Label::textStyle() const {
    gfx::TextStyle style;
    style.font = font_;
    style.color = highlighted_ ? highlightedTextColor_ : textColor_;
    style.alignment = textAlignment_;
    style.lineBreakMode = lineBreakMode_;
    style.numberOfLines = numberOfLines_;
    if (adjustsFontSizeToFitWidth_ && numberOfLines_ == 1) style.minimumFontSize = std::max(minimumFontSize_, 1.0);
    return style;
}

gfx::Rect Label::textRect() const {
    gfx::Rect b = bounds();
    gfx::TextLayout layout(text_, textStyle(), b.size);
    gfx::Size s = layout.size();
    return {b.x(), b.y() + std::max(0.0, (b.height() - s.height) / 2), b.width(), std::min(s.height, b.height())};
}

gfx::Size Label::sizeThatFits(gfx::Size size) const {
    if (text_.empty()) return {0, 0};
    gfx::TextStyle style = textStyle();
    style.minimumFontSize = 0;
    double width = numberOfLines_ == 1 ? 0 : size.width;
    return gfx::TextLayout(text_, style, {width, 0}).size();
}

void Label::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::Rect r = textRect();
    if (!shadowColor_.isClear()) {
        gfx::TextStyle shadow = textStyle();
        shadow.color = shadowColor_;
        context.drawText(text_, r.offsetBy(shadowOffset_.width, shadowOffset_.height), shadow);
    }
    context.drawText(text_, r, textStyle());
}

} // namespace ui
