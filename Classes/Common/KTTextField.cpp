/*
 * Runs the field's validator and shows its reason in an alert when the text is refused.
 */
#include "Classes/Common/KTTextField.h"

#include "Classes/Common/Language.h"

bool KTTextField::validate() {
    InputValidationError error;
    // Without a validator the error stays empty, so the alert gives no reason.
    bool valid = inputValidator_ && inputValidator_->validateInput(this, &error);
    if (valid) return true;
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), error.localizedFailureReason, traget_,
                                                 Language::text("OK"));
    alert->setTag(kRefusalAlertTag);
    alert->show();
    return false;
}
