#pragma once

#include <string>

// How the order screens read the numbers typed into their fields.
namespace quotetext {

// The text with every "," removed.
std::string withoutSeparators(const std::string& text);
// The number a text starts with after its separators are removed; 0 for a
// text that is not a number (such as "-").
double value(const std::string& text);
// "%.2f" of the value.
std::string twoDecimals(double value);

} // namespace quotetext
