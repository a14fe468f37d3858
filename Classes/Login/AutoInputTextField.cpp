/*
 * Keeps the remembered values that could complete the typed text and draws the rest of one behind
 * it. updateCandidates() has to run for a text before completionFor() is asked about the same
 * text, because the latter cuts the first candidate without checking that it matches.
 * showAutoText() stores a completion for the next drawRect().
 */
#include "Classes/Login/AutoInputTextField.h"

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowered(std::string text) {
    // std::tolower needs a value in the unsigned char range, hence the parameter type. Bytes
    // change one for one, so sizes stay comparable.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The text without its first `count` characters (code points).
std::string droppingCharacters(const std::string& text, std::size_t count) {
    return ui::replacingCharacters(text, {0, std::min(count, ui::characterCount(text))}, "");
}

} // namespace

void AutoInputTextField::showAutoText(const std::optional<std::string>& text, double pointX) {
    autoTextStr_ = text;
    x_ = pointX;
    setNeedsDisplay();
}

void AutoInputTextField::drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) {
    ui::TextField::drawRect(context, rect);
    if (!hasCompletion()) return;
    gfx::TextStyle style;
    style.font = font();
    style.color = gfx::Color::rgba(0.502, 0.502, 0.502);
    style.numberOfLines = 1;
    style.lineBreakMode = gfx::LineBreakMode::Clip;
    gfx::Rect line = textRect();
    double lineHeight = font().lineHeight();
    // Level with the typed text, which the field centres vertically.
    context.drawText(*autoTextStr_, {line.x() + x_, line.midY() - lineHeight / 2, line.width() - x_, lineHeight},
                     style);
}

void AutoInputTextField::updateCandidates(std::vector<std::string>& loginData,
                                          const std::vector<std::string>& remembered, const std::string& newText,
                                          bool ignoreCase) {
    if (newText.empty()) {
        loginData.clear();
        return;
    }
    const std::string typed = ignoreCase ? lowered(newText) : newText;
    for (const auto& candidate : remembered) {
        const std::string compared = ignoreCase ? lowered(candidate) : candidate;
        // With "anna" and "annabel" remembered, "ann" admits both; typing on to "anna" drops
        // "anna", which has nothing left to complete, and keeps "annabel". Newcomers go to the
        // end, so the front is the candidate that has stayed longest.
        bool extends = compared.size() > typed.size() && compared.compare(0, typed.size(), typed) == 0;
        auto present = std::find(loginData.begin(), loginData.end(), candidate);
        if (extends && present == loginData.end()) loginData.push_back(candidate);
        if (!extends && present != loginData.end()) loginData.erase(present);
    }
}

std::string AutoInputTextField::completionFor(const std::vector<std::string>& loginData, const std::string& newText) {
    if (loginData.empty()) return {};
    // Counted in characters, so a multi-byte letter is not cut in half. The candidate's own case
    // is kept: "AN" against "anna" gives "na".
    return droppingCharacters(loginData.front(), ui::characterCount(newText));
}
