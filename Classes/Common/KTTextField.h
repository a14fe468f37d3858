#pragma once

#include "Classes/Common/InputValidator.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/TextField.h"

#include <memory>

// A text field that checks its text with its validator and tells the user,
// by an alert of tag 999, why a text was refused.
class KTTextField : public ui::TextField {
public:
    static constexpr int kRefusalAlertTag = 999;

    explicit KTTextField(gfx::Rect frame = {}) : ui::TextField(frame) {}

    // Asks the validator; on refusal shows the alert. Without a validator every text is refused.
    bool validate();

    InputValidator* inputValidator() const { return inputValidator_.get(); }
    void setInputValidator(std::unique_ptr<InputValidator> validator) { inputValidator_ = std::move(validator); }
    // The delegate of the refusal alert; not owned, reads null once it is gone.
    ui::AlertViewDelegate* traget() const { return traget_.get(); }
    void setTraget(ui::AlertViewDelegate* traget) { traget_ = traget; }

private:
    std::unique_ptr<InputValidator> inputValidator_;
    ui::WeakRef<ui::AlertViewDelegate> traget_;
};
