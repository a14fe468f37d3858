#pragma once

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/View.h"

#include <string>

namespace ui {

// A read-only text: one line by default, cut with "..." at the tail, centred
// vertically in its bounds. Takes no touches unless told to.
class Label : public View {
public:
    explicit Label(gfx::Rect frame = {});

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text) { text_ = text; }
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    gfx::Color textColor = gfx::Color::blackColor();
    gfx::Color highlightedTextColor = gfx::Color::whiteColor();
    bool highlighted = false;
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Left;
    gfx::LineBreakMode lineBreakMode = gfx::LineBreakMode::TruncatingTail;
    int numberOfLines = 1; // 0: as many as fit
    bool adjustsFontSizeToFitWidth = false;
    double minimumFontSize = 0;
    gfx::Color shadowColor = gfx::Color::clearColor();
    gfx::Size shadowOffset{0, -1};

    // The style the text is laid out in right now.
    gfx::TextStyle textStyle() const;
    // Where the text is drawn within the bounds.
    gfx::Rect textRect() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text_; }

private:
    std::string text_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(17);
};

} // namespace ui
