#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

// The text in lower case, non-ASCII letters included ("ÄCME" gives "äcme").
// A text that is not valid UTF-8 has only its ASCII letters lowered.
std::string lowercased(std::string_view text);

// The number of characters (code points) of a UTF-8 text; a byte that starts
// no valid sequence counts as one character.
std::size_t characterCount(std::string_view text);

} // namespace fnd
