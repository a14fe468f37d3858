#pragma once

#include <string>

namespace ui {
class TextField;
}

// Why an input was refused, as the refusal alert tells it.
struct InputValidationError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    std::string localizedFailureReason;
};

inline constexpr const char* InputValidationErrorDomain = "InputValidationErrorDomain";

// Checks the text of an input field.
class InputValidator {
public:
    virtual ~InputValidator() = default;
    // True when the field's text is acceptable; otherwise fills the error when one is given.
    virtual bool validateInput(const ui::TextField* input, InputValidationError* error) const;
};
