#include "Platform/UI/TextField.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/DrawingHelpers.h"

namespace ui {

namespace {
constexpr double kClearButtonSize = 19;
}

TextField::TextField(gfx::Rect frame) : Control(frame) {}

std::string TextField::displayText() const {
    if (!secureTextEntry) return text_;
    std::string dots;
    for (size_t i = 0, n = characterCount(text_); i < n; ++i) dots += "\u2022";
    return dots;
}

bool TextField::isClearButtonShown() const {
    if (text_.empty()) return false;
    switch (clearButtonMode) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return editing_;
    case ViewMode::UnlessEditing: return !editing_;
    case ViewMode::Always: return true;
    }
    return false;
}

gfx::Rect TextField::clearButtonRect() const {
    gfx::Rect b = bounds();
    return {b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

gfx::Rect TextField::textRect() const {
    gfx::Rect b = bounds();
    double inset = borderStyle == BorderStyle::None ? 0 : 7;
    double right = isClearButtonShown() ? kClearButtonSize + 12 : inset;
    return {b.x() + inset, b.y(), std::max(0.0, b.width() - inset - right), b.height()};
}

bool TextField::becomeFirstResponder() {
    if (editing_ && isFirstResponder()) return true;
    if (delegate && !delegate->textFieldShouldBeginEditing(this)) return false;
    if (!View::becomeFirstResponder()) return false;
    auto keep = shared_from_this();
    editing_ = true;
    if (clearsOnBeginEditing) text_.clear();
    if (delegate) delegate->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(Event::EditingDidBegin);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (delegate && !delegate->textFieldShouldEndEditing(this)) return false;
    auto keep = shared_from_this();
    View::resignFirstResponder();
    editing_ = false;
    if (delegate) delegate->textFieldDidEndEditing(this);
    sendActionsForControlEvents(Event::EditingDidEnd);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidEndEditingNotification, this);
    return true;
}

void TextField::replace(TextRange range, const std::string& replacement) {
    if (delegate && !delegate->shouldChangeCharactersInRange(this, range, replacement)) return;
    text_ = replacingCharacters(text_, range, replacement);
    sendActionsForControlEvents(Event::EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, this);
}

void TextField::insertText(const std::string& text) { replace({characterCount(text_), 0}, text); }

void TextField::deleteBackward() {
    size_t n = characterCount(text_);
    if (n == 0) return;
    replace({n - 1, 1}, "");
}

void TextField::keyReturn() {
    if (delegate && !delegate->textFieldShouldReturn(this)) return;
    sendActionsForControlEvents(Event::EditingDidEndOnExit);
}

void TextField::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    gfx::Point p = touch.locationInView(this);
    if (!bounds().contains(p)) return;
    if (isClearButtonShown() && clearButtonRect().insetBy(-6, -6).contains(p)) {
        if (delegate && !delegate->textFieldShouldClear(this)) return;
        text_.clear();
        sendActionsForControlEvents(Event::EditingChanged);
        fnd::NotificationCenter::defaultCenter().post(TextFieldTextDidChangeNotification, this);
        if (!editing_) becomeFirstResponder();
        return;
    }
    becomeFirstResponder();
}

void TextField::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (background) context.drawImage(background, b);
    switch (borderStyle) {
    case BorderStyle::None: break;
    case BorderStyle::Line: draw::strokeRect(context, b.insetBy(0.5, 0.5), gfx::Color::blackColor(), 1); break;
    case BorderStyle::Bezel: draw::strokeRect(context, b.insetBy(0.5, 0.5), gfx::Color::gray(0.45), 1); break;
    case BorderStyle::RoundedRect:
        draw::fillRoundedRect(context, b, 6, gfx::Color::whiteColor());
        draw::strokeRoundedRect(context, b.insetBy(0.5, 0.5), 6, gfx::Color::gray(0.65), 1);
        break;
    }
    gfx::TextStyle style;
    style.font = font_;
    style.alignment = textAlignment;
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    std::string shown = displayText();
    if (shown.empty()) {
        shown = placeholder;
        style.color = gfx::Color::gray(0.7);
        style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
    } else {
        style.color = textColor;
    }
    gfx::Rect r = textRect();
    double lineHeight = font_.lineHeight();
    gfx::Rect line{r.x(), r.midY() - lineHeight / 2, r.width(), lineHeight};
    if (!shown.empty()) context.drawText(shown, line, style);
    if (editing_) {
        // The caret after the text.
        double x = r.x() + (displayText().empty() ? 0 : std::min(r.width(), gfx::sizeWithFont(displayText(), font_).width));
        if (textAlignment == gfx::TextAlignment::Center && !displayText().empty()) {
            x = r.midX() + gfx::sizeWithFont(displayText(), font_).width / 2;
        }
        draw::fillRect(context, {x, line.y(), 2, line.height()}, gfx::Color::rgb255(66, 107, 242));
    }
    if (isClearButtonShown()) {
        gfx::Rect c = clearButtonRect();
        draw::fillEllipse(context, c, gfx::Color::gray(0.7));
        gfx::Rect x = c.insetBy(6, 6);
        draw::strokeLine(context, {x.minX(), x.minY()}, {x.maxX(), x.maxY()}, gfx::Color::whiteColor(), 1.5);
        draw::strokeLine(context, {x.maxX(), x.minY()}, {x.minX(), x.maxY()}, gfx::Color::whiteColor(), 1.5);
    }
}

} // namespace ui
