#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The text in lower case, non-ASCII letters included ("ÄCME" gives "äcme").
// A text that is not valid UTF-8 has only its ASCII letters lowered.
std::string lowercased(std::string_view text);

// The number of characters (code points) of a UTF-8 text; a byte that starts
// no valid sequence counts as one character.
std::size_t characterCount(std::string_view text);

// The UTF-8 text in the GB18030 encoding, or nothing when it cannot be converted.
std::optional<std::string> toGB18030(std::string_view utf8);

} // namespace fnd
