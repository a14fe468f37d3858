#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TextEditing.h"
#include "Platform/UI/WeakRef.h"

#include <string>

namespace ui {

class TextField;

// What a text field asks and tells while it is edited; every call is optional.
class TextFieldDelegate : public Referable {
public:
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual bool textFieldShouldEndEditing(TextField*) { return true; }
    virtual void textFieldDidEndEditing(TextField*) {}
    // Every change of the text asks first, with its range in characters; a
    // refused change leaves the text and the caret as they were.
    virtual bool shouldChangeCharactersInRange(TextField*, TextRange, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField*) { return true; }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

inline constexpr const char* TextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// One line of editable text. A tap makes it the first responder and puts the
// caret where it fell; a drag selects. The keys move the caret and select
// (with Shift), Ctrl+A/C/X/V select all, copy, cut and paste through the
// general pasteboard, and an input method's unfinished text shows at the caret.
class TextField : public Control {
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class ReturnKeyType { Default, Go, Next, Search, Done };
    enum class KeyboardType { Default, NumberPad, DecimalPad, Email, URL };

    explicit TextField(gfx::Rect frame = {});

    const std::string& text() const { return editor_.text(); }
    // Sets the text without asking the delegate; the caret goes to its end.
    void setText(const std::string& text);

    // Appearance; each setter repaints the field.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(gfx::TextAlignment alignment);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle style);
    const gfx::Image& background() const { return background_; }
    void setBackground(const gfx::Image& image);
    // Shown as bullets; nothing can be copied or cut out of it.
    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure);
    ViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(ViewMode mode);

    bool clearsOnBeginEditing = false;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    KeyboardType keyboardType = KeyboardType::Default;
    bool autocorrection = true;
    bool autocapitalization = true;
    WeakRef<TextFieldDelegate> delegate;

    bool isEditing() const { return editing_; }
    // The selection in characters (the caret when empty).
    TextRange selectedRange() const { return editor_.selectedRange(); }
    void setSelectedRange(TextRange range) { editor_.setSelectedRange(range); }
    // The input method's unfinished text at the caret ("" when none).
    const std::string& markedText() const { return editor_.markedText(); }
    // Whether the blinking caret is lit now.
    bool isCaretShown() const { return editing_ && editor_.isCaretShown(); }
    // The text as drawn (bullets for secure entry).
    std::string displayText() const;
    // Where the text, the placeholder and the clear button lie.
    gfx::Rect textRect() const;
    gfx::Rect clearButtonRect() const;
    bool isClearButtonShown() const;
    // The caret's place before the character, and the character position nearest a point, in bounds coordinates.
    gfx::Rect caretRect(std::size_t characterIndex) const;
    std::size_t characterIndexAtPoint(gfx::Point p) const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override;
    void setMarkedText(const std::string& text, std::size_t caret) override;
    gfx::Rect textInputRect() const override;
    bool keyDown(const KeyEvent& event) override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text().empty() ? placeholder_ : text(); }

private:
    // The shown line laid out, and where its top left lies in bounds coordinates.
    struct Line {
        gfx::TextLayout layout;
        gfx::Point origin;
    };
    Line layOutLine() const;
    void textDidChange();
    void keepCaretInView();
    void placeCaret(const Touch& touch, bool extend);

    TextEditor editor_;
    std::string placeholder_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(12);
    gfx::Color textColor_ = gfx::Color::blackColor();
    gfx::TextAlignment textAlignment_ = gfx::TextAlignment::Left;
    BorderStyle borderStyle_ = BorderStyle::None;
    gfx::Image background_;
    bool secureTextEntry_ = false;
    ViewMode clearButtonMode_ = ViewMode::Never;
    bool editing_ = false;
    // How far the line is shifted left so that the caret stays in sight.
    double scrollOffset_ = 0;
    bool selecting_ = false;
};

} // namespace ui
