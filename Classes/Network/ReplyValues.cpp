/*
 * Reads values out of parsed JSON replies without failing on a missing member or an unexpected
 * type. The member functions look the name up first, then convert by the value's actual JSON type;
 * texts go through two hand-written number parsers that stop at the first character that does not
 * fit. The functions returning pointers lend a part of the caller's document, which must outlive
 * them and stay unchanged.
 */
#include "Classes/Network/ReplyValues.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace replyvalue {
namespace {

// Null means no such name or no object at all; a member holding JSON null still gives a pointer.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Converting a NaN or out-of-range double to int is undefined, so those cases are settled before
// the cast. 2.9 gives 2 and -2.9 gives -2.
int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value); // truncates toward zero
}

// Reads the leading whole number: " 12abc" gives 12, "3.9" gives 3 and "abc" gives 0.
int integerFromText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    // One above the int maximum, so that "-2147483648" is reached exactly. Longer numbers stick at
    // 2147483648 and are clamped at the end, to 2147483647 when positive.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            value = limit; // keeps reading digits without overflowing
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Scans the extent of the number first, then converts just that part: "-1.5e3kg" gives -1500. The
// sign is handled apart because from_chars rejects a leading plus.
double doubleFromText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only plain decimal notation: no hexadecimal, "inf" or "nan" from the server.
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point has no digits and reads as 0.
    if (digits == 0)
        return 0.0;
    // An exponent counts only when a digit follows, so "5em" reads as 5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; huge stays at the edge, tiny is 0.
        const auto mantissaEnd = text.substr(start, i - start).find_first_of("eE");
        // "1e-999" has a minus right after the "e" and gives 0; "1e999" gives the largest double.
        const bool negativeExponent = mantissaEnd != std::string_view::npos
            && text.substr(start + mantissaEnd + 1, 1) == "-";
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    } else if (result.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

} // namespace

int integerFrom(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        // is_number_integer is true for unsigned values too. They are compared as unsigned, since
        // one above the int64 range would turn negative if read as signed.
        if (value.is_number_unsigned()) {
            auto v = value.get<std::uint64_t>();
            return v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                ? std::numeric_limits<int>::max()
                : static_cast<int>(v);
        }
        auto v = value.get<std::int64_t>();
        if (v > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (v < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(v);
    }
    if (value.is_number_float())
        return clampToInt(value.get<double>());
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string())
        return integerFromText(value.get_ref<const std::string&>());
    return 0;
}

double doubleFrom(const nlohmann::json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string())
        return doubleFromText(value.get_ref<const std::string&>());
    return 0.0;
}

int integerMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    return value ? integerFrom(*value) : 0;
}

double doubleMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    return value ? doubleFrom(*value) : 0.0;
}

float floatMember(const nlohmann::json& object, std::string_view key)
{
    const double value = doubleMember(object, key);
    // Narrowing a value outside the float range is undefined; keep it at the edge.
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::max();
    if (value < -largest)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// Goes through the integer rules: 1, "1" and true are set, while 0.5 truncates to 0 and the text
// "true" reads as 0, so both are unset.
bool flagMember(const nlohmann::json& object, std::string_view key)
{
    return integerMember(object, key) != 0;
}

double dateMember(const nlohmann::json& object, std::string_view key)
{
    return doubleMember(object, key);
}

// A number is not turned into text here; valueAsSentMember does that.
std::optional<std::string> textMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::string textOrEmptyMember(const nlohmann::json& object, std::string_view key)
{
    return textMember(object, key).value_or(std::string());
}

// 12 gives "12". The text is written from the parsed value, so 1e2 comes back as "100.0". Null,
// booleans, arrays and objects give no value.
std::optional<std::string> valueAsSentMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_string())
        return value->get<std::string>();
    if (value->is_number())
        return value->dump();
    return std::nullopt;
}

const nlohmann::json* objectMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

const nlohmann::json* arrayMember(const nlohmann::json& object, std::string_view key)
{
    const auto* value = member(object, key);
    return value && value->is_array() ? value : nullptr;
}

const nlohmann::json* arrayAt(const nlohmann::json& array, std::size_t position)
{
    // The position is checked first because operator[] on a const array does no bounds check of
    // its own.
    if (!array.is_array() || position >= array.size())
        return nullptr;
    const auto& value = array[position];
    return value.is_array() ? &value : nullptr;
}

const nlohmann::json* objectAt(const nlohmann::json& array, std::size_t position)
{
    if (!array.is_array() || position >= array.size())
        return nullptr;
    const auto& value = array[position];
    return value.is_object() ? &value : nullptr;
}

} // namespace replyvalue
