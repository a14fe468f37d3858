/*
 * Refuses every text, so a subclass must override the check to accept any.
 */
#include "Classes/Common/InputValidator.h"

bool InputValidator::validateInput(const ui::TextField*, InputValidationError*) const { return false; }
