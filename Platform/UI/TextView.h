#pragma once

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextEditing.h"

#include <string>

namespace ui {

class TextView;

// What a text view asks and tells while it is edited; every call is optional.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView*) { return true; }
    virtual void textViewDidBeginEditing(TextView*) {}
    virtual bool shouldChangeTextInRange(TextView*, TextRange, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
};

// Several lines of text that scroll, wrapped at words, editable unless told not to be.
class TextView : public ScrollView {
public:
    explicit TextView(gfx::Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor = gfx::Color::blackColor();
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Left;
    bool editable = true;
    // Not owned.
    TextViewDelegate* delegate() const { return textViewDelegate_; }
    void setDelegate(TextViewDelegate* delegate) {
        textViewDelegate_ = delegate;
        ScrollView::setDelegate(delegate);
    }

    bool canBecomeFirstResponder() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override { insertText("\n"); }
    void touchesEnded(const Touch& touch) override;

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text_; }

    static constexpr double kTextInset = 8;

private:
    void replace(TextRange range, const std::string& replacement);
    void updateContentSize();
    gfx::TextStyle style() const;

    TextViewDelegate* textViewDelegate_ = nullptr;
    std::string text_;
    gfx::Font font_ = gfx::Font::fontWithName("Helvetica", 12);
};

} // namespace ui
