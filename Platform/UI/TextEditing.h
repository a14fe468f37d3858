#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/KeyEvent.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class DrawingContext;
}

namespace ui {

// A span of a text in characters (code points), as editing delegates see it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The text as valid UTF-8: every byte that does not belong to a well-formed
// sequence (a stray continuation byte, a cut or overlong sequence, a surrogate,
// a code point past U+10FFFF) becomes U+FFFD. Every text that enters an editor
// passes through it, so characters and bytes always agree.
std::string validUTF8(std::string_view text);
bool isValidUTF8(std::string_view text);

// Characters (code points) in a UTF-8 text.
std::size_t characterCount(const std::string& text);
// The text's characters, each as its UTF-8 bytes.
std::vector<std::string> splitCharacters(const std::string& text);
// The byte where a character starts (the end for indexes past it).
std::size_t byteOffsetOfCharacter(const std::string& text, std::size_t index);
// The text with the characters of the range replaced.
std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement);
// The characters of the range.
std::string substringOfCharacters(const std::string& text, TextRange range);

// The editing state a text field or text view keeps: the text, the selection
// (an anchor that stays where it began and a caret that moves), an input
// method's unfinished ("marked") text, and the caret's blinking. Every change
// of the text is proposed to shouldChange first, with its range in characters;
// a refused change leaves text and selection as they were.
class TextEditor {
public:
    TextEditor() = default;
    ~TextEditor();
    TextEditor(const TextEditor&) = delete;
    TextEditor& operator=(const TextEditor&) = delete;

    // Asked before every change of the text; empty means every change may happen.
    std::function<bool(TextRange, const std::string&)> shouldChange;
    // Told after the text changed.
    std::function<void()> didChange;
    // Told when the text, the selection or the marked text changed, before needsDisplay.
    std::function<void()> caretDidMove;
    // Told when what is drawn changed (any of the above, or the caret's blink).
    std::function<void()> needsDisplay;
    // One line: pasted line breaks become spaces.
    bool singleLine = false;
    // A password: nothing is copied or cut out of it.
    bool secure = false;

    const std::string& text() const { return text_; }
    // Sets the text without asking; the caret goes to its end.
    void setText(const std::string& text);
    std::size_t length() const { return length_; }

    TextRange selectedRange() const;
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    // Clamped to the text; the caret ends up at the range's end.
    void setSelectedRange(TextRange range);
    // Moves the caret; with extend the anchor stays, so the selection grows or shrinks.
    void moveCaretTo(std::size_t index, bool extend);
    std::string selectedText() const { return substringOfCharacters(text_, selectedRange()); }

    // Proposed changes; true when they happened.
    bool replace(TextRange range, const std::string& replacement);
    bool replaceSelection(const std::string& replacement) { return replace(selectedRange(), replacement); }
    // Text from the keyboard or the input method, in place of the selection (and of the marked text).
    bool insertText(const std::string& text);
    // The selection, or else the character (with byWord the word) before or after the caret.
    bool deleteBackward(bool byWord = false);
    bool deleteForward(bool byWord = false);
    void selectAll() { setSelectedRange({0, length_}); }
    void copy() const;
    bool cut();
    bool paste();

    // The input method's unfinished text, shown at the caret but not yet part
    // of the text; its own caret counts characters within it.
    const std::string& markedText() const { return marked_; }
    std::size_t markedCaret() const { return markedCaret_; }
    void setMarkedText(const std::string& text, std::size_t caret);

    // What is shown holds the marked text at the caret: the text (or the
    // bullets standing for it) with it put in, and positions mapped between the two.
    std::string shownText(const std::string& text) const;
    std::size_t shownIndex(std::size_t textIndex) const;
    std::size_t textIndex(std::size_t shownIndex) const;
    // Where the caret is drawn, within the marked text while there is some.
    std::size_t shownCaret() const { return shownIndex(caret_) + markedCaret_; }

    // Word boundaries around a character index.
    std::size_t previousWordBoundary(std::size_t from) const;
    std::size_t nextWordBoundary(std::size_t from) const;

    // The keys every editor answers alike: deleting, moving along the text,
    // Home and End, selecting with Shift, Ctrl+A/C/X/V. Moving between lines
    // and Return, Tab and Escape are left to the owner. True when taken.
    bool handleKey(const KeyEvent& event);

    // The caret blinks on the main run loop while editing; any change shows it again.
    void startBlinking();
    void stopBlinking();
    bool isBlinking() const { return blinkTimer_ != 0; }
    bool isCaretShown() const { return blinkTimer_ != 0 && caretOn_; }

private:
    void changed(bool textChanged);
    void restartBlink();

    std::string text_;
    std::size_t length_ = 0;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::string marked_;
    std::size_t markedCaret_ = 0;
    fnd::TimerId blinkTimer_ = 0;
    bool caretOn_ = true;
};

// The caret's rect before a character of a laid-out text drawn at the origin.
gfx::Rect caretRectInLayout(const gfx::TextLayout& layout, gfx::Point origin, std::size_t shownIndex,
                            double lineHeight);
// Draws a layout of the editor's shown text at the origin: the selection
// behind it while editing, the marked text underlined, the caret while lit.
void drawEditedText(gfx::DrawingContext& context, const gfx::TextLayout& layout, gfx::Point origin,
                    const TextEditor& editor, bool editing, gfx::Color textColor, double lineHeight);

} // namespace ui
