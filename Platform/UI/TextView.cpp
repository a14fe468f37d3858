/*
 * Runs a scrolling, word-wrapped editor on top of a TextEditor. Caret queries, hit tests and
 * painting each lay the text out anew through layOut and place it kTextInset in from the content's
 * top left, so they agree on where characters are. Caret moves reported by the editor first update
 * the content size and then scroll the caret into sight. Being first responder is the editing
 * state, and the pan gesture is off for as long as it lasts.
 */
#include "Platform/UI/TextView.h"

#include "Platform/UI/DrawingHelpers.h"
#include "Platform/UI/GestureRecognizer.h"

#include <utility>

namespace ui {

namespace {} // namespace

TextView::TextView(gfx::Rect frame) : ScrollView(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    editor_.shouldChange = [this](TextRange range, const std::string& replacement) {
        // The delegate is looked up at each call, so one set later takes effect without rewiring
        // the editor.
        return !textViewDelegate_ || textViewDelegate_->shouldChangeTextInRange(this, range, replacement);
    };
    editor_.didChange = [this] {
        if (textViewDelegate_) textViewDelegate_->textViewDidChange(this);
    };
    editor_.caretDidMove = [this] { caretDidMove(); };
    editor_.needsDisplay = [this] { setNeedsDisplay(); };
}

gfx::TextStyle TextView::style() const {
    gfx::TextStyle s;
    s.font = font_;
    s.color = textColor_;
    s.alignment = textAlignment_;
    s.lineBreakMode = gfx::LineBreakMode::WordWrap;
    return s;
}

void TextView::setText(const std::string& text) { editor_.setText(text); }

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    // A new font changes line heights and wrapping, and with them the height that can be scrolled.
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

gfx::TextLayout TextView::layOut() const {
    // The inset is taken off both sides, so bounds 200 wide wrap at 184. A height of 0 sets no
    // limit, which lets updateContentSize read the full height from the result.
    return gfx::TextLayout(editor_.shownText(editor_.text()), style(), {bounds().width() - 2 * kTextInset, 0});
}

gfx::Rect TextView::caretRect(std::size_t characterIndex) const {
    std::size_t index = characterIndex == editor_.caret() ? editor_.shownCaret() : editor_.shownIndex(characterIndex);
    return caretRectInLayout(layOut(), {kTextInset, kTextInset}, index, font_.lineHeight());
}

std::size_t TextView::characterIndexAtPoint(gfx::Point p) const {
    return editor_.textIndex(layOut().characterIndexAtPoint({p.x - kTextInset, p.y - kTextInset}));
}

void TextView::updateContentSize() {
    // Empty text counts as height 0, so the content is then just the two insets, 16 high.
    gfx::Size s = editor_.text().empty() && editor_.markedText().empty() ? gfx::Size{} : layOut().size();
    // The content is as wide as the bounds, so there is nothing to scroll sideways.
    setContentSize({bounds().width(), s.height + 2 * kTextInset});
}

void TextView::caretDidMove() {
    // The size comes first: a caret on a newly added last line lies beyond the old content height,
    // where scrolling might not reach.
    updateContentSize();
    // Without focus the view keeps its scroll position, so setText on an idle view does not make
    // it jump.
    if (isFirstResponder()) scrollRectToVisible(caretRect(editor_.caret()), false);
}

void TextView::layoutSubviews() { updateContentSize(); }

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (textViewDelegate_ && !textViewDelegate_->textViewShouldBeginEditing(this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // While editing, a drag selects text; the wheel still scrolls.
    panGestureRecognizer()->setEnabled(false);
    editor_.startBlinking();
    if (textViewDelegate_) textViewDelegate_->textViewDidBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // Focus is given up before the marked text is dropped, so a caret move caused by that resizes
    // the content but does not scroll.
    View::resignFirstResponder();
    panGestureRecognizer()->setEnabled(true);
    selecting_ = false;
    if (!editor_.markedText().empty()) editor_.setMarkedText("", 0);
    editor_.stopBlinking();
    if (textViewDelegate_) textViewDelegate_->textViewDidEndEditing(this);
    return true;
}

void TextView::insertText(const std::string& text) { editor_.insertText(text); }

void TextView::deleteBackward() { editor_.deleteBackward(); }

void TextView::setMarkedText(const std::string& text, std::size_t caret) { editor_.setMarkedText(text, caret); }

// Finds the target by probing a point in the layout, so it follows lines as wrapped, not line
// breaks in the text. Returns false for keys other than these four.
bool TextView::moveAlongLines(const KeyEvent& e) {
    using Key = KeyEvent::Key;
    gfx::Rect c = caretRect(editor_.caret());
    double width = bounds().width();
    std::size_t to;
    switch (e.key) {
    case Key::Up:
        // On the first line Up goes to the start of the text; the extra 1 absorbs rounding.
        if (c.minY() <= kTextInset + 1) to = 0;
        else to = characterIndexAtPoint({c.x(), c.minY() - c.height() / 2});
        break;
    case Key::Down:
        // Relies on a current content size. Two lines of 14 make it 44, so a caret ending at 36
        // passes the limit of 35 and Down goes to the end of the text.
        if (c.maxY() >= contentSize().height - kTextInset - 1) to = editor_.length();
        else to = characterIndexAtPoint({c.x(), c.maxY() + c.height() / 2});
        break;
    // Home and End probe the view's outer edges at the caret's height, outside the inset text, so
    // the nearest position is an end of that line.
    case Key::Home: to = characterIndexAtPoint({0, c.midY()}); break;
    case Key::End: to = characterIndexAtPoint({width, c.midY()}); break;
    default: return false;
    }
    editor_.moveCaretTo(to, e.shift());
    return true;
}

bool TextView::keyDown(const KeyEvent& event) {
    if (!isFirstResponder()) return false;
    // With marked text present, all keys go to the editor, so arrows and Return do not move or
    // break lines in mid-composition.
    if (editor_.markedText().empty()) {
        switch (event.key) {
        case KeyEvent::Key::Return: keyReturn(); return true;
        case KeyEvent::Key::Backspace:
            if (event.control() || editor_.selectedRange().length > 0) break;
            deleteBackward();
            return true;
        case KeyEvent::Key::Up:
        case KeyEvent::Key::Down: return moveAlongLines(event);
        case KeyEvent::Key::Home:
        case KeyEvent::Key::End:
            // With Ctrl these keys mean the whole text and are left to the editor.
            if (!event.control()) return moveAlongLines(event);
            break;
        default: break;
        }
    }
    return editor_.handleKey(event);
}

void TextView::touchesBegan(const Touch& touch) {
    selecting_ = isFirstResponder();
    // The press sets the fixed end of the selection; touchesMoved then extends from it.
    if (selecting_) editor_.moveCaretTo(characterIndexAtPoint(touch.locationInView(this)), false);
}

void TextView::touchesMoved(const Touch& touch) {
    if (selecting_) editor_.moveCaretTo(characterIndexAtPoint(touch.locationInView(this)), true);
}

void TextView::touchesEnded(const Touch& touch) {
    bool wasSelecting = std::exchange(selecting_, false);
    gfx::Point p = touch.locationInView(this);
    // A release that ends a selection must not move the caret again, since that would collapse
    // what was selected.
    if (wasSelecting || !editable || !bounds().contains(p)) return;
    if (becomeFirstResponder()) editor_.moveCaretTo(characterIndexAtPoint(p), false);
}

void TextView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    drawEditedText(context, layOut(), {kTextInset, kTextInset}, editor_, isFirstResponder(), textColor_,
                   font_.lineHeight());
}

} // namespace ui
