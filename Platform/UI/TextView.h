#pragma once

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextEditing.h"
#include "Platform/UI/WeakRef.h"

#include <string>

namespace ui {

class TextView;

// What a text view asks and tells while it is edited; every call is optional.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView*) { return true; }
    virtual void textViewDidBeginEditing(TextView*) {}
    // Every change of the text asks first, with its range in characters.
    virtual bool shouldChangeTextInRange(TextView*, TextRange, const std::string& /*replacement*/) { return true; }
    virtual void textViewDidChange(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
};

// Several lines of text that scroll, wrapped at words, editable unless told
// not to be. Edits as a text field does; Up and Down move between the lines
// shown, Home and End to a line's ends (with Ctrl to the text's), Return
// breaks the line.
class TextView : public ScrollView {
public:
    explicit TextView(gfx::Rect frame = {});

    const std::string& text() const { return editor_.text(); }
    // Sets the text without asking the delegate; the caret goes to its end.
    void setText(const std::string& text);

    // Appearance; each setter repaints the view.
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);

    bool editable = true;
    TextViewDelegate* delegate() const { return textViewDelegate_; }
    void setDelegate(TextViewDelegate* delegate) {
        textViewDelegate_ = delegate;
        ScrollView::setDelegate(delegate);
    }

    TextRange selectedRange() const { return editor_.selectedRange(); }
    void setSelectedRange(TextRange range) { editor_.setSelectedRange(range); }
    const std::string& markedText() const { return editor_.markedText(); }
    bool isCaretShown() const { return isFirstResponder() && editor_.isCaretShown(); }
    // The caret's place before the character, and the character position
    // nearest a point, in content coordinates.
    gfx::Rect caretRect(std::size_t characterIndex) const;
    std::size_t characterIndexAtPoint(gfx::Point p) const;

    bool canBecomeFirstResponder() const override { return editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override { insertText("\n"); }
    void setMarkedText(const std::string& text, std::size_t caret) override;
    gfx::Rect textInputRect() const override { return caretRect(editor_.caret()); }
    bool keyDown(const KeyEvent& event) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

    void layoutSubviews() override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text(); }

    static constexpr double kTextInset = 8;

private:
    // The text as shown (with the marked text at the caret), laid out for the width.
    gfx::TextLayout layOut() const;
    gfx::TextStyle style() const;
    void updateContentSize();
    void caretDidMove();
    // The caret one line up or down, or to the ends of its line.
    bool moveAlongLines(const KeyEvent& event);

    WeakRef<TextViewDelegate> textViewDelegate_;
    TextEditor editor_;
    gfx::Font font_ = gfx::Font::fontWithName("Helvetica", 12);
    gfx::Color textColor_ = gfx::Color::blackColor();
    gfx::TextAlignment textAlignment_ = gfx::TextAlignment::Left;
    bool selecting_ = false;
};

} // namespace ui
