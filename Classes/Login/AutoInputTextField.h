#pragma once

#include "Platform/UI/TextField.h"

#include <optional>
#include <string>
#include <vector>

// A login field that shows, in grey after the typed text, the rest of the first
// remembered value that begins with it.
class AutoInputTextField : public ui::TextField {
public:
    explicit AutoInputTextField(gfx::Rect frame = {}) : ui::TextField(frame) {}

    // Stores the completion (none: no completion) and where it is drawn.
    void showAutoText(const std::optional<std::string>& text, double pointX);
    const std::optional<std::string>& autoTextStr() const { return autoTextStr_; }
    double x() const { return x_; }
    // A completion that is shown (present and not empty).
    bool hasCompletion() const { return autoTextStr_ && !autoTextStr_->empty(); }

    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

    // Brings the candidate list up to date for a new text: candidates that begin
    // with it and are longer join (once each), every other one leaves. An empty
    // text empties the list.
    static void updateCandidates(std::vector<std::string>& loginData, const std::vector<std::string>& remembered,
                                 const std::string& newText, bool ignoreCase);
    // The first candidate without the new text's characters; empty when none.
    static std::string completionFor(const std::vector<std::string>& loginData, const std::string& newText);

private:
    std::optional<std::string> autoTextStr_;
    double x_ = 0;
};
