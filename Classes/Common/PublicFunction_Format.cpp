/*
 * Builds the texts shown for numbers, money and dates. Both number formatters let the standard
 * library produce the digits and then pass the integer part through groupDigits. Dates go through
 * DateText, with the short pattern picked by the current interface language.
 */
#include "Classes/Common/PublicFunction.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/LanguageManager.h"

#include <charconv>
#include <cmath>

namespace {

// Inserts "," between groups of three digits of a run of decimal digits.
std::string groupDigits(const std::string& digits) {
    // The first group takes the digits left over from groups of three. "1234567" has lead 1, so
    // commas go in before indexes 1 and 4, giving "1,234,567". Adding 3 before subtracting lead
    // keeps the unsigned arithmetic from wrapping below zero.
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

std::string PublicFunction::intFormate(long long value) {
    if (value <= 0) return "0";
    return groupDigits(std::to_string(value));
}

std::string PublicFunction::doubleFormate(double value) {
    // Written as a negated comparison so that not-a-number, which compares false with everything,
    // also ends here.
    if (!(value > 0) || !std::isfinite(value)) return "0.00";
    // to_chars is exact and ignores the locale, as "%.2f" in the C locale would be.
    char buf[400];
    // The largest double has 309 integer digits, so 400 characters suffice. Rounding follows the
    // exact binary value: 2.675 is stored slightly lower and gives "2.67".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    std::string text(buf, end);
    // Two decimals are requested, so the point is present; 1234.5 becomes "1234.50", then
    // "1,234.50".
    std::size_t point = text.find('.');
    return groupDigits(text.substr(0, point)) + text.substr(point);
}

std::string PublicFunction::flagWithCurrency(const std::optional<std::string>& currency) {
    if (!currency) return "";
    if (*currency == "CNY") return "\u00A5";
    if (*currency == "USD") return "$";
    return "";
}

std::string PublicFunction::currentTime() {
    return DateText::stringFromTime(currentTimeInterval(), "MM/dd/yyyy HH:mm:ss");
}

fnd::TimeInterval PublicFunction::currentTimeInterval() { return fnd::Clock::current(); }

std::string PublicFunction::getFormateString() {
    return LanguageManager::sharedInstance().currentLanguage() == 2 ? "yy/MM/dd" : "MM/dd/yy";
}

std::optional<std::string> PublicFunction::formatDate(const std::optional<std::string>& text) {
    if (!text) return std::string();
    auto time = DateText::timeFromString(*text, "yyyy-MM-dd HH:mm:ss");
    if (!time) return std::nullopt;
    return DateText::stringFromTime(*time, getFormateString());
}

std::optional<std::string> PublicFunction::stringRemoveTag(const std::optional<std::string>& text,
                                                           const std::optional<std::string>& tag) {
    if (!text || !tag) return std::nullopt;
    // An empty tag would match at every position without moving forward, and the loop would not
    // end.
    if (tag->empty()) return *text;
    std::string out;
    std::size_t from = 0;
    // A single pass over the original: text joined by a removal is not searched again, so removing
    // "ab" from "aabb" leaves "ab".
    for (std::size_t at; (at = text->find(*tag, from)) != std::string::npos; from = at + tag->size()) {
        out.append(*text, from, at - from);
    }
    out.append(*text, from, std::string::npos);
    return out;
}
