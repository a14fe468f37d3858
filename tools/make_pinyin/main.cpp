// Writes the pinyin tables of the GBK characters as C++ source: the syllable
// list and, per lead byte 0x81..0xFE and trail byte 0x40..0xFE, the index of
// each character's syllable. The readings are the first Mandarin reading of
// each character in the Unihan database, without its tone, except where a
// character reads otherwise at the start of a name (kOverrides).
//
//   make_pinyin <Unihan_Readings.txt.bz2> <output.cpp>
#include <bzlib.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list groups names by the first letter of their first character, so a
// character with several readings takes the one it has at the start of a name:
// as a surname, as the first character of a place or of a company. Unihan lists
// the readings in no such order; these are the dictionaries' readings in names
// (simplified and traditional forms alike).
const std::map<std::uint32_t, const char*> kOverrides = {
    // Surnames.
    {0x66FE, "zeng"},  // 曾 曾国藩
    {0x5355, "shan"},  // 单 单田芳, 单县
    {0x55AE, "shan"},  // 單
    {0x7FDF, "zhai"},  // 翟 翟志刚
    {0x89E3, "xie"},   // 解 解缙
    {0x533A, "ou"},    // 区 区家麟
    {0x5340, "ou"},    // 區
    {0x4EC7, "qiu"},   // 仇 仇英
    {0x6734, "piao"},  // 朴 朴槿惠
    {0x67E5, "zha"},   // 查 查良镛
    {0x7F2A, "miao"},  // 缪 缪荃孙
    {0x7E46, "miao"},  // 繆
    {0x8983, "qin"},   // 覃 覃振
    {0x76D6, "ge"},    // 盖 盖姓
    {0x84CB, "ge"},    // 蓋
    {0x8584, "bo"},    // 薄 薄一波
    {0x535C, "bu"},    // 卜 卜商
    // Places, and the companies named after them.
    {0x91CD, "chong"}, // 重 重庆
    {0x53A6, "xia"},   // 厦 厦门
    {0x5EC8, "xia"},   // 廈
    {0x957F, "chang"}, // 长 长沙, 长春, 长城
    {0x9577, "chang"}, // 長
    {0x90FD, "du"},    // 都 都江堰, 都匀
    {0x756A, "pan"},   // 番 番禺
    {0x868C, "beng"},  // 蚌 蚌埠
    {0x516D, "lu"},    // 六 六安
    {0x85CF, "zang"},  // 藏 藏药, 藏族
    {0x4E50, "le"},    // 乐 乐山
    // Companies.
    {0x884C, "hang"},  // 行 商行, 车行
    {0x6A02, "le"},    // 樂
};

bool readCompressed(const char* path, std::string& out) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    while (error == BZ_OK) {
        int n = BZ2_bzRead(&error, bz, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    }
    const bool ok = error == BZ_STREAM_END;
    BZ2_bzReadClose(&error, bz);
    std::fclose(file);
    return ok;
}

// One UTF-8 reading without its tone mark: a letter with a tone becomes the
// plain letter, ü becomes v.
std::string toneless(const std::string& reading) {
    static const std::map<std::string, char> marked = {
        {"à", 'a'}, {"á", 'a'}, {"ā", 'a'}, {"ǎ", 'a'}, {"è", 'e'}, {"é", 'e'}, {"ē", 'e'},
        {"ě", 'e'}, {"ì", 'i'}, {"í", 'i'}, {"ī", 'i'}, {"ǐ", 'i'}, {"ò", 'o'}, {"ó", 'o'},
        {"ō", 'o'}, {"ǒ", 'o'}, {"ù", 'u'}, {"ú", 'u'}, {"ū", 'u'}, {"ǔ", 'u'}, {"ü", 'v'},
        {"ǘ", 'v'}, {"ǚ", 'v'}, {"ǜ", 'v'}, {"ń", 'n'}, {"ň", 'n'}, {"ǹ", 'n'}, {"ḿ", 'm'}};
    std::string out;
    for (std::size_t i = 0; i < reading.size();) {
        unsigned char c = static_cast<unsigned char>(reading[i]);
        if (c < 0x80) {
            if (c >= 'a' && c <= 'z') out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        auto it = marked.find(reading.substr(i, len));
        if (it == marked.end()) return {}; // a letter we cannot spell: no reading
        out += it->second;
        i += len;
    }
    return out;
}

std::map<std::uint32_t, std::string> mandarinReadings(const std::string& text) {
    std::map<std::uint32_t, std::string> readings;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("U+", 0) != 0) continue;
        std::istringstream fields(line);
        std::string code, key, first;
        fields >> code >> key >> first;
        if (key != "kMandarin" || first.empty()) continue;
        std::string plain = toneless(first);
        if (!plain.empty()) readings[static_cast<std::uint32_t>(std::stoul(code.substr(2), nullptr, 16))] = plain;
    }
    for (const auto& [code, reading] : kOverrides) readings[code] = reading;
    return readings;
}

// The Unicode code point of one two-byte GBK character, or 0.
std::uint32_t codePointOf(iconv_t cd, unsigned char lead, unsigned char trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 2, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return 0;
    if (sizeof out - outLeft != 4) return 0;
    return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_pinyin <Unihan_Readings.txt.bz2> <output.cpp>\n";
        return 2;
    }
    std::string text;
    if (!readCompressed(argv[1], text)) {
        std::cerr << "make_pinyin: cannot read " << argv[1] << "\n";
        return 1;
    }
    const auto readings = mandarinReadings(text);
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::cerr << "make_pinyin: no GBK conversion\n";
        return 1;
    }

    std::vector<std::string> byIndex(126 * 191);
    std::set<std::string> syllables;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        // The symbol rows and the last row give no readings.
        if ((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE) continue;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            std::uint32_t cp = codePointOf(cd, static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            auto it = cp ? readings.find(cp) : readings.end();
            if (it == readings.end()) continue;
            byIndex[(lead - 0x81) * 191 + (trail - 0x40)] = it->second;
            syllables.insert(it->second);
        }
    }
    iconv_close(cd);

    std::vector<std::string> list{""};
    list.insert(list.end(), syllables.begin(), syllables.end());
    std::map<std::string, int> indexOf;
    for (std::size_t i = 0; i < list.size(); ++i) indexOf[list[i]] = static_cast<int>(i);

    std::ofstream out(argv[2], std::ios::trunc);
    out << "// Generated by make_pinyin from the Unihan readings; do not edit.\n"
        << "#include <cstdint>\n\nnamespace pinyin_tables {\n\n"
        << "extern const int kSyllableCount = " << list.size() << ";\n"
        << "extern const char* const kSyllables[] = {\n";
    for (const auto& s : list) out << "    \"" << s << "\",\n";
    out << "};\n\nextern const std::int16_t kIndex[126][191] = {\n";
    for (int row = 0; row < 126; ++row) {
        out << "    {";
        for (int col = 0; col < 191; ++col) {
            const std::string& s = byIndex[row * 191 + col];
            out << (s.empty() ? 0 : indexOf[s]) << (col + 1 < 191 ? "," : "");
        }
        out << "},\n";
    }
    out << "};\n\n} // namespace pinyin_tables\n";
    return out ? 0 : 1;
}
