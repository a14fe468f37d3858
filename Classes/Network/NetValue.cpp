/*
 * Parses reply text into a JSON tree and converts single values of it to numbers or text, with a
 * default in place of a failure. A caller gets the tree from parseReply, looks a member up in it,
 * and passes the resulting pointer, null or not, to a converter. That pointer leads into the tree,
 * so the tree must outlive it. The integer readers saturate at the limits of their type instead of
 * wrapping.
 */
#include "Classes/Network/NetValue.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace NetValue {

std::optional<nlohmann::json> parseReply(const std::string& text) {
    bool tooDeep = false;
    // A value past the bound is discarded unbuilt, so the parse stays flat in memory.
    auto keep = [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        // The outermost container arrives with depth 0, so depths 0 to 63 pass and the 65th nested
        // level is refused.
        if (!opens || static_cast<std::size_t>(depth) < maxReplyDepth) return true;
        tooDeep = true;
        return false;
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text, keep, false);
    // The flag is needed besides is_discarded(): dropping an inner container leaves the outer ones
    // valid, and the reply would pass with data silently gone.
    if (tooDeep || parsed.is_discarded()) return std::nullopt;
    return parsed;
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Reads a leading decimal number the way a text-to-number conversion does: white
// space, an optional sign, digits (and for floating, a fraction and an exponent).
static double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The index only serves the checks; strtod starts again from the beginning and reads space and
    // sign itself.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Only decimal digits count: no hexadecimal, no "inf" or "nan".
    if (i >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) return 0;
    // strtod would take "0x1F" as 31; here it gives 0.
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return 0;
    const char* start = text.c_str();
    char* end = nullptr;
    double value = std::strtod(start, &end);
    // A lone "." converts nothing, and "1e999" overflows to infinity; both give 0.
    if (end == start || !std::isfinite(value)) return 0;
    return value;
}

static std::int64_t clampToInt64(double value) {
    if (!std::isfinite(value)) return 0;
    // Converting a double outside the integer's range is undefined, so the cut lies slightly below
    // 2^63, about 9.223e18, and values from there up saturate.
    if (value >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value); // truncates toward zero
}

std::int64_t integer64(const nlohmann::json* value) {
    if (!value) return 0;
    // True for unsigned numbers as well, and the parser stores non-negative integers as unsigned,
    // so that case is sorted out first.
    if (value->is_number_integer()) {
        if (value->is_number_unsigned()) {
            auto u = value->get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(u);
        }
        return value->get<std::int64_t>();
    }
    if (value->is_number_float()) return clampToInt64(value->get<double>());
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) {
        const std::string& s = value->get_ref<const std::string&>();
        std::size_t i = 0;
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
        std::int64_t result = 0;
        // Stops at the first non-digit, so "12.9" gives 12 and "1e3" gives 1, though the JSON
        // number 1e3 gives 1000.
        for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
            int digit = s[i] - '0';
            // Tested before multiplying, as signed overflow is undefined: 9223372036854775807
            // still fits, while a final 8 saturates.
            if (result > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
                return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
            }
            result = result * 10 + digit;
        }
        return negative ? -result : result;
    }
    return 0;
}

std::int32_t integer(const nlohmann::json* value) {
    // Narrowed by saturation: 3000000000 becomes 2147483647, where a plain cast would turn
    // negative.
    std::int64_t v = integer64(value);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

double floating(const nlohmann::json* value) {
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    if (value->is_string()) return leadingNumber(value->get_ref<const std::string&>());
    return 0;
}

std::optional<std::string> text(const nlohmann::json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> asSent(const nlohmann::json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // Numbers, flags, arrays and objects become compact JSON. The replace handler matters because
    // dump throws on invalid UTF-8 by default.
    return value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace NetValue
