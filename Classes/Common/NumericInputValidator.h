#pragma once

#include "Classes/Common/InputValidator.h"

#include <string>

// Accepts unsigned amounts: one or more digits, optionally a point and exactly two digits.
class NumericInputValidator : public InputValidator {
public:
    static constexpr int kRefusedNumberCode = 1001;

    bool validateInput(const ui::TextField* input, InputValidationError* error) const override;
    // The same check on a text (the order screens check quantities and prices with it).
    static bool isValidAmount(const std::string& text);
};
