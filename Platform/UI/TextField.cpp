/*
 * Runs a single-line editable field on top of a TextEditor, which holds the text, the caret and
 * any marked text. The constructor wires the editor's callbacks to the field, so edits raise
 * events and notifications, and caret moves rescroll the line. Painting, hit testing and caret
 * geometry all use layOutLine and the shared scrollOffset_, so a point maps to the character seen
 * there. The responder methods set and clear editing_, which gates key handling, drag selection
 * and scrolling.
 */
#include "Platform/UI/TextField.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/DrawingHelpers.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {
constexpr double kClearButtonSize = 19;
constexpr double kCaretWidth = 2;
} // namespace

// The callbacks capture this; they live in editor_, a member, so they go away with the field.
TextField::TextField(gfx::Rect frame) : Control(frame) {
    editor_.singleLine = true;
    // Without a delegate each change is accepted.
    editor_.shouldChange = [this](TextRange range, const std::string& replacement) {
        return !delegate || delegate->shouldChangeCharactersInRange(this, range, replacement);
    };
    editor_.didChange = [this] { textDidChange(); };
    editor_.caretDidMove = [this] { keepCaretInView(); };
    editor_.needsDisplay = [this] { setNeedsDisplay(); };
}

void TextField::setText(const std::string& text) { editor_.setText(text); }

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font) {
    font_ = font;
    // A new font changes the line's width, so the old scroll offset may no longer fit the caret.
    keepCaretInView();
    setNeedsDisplay();
}

void TextField::setTextColor(const gfx::Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment) {
    textAlignment_ = alignment;
    keepCaretInView();
    setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
}

void TextField::setBackground(const gfx::Image& image) {
    background_ = image;
    setNeedsDisplay();
}

// The flag is kept twice and both copies must change together: displayText reads the field's, the
// editor only sees its own.
void TextField::setSecureTextEntry(bool secure) {
    secureTextEntry_ = secure;
    editor_.secure = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsDisplay();
}

std::string TextField::displayText() const {
    if (!secureTextEntry_) return text();
    std::string dots;
    // One bullet stands for each position that length() counts, so a length of 3 gives three
    // bullets and caret positions still line up with what is shown.
    for (size_t i = 0, n = editor_.length(); i < n; ++i) dots += "\u2022";
    return dots;
}

// Empty text hides the button in every mode, ViewMode::Always included.
bool TextField::isClearButtonShown() const {
    if (text().empty()) return false;
    switch (clearButtonMode_) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return editing_;
    case ViewMode::UnlessEditing: return !editing_;
    case ViewMode::Always: return true;
    }
    return false;
}

gfx::Rect TextField::clearButtonRect() const {
    gfx::Rect b = bounds();
    // With bounds 200 wide starting at 0, the button begins at 200 - 19 - 6 = 175, leaving 6 free
    // at the right edge.
    return {b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

gfx::Rect TextField::textRect() const {
    gfx::Rect b = bounds();
    double inset = borderStyle_ == BorderStyle::None ? 0 : 7;
    // The button's space replaces the right inset instead of adding to it. A bordered field 200
    // wide gets 200 - 7 - 31 = 162 for text, ending at 169, which is 6 short of the button at 175.
    double right = isClearButtonShown() ? kClearButtonSize + 12 : inset;
    // A field narrower than its insets gets width 0, not a negative one.
    return {b.x() + inset, b.y(), std::max(0.0, b.width() - inset - right), b.height()};
}

TextField::Line TextField::layOutLine() const {
    std::string shown = editor_.shownText(displayText());
    gfx::TextStyle style;
    style.font = font_;
    style.color = textColor_;
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    // Laid out unbounded: the field places and scrolls the line itself.
    gfx::TextLayout layout(shown, style, {});
    gfx::Rect r = textRect();
    double width = layout.size().width, x = r.x();
    if (width < r.width() && textAlignment_ == gfx::TextAlignment::Center) x += (r.width() - width) / 2;
    if (width < r.width() && textAlignment_ == gfx::TextAlignment::Right) x += r.width() - width - kCaretWidth;
    double lineHeight = font_.lineHeight();
    // The layout is moved from here, so its width has to be read before this line.
    return {std::move(layout), {x - scrollOffset_, r.midY() - lineHeight / 2}};
}

gfx::Rect TextField::caretRect(std::size_t characterIndex) const {
    Line line = layOutLine();
    // The editor's own caret uses shownCaret; other positions are converted from the stored text
    // to the shown text, which may also contain marked text.
    std::size_t index = characterIndex == editor_.caret() ? editor_.shownCaret() : editor_.shownIndex(characterIndex);
    return caretRectInLayout(line.layout, line.origin, index, font_.lineHeight());
}

std::size_t TextField::characterIndexAtPoint(gfx::Point p) const {
    Line line = layOutLine();
    // The height is fixed at the middle of the line, so a point above or below the text still
    // picks a character by its x. The result is converted back from shown to stored positions.
    return editor_.textIndex(line.layout.characterIndexAtPoint({p.x - line.origin.x, font_.lineHeight() / 2}));
}

void TextField::keepCaretInView() {
    // A field that is not being edited shows its text from the start.
    if (!editing_) {
        scrollOffset_ = 0;
        return;
    }
    gfx::Rect r = textRect();
    double saved = scrollOffset_;
    // Measuring with offset 0 gives the caret's place along the unscrolled line. If the line fits,
    // the offset stays 0.
    scrollOffset_ = 0;
    Line line = layOutLine();
    double width = line.layout.size().width;
    if (width + kCaretWidth <= r.width()) return;
    double caretX = line.origin.x - r.x() + line.layout.caretRect(editor_.shownCaret()).x();
    // Scroll only as far as needed, so the line does not jump while the caret stays in sight.
    double offset = std::clamp(saved, caretX + kCaretWidth - r.width(), caretX);
    // This stops the line from leaving a gap at the right after text is deleted: at width 120 in
    // an area of 100 the offset is at most 22. The early return above keeps that limit positive.
    scrollOffset_ = std::clamp(offset, 0.0, width + kCaretWidth - r.width());
}

bool TextField::becomeFirstResponder() {
    if (editing_ && isFirstResponder()) return true;
    if (delegate && !delegate->textFieldShouldBeginEditing(this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // The handlers called below may release the field, so this reference keeps it alive until the
    // method returns. It requires the field to be owned by a shared_ptr.
    auto keep = shared_from_this();
    // Set before the caret is brought into view, because keepCaretInView resets the offset to 0
    // while editing_ is false.
    editing_ = true;
    if (clearsOnBeginEditing) editor_.setText("");
    editor_.startBlinking();
    keepCaretInView();
    if (delegate) delegate->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(Event::EditingDidBegin);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A refusal leaves the field first responder with its editing state untouched.
    if (delegate && !delegate->textFieldShouldEndEditing(this)) return false;
    auto keep = shared_from_this();
    View::resignFirstResponder();
    // Cleared before the marked text is dropped, so a caret move caused by that finds the field
    // not editing and leaves the offset at 0.
    editing_ = false;
    selecting_ = false;
    scrollOffset_ = 0;
    // Unfinished input-method text is dropped, as the input method drops it.
    if (!editor_.markedText().empty()) editor_.setMarkedText("", 0);
    editor_.stopBlinking();
    if (delegate) delegate->textFieldDidEndEditing(this);
    sendActionsForControlEvents(Event::EditingDidEnd);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidEndEditingNotification, this);
    return true;
}

void TextField::textDidChange() {
    sendActionsForControlEvents(Event::EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text) { editor_.insertText(text); }

void TextField::deleteBackward() { editor_.deleteBackward(); }

void TextField::setMarkedText(const std::string& text, std::size_t caret) { editor_.setMarkedText(text, caret); }

gfx::Rect TextField::textInputRect() const { return caretRect(editor_.caret()); }

// Return neither changes the text nor ends editing here; it only raises an event, which the
// delegate can hold back.
void TextField::keyReturn() {
    if (delegate && !delegate->textFieldShouldReturn(this)) return;
    sendActionsForControlEvents(Event::EditingDidEndOnExit);
}

bool TextField::keyDown(const KeyEvent& event) {
    if (!editing_) return false;
    // While marked text exists, Return and Backspace go to the editor with the other keys, so they
    // act on the unfinished text and don't submit the field.
    if (editor_.markedText().empty()) {
        if (event.key == KeyEvent::Key::Return) {
            keyReturn();
            return true;
        }
        // Only a plain Backspace with no selection takes this path; with Ctrl or a selection the
        // editor handles it.
        if (event.key == KeyEvent::Key::Backspace && !event.control() && editor_.selectedRange().length == 0) {
            deleteBackward();
            return true;
        }
    }
    return editor_.handleKey(event);
}

void TextField::placeCaret(const Touch& touch, bool extend) {
    std::size_t index = characterIndexAtPoint(touch.locationInView(this));
    if (!extend && touch.tapCount == 2) {
        // A double click selects the word under it.
        std::size_t end = editor_.nextWordBoundary(index), start = editor_.previousWordBoundary(end);
        editor_.setSelectedRange({start, end - start});
    } else if (!extend && touch.tapCount >= 3) {
        editor_.selectAll();
    } else {
        // Drags land here whatever the tap count, because extend rules out both branches above.
        editor_.moveCaretTo(index, extend);
    }
}

void TextField::touchesBegan(const Touch& touch) {
    Control::touchesBegan(touch);
    // A press on the clear button, whose hit area is 6 larger on each side (31 by 31), must not
    // start a selection, or touchesEnded would return before clearing.
    selecting_ =
        editing_ && !(isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(touch.locationInView(this)));
    if (selecting_) placeCaret(touch, false);
}

void TextField::touchesMoved(const Touch& touch) {
    Control::touchesMoved(touch);
    // Only a field being edited selects by dragging: elsewhere the drag may be a scroll.
    if (selecting_) placeCaret(touch, true);
}

void TextField::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    bool wasSelecting = std::exchange(selecting_, false);
    gfx::Point p = touch.locationInView(this);
    // After a selecting press the caret is already placed, so the release has nothing left to do.
    if (!bounds().contains(p) || wasSelecting) return;
    if (isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(p)) {
        if (delegate && !delegate->textFieldShouldClear(this)) return;
        editor_.setText("");
        textDidChange();
        if (!editing_) becomeFirstResponder();
        return;
    }
    // The caret goes where the tap fell on the line as it was shown, before the
    // field began editing and brought its caret into view.
    const bool wasEditing = editing_;
    const std::size_t tapped = characterIndexAtPoint(p);
    if (!becomeFirstResponder()) return;
    // An editing field gets here when the press did not start a selection, for example when it
    // began on the clear button and was released over the text.
    if (wasEditing) {
        placeCaret(touch, false);
    } else {
        // Beginning to edit may have scrolled to the old caret. Starting again from 0, the view
        // that was tapped, the line moves only if the new caret would be out of sight.
        scrollOffset_ = 0;
        editor_.moveCaretTo(tapped, false);
    }
}

void TextField::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (background_) context.drawImage(background_, b);
    switch (borderStyle_) {
    case BorderStyle::None: break;
    // Insetting by 0.5 keeps a stroke of width 1, centered on its path, wholly inside the bounds.
    case BorderStyle::Line: draw::strokeRect(context, b.insetBy(0.5, 0.5), gfx::Color::blackColor(), 1); break;
    case BorderStyle::Bezel: draw::strokeRect(context, b.insetBy(0.5, 0.5), gfx::Color::gray(0.45), 1); break;
    case BorderStyle::RoundedRect:
        draw::fillRoundedRect(context, b, 6, gfx::Color::whiteColor());
        draw::strokeRoundedRect(context, b.insetBy(0.5, 0.5), 6, gfx::Color::gray(0.65), 1);
        break;
    }
    gfx::Rect r = textRect();
    Line line = layOutLine();
    double lineHeight = font_.lineHeight();
    context.save();
    // The clip is a caret's width wider than the text area, so a caret at its right edge is still
    // painted.
    context.clipToRect({r.x(), b.y(), r.width() + kCaretWidth, b.height()});
    if (text().empty() && editor_.markedText().empty() && !placeholder_.empty()) {
        gfx::TextStyle style;
        style.font = font_;
        style.alignment = textAlignment_;
        style.numberOfLines = 1;
        style.color = gfx::Color::gray(0.7);
        style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
        context.drawText(placeholder_, {r.x(), r.midY() - lineHeight / 2, r.width(), lineHeight}, style);
    }
    // Runs even when the placeholder is drawn, so an empty field being edited can still show its
    // caret.
    drawEditedText(context, line.layout, line.origin, editor_, editing_, textColor_, lineHeight);
    context.restore();
    // Drawn after restore because the button lies outside the text clip.
    if (isClearButtonShown()) {
        gfx::Rect c = clearButtonRect();
        draw::fillEllipse(context, c, gfx::Color::gray(0.7));
        gfx::Rect x = c.insetBy(6, 6);
        draw::strokeLine(context, {x.minX(), x.minY()}, {x.maxX(), x.maxY()}, gfx::Color::whiteColor(), 1.5);
        draw::strokeLine(context, {x.maxX(), x.minY()}, {x.minX(), x.maxY()}, gfx::Color::whiteColor(), 1.5);
    }
}

} // namespace ui
