#include "Platform/UI/Label.h"

#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>

namespace ui {

Label::Label(gfx::Rect frame) : View(frame) { setUserInteractionEnabled(false); }

gfx::TextStyle Label::textStyle() const {
    gfx::TextStyle style;
    style.font = font_;
    style.color = highlighted ? highlightedTextColor : textColor;
    style.alignment = textAlignment;
    style.lineBreakMode = lineBreakMode;
    style.numberOfLines = numberOfLines;
    if (adjustsFontSizeToFitWidth && numberOfLines == 1) style.minimumFontSize = std::max(minimumFontSize, 1.0);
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
    double width = numberOfLines == 1 ? 0 : size.width;
    return gfx::TextLayout(text_, style, {width, 0}).size();
}

void Label::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::Rect r = textRect();
    if (!shadowColor.isClear()) {
        gfx::TextStyle shadow = textStyle();
        shadow.color = shadowColor;
        context.drawText(text_, r.offsetBy(shadowOffset.width, shadowOffset.height), shadow);
    }
    context.drawText(text_, r, textStyle());
}

} // namespace ui
