#pragma once

#include <string>
#include <string_view>

namespace fnd {

// Characters that keep their meaning inside the path of an address.
inline constexpr std::string_view kUrlPathCharacters = "!$&'()*+,;=:@/";

// Percent-escapes every byte except ASCII letters, digits, "-._~" and the
// characters in keep. With nothing kept the text is fit for a query value.
std::string percentEscape(std::string_view text, std::string_view keep = {});

} // namespace fnd
