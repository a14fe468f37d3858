#pragma once

#include "Platform/Foundation/Clock.h"

#include <optional>
#include <string>

// Shared helpers of every screen and record: number, money and date texts.
// Class operations only; never instantiated.
class PublicFunction {
public:
    PublicFunction() = delete;

    // ---- Number and money texts ----
    // Digits grouped in threes with ","; 0 and below give "0".
    static std::string intFormate(long long value);
    // Two decimals with "." and the integer part grouped with ","; zero, negative,
    // not-a-number and infinite amounts give "0.00".
    static std::string doubleFormate(double value);
    // "¥" for "CNY", "$" for "USD", "" for any other code or none.
    static std::string flagWithCurrency(const std::optional<std::string>& currency);

    // ---- Date and time texts (local time zone) ----
    // Now as "MM/dd/yyyy HH:mm:ss".
    static std::string currentTime();
    static fnd::TimeInterval currentTimeInterval();
    // "yy/MM/dd" with the Chinese interface, "MM/dd/yy" otherwise.
    static std::string getFormateString();
    // A server text "yyyy-MM-dd HH:mm:ss" as a short date; "" for none, absent
    // when the text does not match.
    static std::optional<std::string> formatDate(const std::optional<std::string>& text);
    // The text with every occurrence of the tag removed; absent when either is.
    static std::optional<std::string> stringRemoveTag(const std::optional<std::string>& text,
                                                      const std::optional<std::string>& tag);
};
