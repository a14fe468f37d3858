/*
 * Shows a small percent field and reports the typed rate to the delegate when editing ends.
 * Separators are taken out when editing begins and the text is formatted again once it has passed
 * validation. The field is made in viewDidLoad.
 */
#include "Classes/Order/DiscountPopController.h"

#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Order/QuoteNumberText.h"

// Holds the views laid out in viewDidLoad: the field spans 15 to 95 across and the percent sign 98
// to 118, within 125.
DiscountPopController::DiscountPopController() { contentSizeForViewInPopover = {125, 50}; }

KTTextField* DiscountPopController::txtDiscountRat() {
    // Asking for the view first has viewDidLoad make the field, which would otherwise still be
    // null.
    view();
    return txtDiscountRat_.get();
}

void DiscountPopController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::whiteColor());
    txtDiscountRat_ = std::make_shared<KTTextField>(gfx::Rect(15, 10, 80, 30));
    txtDiscountRat_->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    txtDiscountRat_->setTextAlignment(gfx::TextAlignment::Center);
    txtDiscountRat_->keyboardType = ui::TextField::KeyboardType::NumberPad;
    txtDiscountRat_->setFont(gfx::Font::systemFontOfSize(17));
    txtDiscountRat_->setInputValidator(std::make_unique<NumericInputValidator>());
    txtDiscountRat_->delegate = this;
    view()->addSubview(txtDiscountRat_);
    percent_ = std::make_shared<ui::Label>(gfx::Rect(98, 8, 20, 30));
    percent_->setText("%");
    view()->addSubview(percent_);
}

void DiscountPopController::textFieldDidBeginEditing(ui::TextField* field) {
    field->setText(quotetext::withoutSeparators(field->text()));
}

void DiscountPopController::textFieldDidEndEditing(ui::TextField* field) {
    txtDiscountRat_->setTraget(this);
    // A text that fails stays as typed, and the delegate is not told.
    if (!txtDiscountRat_->validate()) return;
    // The share of the total charged, without an upper limit: above 100 is a surcharge.
    const double rate = quotetext::value(field->text());
    field->setText(PublicFunction::doubleFormate(rate));
    // Passes the rate parsed from the typed text, not one read back from the formatted text.
    if (delegate) delegate->discountRatChanged(rate);
}

bool DiscountPopController::textFieldShouldReturn(ui::TextField* field) {
    field->resignFirstResponder();
    return true;
}
