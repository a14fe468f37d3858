#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fnd {

// Characters that keep their meaning inside the path of an address.
inline constexpr std::string_view kUrlPathCharacters = "!$&'()*+,;=:@/";

// Percent-escapes every byte except ASCII letters, digits, "-._~" and the
// characters in keep. With nothing kept the text is fit for a query value.
std::string percentEscape(std::string_view text, std::string_view keep = {});

// What stays as it is in one value of a mailto address: "&", "=", "?", "#", "+"
// and "%" never do, so a value can neither end early nor add a field.
inline constexpr std::string_view kMailtoValueCharacters = "!$'()*,;:@/";
// What stays as it is in one address before the "?" (a comma would split it).
inline constexpr std::string_view kMailtoAddressCharacters = "!$'*+;:@";

// "mailto:" and the addresses joined by commas, then "?" and the fields as
// name=value joined by "&" (no "?" without fields), every part escaped.
std::string mailtoAddress(const std::vector<std::string>& to,
                          const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace fnd
