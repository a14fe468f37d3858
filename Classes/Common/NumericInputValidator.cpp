#include "Classes/Common/NumericInputValidator.h"

#include "Classes/Common/Language.h"
#include "Platform/UI/TextField.h"

#include <regex>

bool NumericInputValidator::isValidAmount(const std::string& text) {
    // The whole text must match: a pattern anchored at line ends would let
    // "12\nabc" through on its first line.
    static const std::regex amount("[0-9]+(\\.[0-9]{2})?");
    return !text.empty() && std::regex_match(text, amount);
}

bool NumericInputValidator::validateInput(const ui::TextField* input, InputValidationError* error) const {
    if (input && isValidAmount(input->text())) return true;
    if (error) {
        error->domain = InputValidationErrorDomain;
        error->code = kRefusedNumberCode;
        error->localizedDescription = Language::text("INPUTVALIDATIONFAILED");
        error->localizedFailureReason = Language::text("PLEASEINPUTAPOSITIVENUMBER");
    }
    return false;
}
