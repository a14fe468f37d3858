/*
 * Puts a text field and a cancel button on a painted bar and turns their events into calls on one
 * delegate. The bar is the field's own delegate for the start and end of editing and the return
 * key, while text changes and cancel taps come in through control targets. The calls to the
 * delegate are skipped when there is none.
 */
#include "Platform/UI/SearchBar.h"

#include "Platform/UI/DrawingHelpers.h"

namespace ui {

// Only the height is fixed; a width of zero or less becomes 320.
SearchBar::SearchBar(gfx::Rect frame) : View({frame.origin, {frame.width() > 0 ? frame.width() : 320, 44}}) {
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextField::BorderStyle::RoundedRect);
    field_->setFont(gfx::Font::systemFontOfSize(14));
    field_->setClearButtonMode(TextField::ViewMode::WhileEditing);
    field_->returnKeyType = TextField::ReturnKeyType::Search;
    field_->delegate = this;
    field_->addTarget(Control::Event::EditingChanged, [this](Control&) {
        if (delegate) delegate->textDidChange(this, field_->text());
    });
    cancel_ = std::make_shared<Button>(gfx::Rect{}, Button::Type::RoundedRect);
    cancel_->setTitle("Cancel");
    cancel_->setHidden(true);
    cancel_->addTarget(Control::Event::TouchUpInside, [this](Control&) {
        if (delegate) delegate->searchBarCancelButtonClicked(this);
    });
    addSubview(field_);
    addSubview(cancel_);
}

void SearchBar::setTintColor(const gfx::Color& color) {
    tintColor_ = color;
    setNeedsDisplay();
}

void SearchBar::setBackgroundImage(const gfx::Image& image) {
    backgroundImage_ = image;
    setNeedsDisplay();
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    cancel_->setHidden(!shows);
    // The field's width depends on whether the button is hidden, so the two are laid out again.
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    gfx::Rect b = bounds();
    double cancelWidth = cancel_->isHidden() ? 0 : 70;
    // On a bar 320 wide the field spans 7 to 313. With the button shown it ends at 243 and the
    // button takes 250 to 313, which leaves 7 points between them and at the right edge.
    field_->setFrame({b.x() + 7, b.midY() - 15, b.width() - 14 - cancelWidth, 30});
    cancel_->setFrame({b.maxX() - cancelWidth, b.midY() - 15, cancelWidth - 7, 30});
}

bool SearchBar::textFieldShouldBeginEditing(TextField*) {
    // With no delegate, editing may begin.
    return !delegate || delegate->searchBarShouldBeginEditing(this);
}
void SearchBar::textFieldDidBeginEditing(TextField*) {
    if (delegate) delegate->searchBarTextDidBeginEditing(this);
}
void SearchBar::textFieldDidEndEditing(TextField*) {
    if (delegate) delegate->searchBarTextDidEndEditing(this);
}
bool SearchBar::textFieldShouldReturn(TextField*) {
    if (delegate) delegate->searchBarSearchButtonClicked(this);
    return true;
}

void SearchBar::drawRect(gfx::DrawingContext& context, const gfx::Rect&) {
    // An image hides the tint completely, since only one of the two is drawn.
    if (backgroundImage_) context.drawImage(backgroundImage_, bounds());
    else draw::fillRect(context, bounds(), tintColor_);
}

} // namespace ui
