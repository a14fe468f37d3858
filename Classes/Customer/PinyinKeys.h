#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Pinyin of GB-coded text, for grouping and sorting names by their first
// letters. Plain functions over bytes with read-only tables; any thread.

// Writes the text of the two-byte GB character at `character` (of which
// `available` bytes may be read) into `buffer`, which must hold at least 9
// zeroed bytes; at most 8 bytes and a terminating zero are written. Answers the
// text's length, 0 when the character has no text (also for a null pointer or
// fewer than two bytes).
std::size_t GbkCharToPinyin(char* buffer, const unsigned char* character, std::size_t available);

// The pinyin of a GB text: every two-byte character as its syllable in lower
// case, ASCII letters, digits and punctuation unchanged, blanks and control
// characters dropped; the separator, when given, after every character kept
// or converted (also after one without text).
std::string GbkTextToPinyin(std::string_view text, std::string_view separator = {});
