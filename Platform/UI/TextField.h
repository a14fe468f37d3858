#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TextEditing.h"

#include <string>

namespace ui {

class TextField;

// What a text field asks and tells while it is edited; every call is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual bool textFieldShouldEndEditing(TextField*) { return true; }
    virtual void textFieldDidEndEditing(TextField*) {}
    virtual bool shouldChangeCharactersInRange(TextField*, TextRange, const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField*) { return true; }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

inline constexpr const char* TextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// One line of editable text. A tap makes it the first responder; typed text
// goes in at the end.
class TextField : public Control {
public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class ReturnKeyType { Default, Go, Next, Search, Done };
    enum class KeyboardType { Default, NumberPad, DecimalPad, Email, URL };

    explicit TextField(gfx::Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }
    std::string placeholder;
    gfx::Font font() const { return font_; }
    void setFont(const gfx::Font& font) { font_ = font; }
    gfx::Color textColor = gfx::Color::blackColor();
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Left;
    BorderStyle borderStyle = BorderStyle::None;
    gfx::Image background;
    bool secureTextEntry = false;
    ViewMode clearButtonMode = ViewMode::Never;
    bool clearsOnBeginEditing = false;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    KeyboardType keyboardType = KeyboardType::Default;
    bool autocorrection = true;
    bool autocapitalization = true;
    TextFieldDelegate* delegate = nullptr; // not owned

    bool isEditing() const { return editing_; }
    // The text as drawn (bullets for secure entry).
    std::string displayText() const;
    // Where the text, the placeholder and the clear button lie.
    gfx::Rect textRect() const;
    gfx::Rect clearButtonRect() const;
    bool isClearButtonShown() const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void keyReturn() override;

    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text_.empty() ? placeholder : text_; }

private:
    void replace(TextRange range, const std::string& replacement);

    std::string text_;
    gfx::Font font_ = gfx::Font::systemFontOfSize(12);
    bool editing_ = false;
};

} // namespace ui
