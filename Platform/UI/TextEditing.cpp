#include "Platform/UI/TextEditing.h"

namespace ui {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of a character index (the end for indexes past it).
std::size_t byteOffset(const std::string& text, std::size_t index) {
    std::size_t i = 0, seen = 0;
    while (i < text.size() && seen < index) {
        ++i;
        while (i < text.size() && isContinuation((unsigned char)text[i])) ++i;
        ++seen;
    }
    return i;
}
} // namespace

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) {
        if (!isContinuation(c)) ++n;
    }
    return n;
}

std::string replacingCharacters(const std::string& text, TextRange range, const std::string& replacement) {
    std::size_t from = byteOffset(text, range.location);
    std::size_t to = byteOffset(text, range.location + range.length);
    return text.substr(0, from) + replacement + text.substr(to);
}

} // namespace ui
