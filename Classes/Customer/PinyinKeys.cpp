/*
 * Converts GB-coded bytes to Latin text, one two-byte character at a time. GbkTextToPinyin walks
 * the string and hands each pair to GbkCharToPinyin, which copies at most eight bytes of what
 * textOf finds. textOf picks the source by lead byte: small tables here for numbered symbols,
 * Greek and full-width ASCII, and the large syllable index for the rest. All tables are read-only,
 * and a pair without text yields an empty string.
 */
#include "Classes/Customer/PinyinKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace pinyin_tables {
extern const int kSyllableCount;
extern const char* const kSyllables[];
// One row for each lead byte 0x81 to 0xFE (126) and one column for each trail byte 0x40 to 0xFE
// (191); the range check in textOf must match these sizes.
extern const std::int16_t kIndex[126][191];
} // namespace pinyin_tables

namespace {

// GB2312 row 2: numbered symbols, by trail byte minus 0xA1.
const char* const kNumbers[94] = {
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10", "",   "",   "",   "",   "",   "",   // A1-B0
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10", "11", "12", "13", "14", "15", "16", // B1-C0
    "17", "18", "19", "20", "1",  "2",  "3",  "4",  "5", "6",  "7",  "8",  "9",  "10", "11", "12", // C1-D0
    "13", "14", "15", "16", "17", "18", "19", "20", "1", "2",  "3",  "4",  "5",  "6",  "7",  "8",  // D1-E0
    "9",  "10", "",   "",   "1",  "2",  "3",  "4",  "5", "6",  "7",  "8",  "9",  "10", "",   "",   // E1-F0
    "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9", "10", "11", "12", "",   "",               // F1-FE
};

// GB2312 row 6: the Greek alphabet in order, alpha to omega.
const char* const kGreek[24] = {"a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
                                "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o"};

// GB2312 row 3: full-width ASCII; each entry its ASCII character and a zero.
constexpr auto kFullWidth = [] {
    std::array<std::array<char, 2>, 94> table{};
    // Subtracting 0x80 maps 0xA1 to '!' and 0xFE to '~'. The second char of each entry stays zero
    // and ends the string.
    for (int trail = 0xA1; trail <= 0xFE; ++trail) table[trail - 0xA1][0] = static_cast<char>(trail - 0x80);
    return table;
}();

const char* textOf(unsigned char lead, unsigned char trail) {
    if (lead == 0xA2) return trail >= 0xA1 && trail <= 0xFE ? kNumbers[trail - 0xA1] : "";
    if (lead == 0xA6) {
        // Capitals start at 0xA1 and small letters at 0xC1; both read the same lower-case table.
        if (trail >= 0xA1 && trail <= 0xB8) return kGreek[trail - 0xA1];
        if (trail >= 0xC1 && trail <= 0xD8) return kGreek[trail - 0xC1];
        return "";
    }
    if (lead == 0xA3) {
        // Full-width digits, letters and the six brackets read as their ASCII forms.
        if (trail < 0xA1 || trail > 0xFE) return "";
        // The range check keeps c between 0x21 and 0x7E, so strchr below cannot match its own
        // terminating zero.
        const char c = static_cast<char>(trail - 0x80);
        const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          std::strchr("()[]{}", c) != nullptr;
        return keep ? kFullWidth[trail - 0xA1].data() : "";
    }
    if (lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE) {
        // The pair B0 A1 reads row 47, column 97. An index of zero or less, or one past the
        // syllable list, means no text.
        const int index = pinyin_tables::kIndex[lead - 0x81][trail - 0x40];
        return index > 0 && index < pinyin_tables::kSyllableCount ? pinyin_tables::kSyllables[index] : "";
    }
    return "";
}

} // namespace

std::size_t GbkCharToPinyin(char* buffer, const unsigned char* character, std::size_t available) {
    if (!buffer || !character || available < 2) return 0;
    const char* text = textOf(character[0], character[1]);
    // Eight bytes plus the zero fill the nine-byte buffer exactly.
    const std::size_t length = std::min<std::size_t>(std::strlen(text), 8);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return length;
}

std::string GbkTextToPinyin(std::string_view text, std::string_view separator) {
    std::string result;
    result.reserve(text.size() * 6);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = bytes[i];
        // A set high bit marks a two-byte character, and its second byte is skipped even if no
        // text came out, which keeps the walk in step. With a space as separator, the bytes 41 A3
        // B1 give "A 1 ".
        if (c & 0x80) {
            char buffer[9] = {};
            // A lead byte at the very end has no trail byte and gives nothing.
            result.append(buffer, GbkCharToPinyin(buffer, bytes + i, text.size() - i));
            ++i;
            result += separator;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') {
            result += static_cast<char>(c);
            result += separator;
        }
    }
    return result;
}
