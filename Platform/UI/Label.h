#pragma once

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {

// A read-only text: one line by default, cut with "..." at the tail, centred
// vertically in its bounds. Takes no touches unless told to.
class Label : public View {
public:
    explicit Label(gfx::Rect frame = {});

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text);
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color) { changeShown(textColor_, color); }
    gfx::Color highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const gfx::Color& color) { changeShown(highlightedTextColor_, color); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { changeShown(highlighted_, highlighted); }
    gfx::TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    gfx::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    int numberOfLines() const { return numberOfLines_; } // 0: as many as fit
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    gfx::Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color) { changeShown(shadowColor_, color); }
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset) { changeShown(shadowOffset_, offset); }

    // The style the text is laid out in right now.
    gfx::TextStyle textStyle() const;
    // Where the text is drawn within the bounds.
    gfx::Rect textRect() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text_; }

private:
    // Stores a value the text is laid out by and drops the kept layouts.
    template <class T> void changeLayout(T& field, const T& value);
    // The text laid out in the bounds (in the style's colour of the moment),
    // kept until the text, its style or the size changes.
    gfx::TextLayout& layout() const;

    mutable std::unique_ptr<gfx::TextLayout> layout_;
    mutable gfx::Size layoutSize_;
    mutable std::optional<std::pair<double, gfx::Size>> fittingSize_; // for a width
    std::string text_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(17);
    gfx::Color textColor_ = gfx::Color::blackColor();
    gfx::Color highlightedTextColor_ = gfx::Color::whiteColor();
    bool highlighted_ = false;
    gfx::TextAlignment textAlignment_ = gfx::TextAlignment::Left;
    gfx::LineBreakMode lineBreakMode_ = gfx::LineBreakMode::TruncatingTail;
    int numberOfLines_ = 1;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    gfx::Color shadowColor_ = gfx::Color::clearColor();
    gfx::Size shadowOffset_{0, -1};
};

} // namespace ui
