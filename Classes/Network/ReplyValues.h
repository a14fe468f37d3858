#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// How reply decoders read one member of a JSON object. The server is not
// strict about types: numbers arrive as numbers or as numeric texts, and a
// member of an unexpected type reads as its default instead of failing.
namespace replyvalue {

// Leading white space and a sign allowed, digits up to the first other
// character; 0 when missing or not numeric; clamped to the 32-bit range.
int integerFrom(const nlohmann::json& value);
double doubleFrom(const nlohmann::json& value);

int integerMember(const nlohmann::json& object, std::string_view key);
double doubleMember(const nlohmann::json& object, std::string_view key);
float floatMember(const nlohmann::json& object, std::string_view key);
bool flagMember(const nlohmann::json& object, std::string_view key);
// Seconds since 1970; a missing date is that very instant (0).
double dateMember(const nlohmann::json& object, std::string_view key);
// A JSON string unchanged; absent for anything else.
std::optional<std::string> textMember(const nlohmann::json& object, std::string_view key);
// As textMember, with the empty text in place of absent.
std::string textOrEmptyMember(const nlohmann::json& object, std::string_view key);
// A string as it is, a number as its decimal text, the empty text otherwise
// (the vendor ids come either way).
std::optional<std::string> valueAsSentMember(const nlohmann::json& object, std::string_view key);

// The member when the object has it with the wanted type, else nullptr.
const nlohmann::json* objectMember(const nlohmann::json& object, std::string_view key);
const nlohmann::json* arrayMember(const nlohmann::json& object, std::string_view key);
// The element at a position of an array when it is an array, else nullptr.
const nlohmann::json* arrayAt(const nlohmann::json& array, std::size_t position);
const nlohmann::json* objectAt(const nlohmann::json& array, std::size_t position);

} // namespace replyvalue
