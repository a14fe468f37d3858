/*
 * Turns typed text into numbers and numbers into text with two decimals.
 */
#include "Classes/Order/QuoteNumberText.h"

#include <cstdio>
#include <cstdlib>

namespace quotetext {

std::string withoutSeparators(const std::string& text) {
    std::string bare;
    bare.reserve(text.size());
    for (char c : text) {
        if (c != ',') bare.push_back(c);
    }
    return bare;
}

// "1,234.50" gives 1234.5 and "12abc" gives 12. Since strtod also accepts "inf" and "nan", callers
// have to check for finite values.
double value(const std::string& text) {
    const std::string bare = withoutSeparators(text);
    return std::strtod(bare.c_str(), nullptr);
}

std::string twoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

} // namespace quotetext
