#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The conversions every reply decoder uses to read a member of a JSON object.
// Each one copes with a missing member or a member of an unexpected type.
namespace NetValue {

// The deepest nesting of arrays and objects a reply may have. Replies are turned
// back into text recursively, so a deeper one (a few hundred kilobytes suffice to
// exhaust the stack) is refused as unreadable.
inline constexpr std::size_t maxReplyDepth = 64;

// The reply text parsed; nothing when it is no JSON or nests deeper than maxReplyDepth.
std::optional<nlohmann::json> parseReply(const std::string& text);

// The member itself, or nullptr when the object has no such member (or is no object).
const nlohmann::json* member(const nlohmann::json& object, const char* key);

// Integer: a JSON number (truncated) or a text holding one (leading white space
// and a sign allowed, digits read up to the first other character); 0 otherwise.
std::int64_t integer64(const nlohmann::json* value);
std::int32_t integer(const nlohmann::json* value);
inline std::int32_t integer(const nlohmann::json& object, const char* key) { return integer(member(object, key)); }
inline std::int64_t integer64(const nlohmann::json& object, const char* key) { return integer64(member(object, key)); }

// Floating: the same with the decimal value.
double floating(const nlohmann::json* value);
inline double floating(const nlohmann::json& object, const char* key) { return floating(member(object, key)); }

// Flag: true when the integer value is not 0.
inline bool flag(const nlohmann::json* value) { return integer64(value) != 0; }
inline bool flag(const nlohmann::json& object, const char* key) { return flag(member(object, key)); }

// Date: seconds since 1970-01-01 00:00 UTC, as a number or numeric text; a missing
// date gives that very instant (0).
inline double date(const nlohmann::json* value) { return floating(value); }
inline double date(const nlohmann::json& object, const char* key) { return date(member(object, key)); }

// Text: a JSON string unchanged; nothing for a missing member or another type.
std::optional<std::string> text(const nlohmann::json* value);
inline std::optional<std::string> text(const nlohmann::json& object, const char* key) {
    return text(member(object, key));
}
// Text with the empty text as its default.
inline std::string textOrEmpty(const nlohmann::json& object, const char* key) { return text(object, key).value_or(""); }

// A value "as sent": a string as it stands, a number or flag in its JSON spelling,
// nothing for a missing member or null.
std::optional<std::string> asSent(const nlohmann::json* value);
inline std::optional<std::string> asSent(const nlohmann::json& object, const char* key) {
    return asSent(member(object, key));
}

} // namespace NetValue
