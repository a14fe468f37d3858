/*
 * Provides UTF-8 helpers, the editing state behind text inputs, and the drawing of edited text.
 * Positions are counted in code points and turned into byte offsets only where the string is cut
 * or joined, which relies on the stored text being valid UTF-8. User edits end in replace, which
 * asks shouldChange, rewrites the text and reports through changed; setText skips the question.
 * Marked text is kept outside the text and merged only for display, so layouts use shown positions
 * while editing uses text positions.
 */
#include "Platform/UI/TextEditing.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/Pasteboard.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {
// Continuation bytes have the bit pattern 10xxxxxx, so the top two bits alone identify them.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Letters, digits and every non-ASCII character (so a run of Chinese is one word).
bool isWordCharacter(const std::string& c) {
    // The unsigned cast matters because std::isalnum is undefined for negative values, which a
    // plain char can hold.
    unsigned char first = static_cast<unsigned char>(c[0]);
    return first >= 0x80 || std::isalnum(first) || first == '_';
}

constexpr double kBlinkInterval = 0.5;
constexpr double kCaretWidth = 2;
const gfx::Color kCaretColor = gfx::Color::rgb255(66, 107, 242);
const gfx::Color kSelectionColor = gfx::Color::rgb255(181, 213, 255);
// The length of the well-formed sequence at the start of the bytes, 0 when there is none.
std::size_t sequenceLength(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead == 0xE0) n = 3, low = 0xA0;
    else if (lead == 0xED) n = 3, high = 0x9F; // no surrogates
    else if (lead >= 0xE1 && lead <= 0xEF) n = 3;
    else if (lead == 0xF0) n = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) n = 4;
    else if (lead == 0xF4) n = 4, high = 0x8F; // nothing past U+10FFFF
    else return 0;
    // The size test must come first, as it keeps b(1) and the loop below from reading past the end
    // of a cut sequence.
    if (s.size() < n || b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (!isContinuation(b(i))) return 0;
    }
    return n;
}

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

} // namespace

bool isValidUTF8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text.substr(i));
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string validUTF8(std::string_view text) {
    if (isValidUTF8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = sequenceLength(text.substr(i));
        if (n == 0) {
            out += kReplacementCharacter;
            // Only one byte is skipped, so decoding picks up again at the next possible lead. E2
            // 82 41 becomes two replacement characters followed by the letter A.
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::size_t byteOffsetOfCharacter(const std::string& text, std::size_t index) {
    std::size_t i = 0, seen = 0;
    while (i < text.size() && seen < index) {
        // The first byte is stepped over whatever it is, so the loop always advances. In "aé",
        // bytes 61 C3 A9, character 1 starts at byte 1 and index 2 gives 3, the end.
        ++i;
        while (i < text.size() && isContinuation((unsigned char)text[i])) ++i;
        ++seen;
    }
    return i;
}

// Counts the bytes that start a character. This matches the size of splitCharacters only for valid
// text, because a stray continuation byte at the start is not counted here but becomes an element
// there.
std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if (!isContinuation(c)) ++n;
    }
    return n;
}

std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && isContinuation((unsigned char)text[i + n])) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Both offsets are found in the original text before anything is cut. A range reaching past the
// end stops at the end.
std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement) {
    std::size_t from = byteOffsetOfCharacter(text, range.location);
    std::size_t to = byteOffsetOfCharacter(text, range.end());
    return text.substr(0, from) + replacement + text.substr(to);
}

std::string substringOfCharacters(const std::string& text, TextRange range) {
    std::size_t from = byteOffsetOfCharacter(text, range.location);
    return text.substr(from, byteOffsetOfCharacter(text, range.end()) - from);
}

// The timer's callback captures this, so it must be cancelled before the editor goes away.
TextEditor::~TextEditor() { stopBlinking(); }

// Common end of every change to text, selection or marked text; call it once the state is
// consistent, because the callbacks may read it. didChange runs only for edits to the text.
void TextEditor::changed(bool textChanged) {
    restartBlink();
    if (textChanged && didChange) didChange();
    if (caretDidMove) caretDidMove();
    if (needsDisplay) needsDisplay();
}

// Drops the selection and any composition along with the old text. It passes false to changed, so
// didChange is not called for text set by the program.
void TextEditor::setText(const std::string& text) {
    text_ = validUTF8(text);
    length_ = characterCount(text_);
    caret_ = anchor_ = length_;
    marked_.clear();
    markedCaret_ = 0;
    changed(false);
}

TextRange TextEditor::selectedRange() const {
    // The caret may lie before the anchor: anchor 5 and caret 2 give location 2, length 3.
    std::size_t from = std::min(caret_, anchor_);
    return {from, std::max(caret_, anchor_) - from};
}

void TextEditor::setSelectedRange(TextRange range) {
    anchor_ = std::min(range.location, length_);
    caret_ = std::min(range.end(), length_);
    changed(false);
}

void TextEditor::moveCaretTo(std::size_t index, bool extend) {
    caret_ = std::min(index, length_);
    // Without extend the anchor follows the caret, which leaves an empty selection.
    if (!extend) anchor_ = caret_;
    changed(false);
}

bool TextEditor::replace(TextRange range, const std::string& given) {
    // The delegate, the text and the caret all count the same characters.
    const std::string replacement = validUTF8(given);
    // The location is clamped first so that the subtraction on the next line cannot wrap below
    // zero. In a text of 5 characters, location 3 with length 10 becomes location 3 with length 2.
    range.location = std::min(range.location, length_);
    range.length = std::min(range.length, length_ - range.location);
    if (shouldChange && !shouldChange(range, replacement)) return false;
    text_ = replacingCharacters(text_, range, replacement);
    length_ = characterCount(text_);
    caret_ = anchor_ = std::min(range.location + characterCount(replacement), length_);
    changed(true);
    return true;
}

bool TextEditor::insertText(const std::string& text) {
    // The composition ends before the new text is proposed, and stays ended if the proposal is
    // refused. Empty text therefore only cancels the composition, leaves the selection alone and
    // returns false.
    if (!marked_.empty()) {
        marked_.clear();
        markedCaret_ = 0;
        changed(false);
    }
    if (text.empty()) return false;
    return replaceSelection(text);
}

bool TextEditor::deleteBackward(bool byWord) {
    TextRange r = selectedRange();
    if (r.length == 0) {
        if (caret_ == 0) return false;
        // With nothing selected, the range to delete is built back from the caret. In "ab cd" with
        // the caret at 5, byWord gives location 3, length 2.
        std::size_t from = byWord ? previousWordBoundary(caret_) : caret_ - 1;
        r = {from, caret_ - from};
    }
    return replace(r, "");
}

bool TextEditor::deleteForward(bool byWord) {
    TextRange r = selectedRange();
    if (r.length == 0) {
        if (caret_ >= length_) return false;
        std::size_t to = byWord ? nextWordBoundary(caret_) : caret_ + 1;
        r = {caret_, to - caret_};
    }
    return replace(r, "");
}

void TextEditor::copy() const {
    if (secure || selectedRange().length == 0) return;
    Pasteboard::generalPasteboard().setString(selectedText());
}

bool TextEditor::cut() {
    if (secure || selectedRange().length == 0) return false;
    // The text is taken first because the replacement removes it, and reaches the pasteboard only
    // once the change is accepted. A refused cut leaves the pasteboard as it was.
    std::string taken = selectedText();
    if (!replaceSelection("")) return false;
    Pasteboard::generalPasteboard().setString(taken);
    return true;
}

bool TextEditor::paste() {
    std::string text = Pasteboard::generalPasteboard().string();
    if (singleLine) {
        // "\r\n" becomes one space, as does each lone break.
        std::string flat;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            flat += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
        }
        text = flat;
    }
    // An empty pasteboard must stop here, or replacing with nothing would delete the selection.
    if (text.empty()) return false;
    return replaceSelection(text);
}

void TextEditor::setMarkedText(const std::string& text, std::size_t caret) {
    marked_ = validUTF8(text);
    markedCaret_ = std::min(caret, characterCount(marked_));
    changed(false);
}

std::string TextEditor::shownText(const std::string& text) const {
    if (marked_.empty()) return text;
    std::string shown = text;
    shown.insert(byteOffsetOfCharacter(shown, caret_), marked_);
    return shown;
}

// Positions after the caret move right by the length of the marked text. With the caret at 2 and
// two marked characters, 2 stays 2 and 3 becomes 5.
std::size_t TextEditor::shownIndex(std::size_t index) const {
    return index <= caret_ ? index : index + characterCount(marked_);
}

// Reverse of shownIndex. Positions inside the marked text have no counterpart in the text and fall
// back to the caret: with the caret at 2 and two marked characters, 3 and 4 give 2, and 5 gives 3.
std::size_t TextEditor::textIndex(std::size_t shown) const {
    std::size_t marked = characterCount(marked_);
    if (shown <= caret_) return shown;
    return shown <= caret_ + marked ? caret_ : shown - marked;
}

// Skips separators first, then the word before them, and so lands on a word's start. In "one two"
// followed by two spaces, going back from 9 gives 4.
std::size_t TextEditor::previousWordBoundary(std::size_t from) const {
    auto chars = splitCharacters(text_);
    std::size_t i = std::min(from, chars.size());
    while (i > 0 && !isWordCharacter(chars[i - 1])) --i;
    while (i > 0 && isWordCharacter(chars[i - 1])) --i;
    return i;
}

// Mirror of previousWordBoundary that lands after a word's end: from 3 in "one two" it gives 7.
std::size_t TextEditor::nextWordBoundary(std::size_t from) const {
    auto chars = splitCharacters(text_);
    std::size_t i = std::min(from, chars.size());
    while (i < chars.size() && !isWordCharacter(chars[i])) ++i;
    while (i < chars.size() && isWordCharacter(chars[i])) ++i;
    return i;
}

bool TextEditor::handleKey(const KeyEvent& e) {
    using Key = KeyEvent::Key;
    // Return, Tab, Escape and Other are let through even during composition and end in the default
    // case, so the caller gets false for them.
    bool editingKey = e.key != Key::Return && e.key != Key::Tab && e.key != Key::Escape && e.key != Key::Other;
    // While the input method composes, its keys are its own.
    if (!marked_.empty() && editingKey) return true;
    TextRange sel = selectedRange();
    bool extend = e.shift();
    switch (e.key) {
    // The key counts as taken even when nothing was deleted, at the start of the text or after a
    // refusal.
    case Key::Backspace: deleteBackward(e.control()); return true;
    case Key::Delete: deleteForward(e.control()); return true;
    case Key::Left:
        // With a selection, a plain arrow only collapses it to the side the arrow points to; the
        // caret does not move a further step.
        if (sel.length > 0 && !extend) moveCaretTo(sel.location, false);
        else moveCaretTo(e.control() ? previousWordBoundary(caret_) : (caret_ > 0 ? caret_ - 1 : 0), extend);
        return true;
    case Key::Right:
        if (sel.length > 0 && !extend) moveCaretTo(sel.end(), false);
        else moveCaretTo(e.control() ? nextWordBoundary(caret_) : caret_ + 1, extend);
        return true;
    case Key::Up:
    case Key::Home:
    // Up and Page Up go to the start of the whole text here, so an owner that moves between lines
    // must handle them before calling.
    case Key::PageUp: moveCaretTo(0, extend); return true;
    case Key::Down:
    case Key::End:
    case Key::PageDown: moveCaretTo(length_, extend); return true;
    case Key::Character:
        // Plain characters are declined here and enter through insertText. Ctrl with Alt is
        // declined too, since some systems report AltGr that way and it types characters.
        if (!e.control() || e.alt()) return false;
        if (e.character == "a") selectAll();
        else if (e.character == "c") copy();
        else if (e.character == "x") cut();
        else if (e.character == "v") paste();
        else return false;
        return true;
    default: return false;
    }
}

void TextEditor::startBlinking() {
    // A zero timer id means not blinking, so a second call leaves the running timer alone.
    if (blinkTimer_) return;
    caretOn_ = true;
    blinkTimer_ = fnd::RunLoop::main().scheduleRepeating(
        kBlinkInterval,
        [this] {
            caretOn_ = !caretOn_;
            if (needsDisplay) needsDisplay();
        },
        this);
    if (needsDisplay) needsDisplay();
}

void TextEditor::stopBlinking() {
    if (!blinkTimer_) return;
    fnd::RunLoop::main().cancel(blinkTimer_);
    blinkTimer_ = 0;
    if (needsDisplay) needsDisplay();
}

void TextEditor::restartBlink() {
    // The caret stays lit for a whole interval after each change.
    if (!blinkTimer_) return;
    fnd::RunLoop::main().cancel(blinkTimer_);
    // The id must be zero here, or startBlinking would return at once and the caret would stay
    // without a timer.
    blinkTimer_ = 0;
    startBlinking();
}

gfx::Rect caretRectInLayout(const gfx::TextLayout& layout, gfx::Point origin, std::size_t shownIndex,
                            double lineHeight) {
    gfx::Rect c = layout.caretRect(shownIndex);
    // The height is at least lineHeight, even where the layout reports a shorter caret.
    return {origin.x + c.x(), origin.y + c.y(), kCaretWidth, std::max(c.height(), lineHeight)};
}

void drawEditedText(gfx::DrawingContext& context, const gfx::TextLayout& layout, gfx::Point origin,
                    const TextEditor& editor, bool editing, gfx::Color textColor, double lineHeight) {
    // The layout must be made from the editor's shown text, which is why selection positions go
    // through shownIndex. The selection is painted before the text so that it lies behind the
    // letters.
    TextRange selection = editor.selectedRange();
    if (editing && selection.length > 0) {
        for (gfx::Rect s :
             layout.rangeRects(editor.shownIndex(selection.location), editor.shownIndex(selection.end()))) {
            draw::fillRect(context, s.offsetBy(origin.x, origin.y), kSelectionColor);
        }
    }
    context.drawText(layout, origin);
    if (std::size_t marked = characterCount(editor.markedText())) {
        // The input method's text is underlined until it is committed.
        for (gfx::Rect s : layout.rangeRects(editor.caret(), editor.caret() + marked)) {
            s = s.offsetBy(origin.x, origin.y);
            draw::fillRect(context, {s.x(), s.maxY() - 1, s.width(), 1}, textColor);
        }
    }
    // A selection replaces the caret, so the caret is drawn only when nothing is selected.
    if (editing && editor.isCaretShown() && selection.length == 0) {
        draw::fillRect(context, caretRectInLayout(layout, origin, editor.shownCaret(), lineHeight), kCaretColor);
    }
}

} // namespace ui
