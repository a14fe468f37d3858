#include "Platform/UI/TextView.h"

#include "Platform/UI/DrawingHelpers.h"

namespace ui {

TextView::TextView(gfx::Rect frame) : ScrollView(frame) { setBackgroundColor(gfx::Color::whiteColor()); }

gfx::TextStyle TextView::style() const {
    gfx::TextStyle s;
    s.font = font_;
    s.color = textColor;
    s.alignment = textAlignment;
    s.lineBreakMode = gfx::LineBreakMode::WordWrap;
    return s;
}

void TextView::setText(const std::string& text) {
    text_ = text;
    updateContentSize();
}

void TextView::setFont(const gfx::Font& font) {
    font_ = font;
    updateContentSize();
}

void TextView::updateContentSize() {
    double width = bounds().width() - 2 * kTextInset;
    gfx::Size s = text_.empty() ? gfx::Size{} : gfx::TextLayout(text_, style(), {width, 0}).size();
    setContentSize({bounds().width(), s.height + 2 * kTextInset});
}

void TextView::layoutSubviews() { updateContentSize(); }

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (textViewDelegate_ && !textViewDelegate_->textViewShouldBeginEditing(this)) return false;
    if (!View::becomeFirstResponder()) return false;
    if (textViewDelegate_) textViewDelegate_->textViewDidBeginEditing(this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    View::resignFirstResponder();
    if (textViewDelegate_) textViewDelegate_->textViewDidEndEditing(this);
    return true;
}

void TextView::replace(TextRange range, const std::string& replacement) {
    if (textViewDelegate_ && !textViewDelegate_->shouldChangeTextInRange(this, range, replacement)) return;
    setText(replacingCharacters(text_, range, replacement));
    if (textViewDelegate_) textViewDelegate_->textViewDidChange(this);
}

void TextView::insertText(const std::string& text) { replace({characterCount(text_), 0}, text); }

void TextView::deleteBackward() {
    size_t n = characterCount(text_);
    if (n > 0) replace({n - 1, 1}, "");
}

void TextView::touchesEnded(const Touch& touch) {
    if (editable && bounds().contains(touch.locationInView(this))) becomeFirstResponder();
}

void TextView::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    if (text_.empty()) return;
    gfx::Rect area{kTextInset, kTextInset, bounds().width() - 2 * kTextInset, contentSize().height - 2 * kTextInset};
    context.drawText(text_, area, style());
}

} // namespace ui
