#pragma once

#include <cstddef>
#include <string>

namespace ui {

// A span of a text in characters (code points), as editing delegates see it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Characters (code points) in a UTF-8 text.
std::size_t characterCount(const std::string& text);
// The text with the characters of the range replaced.
std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement);

} // namespace ui
