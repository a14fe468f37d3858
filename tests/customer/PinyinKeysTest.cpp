#include "Classes/Customer/PinyinKeys.h"
#include "Platform/Foundation/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string gb(const char* utf8) { return fnd::toGB18030(utf8).value(); }

std::string charText(unsigned lead, unsigned trail) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
    char buffer[9] = {};
    const std::size_t n = GbkCharToPinyin(buffer, bytes, 2);
    EXPECT_EQ(n, std::string(buffer).size());
    return buffer;
}

TEST(PinyinKeys, EachTwoByteCharacterGivesItsText) {
    const struct {
        unsigned code;
        const char* text;
    } cases[] = {
        {0xB0A1, "a"},     {0xBAC3, "hao"},  {0xC4E3, "ni"},  {0xD6D0, "zhong"}, {0xD0D0, "hang"},
        {0xB3A4, "chang"}, {0xD4F8, "zeng"}, {0xB5A5, "shan"}, {0xC0D6, "le"},   {0xA2E2, "10"},
        {0xA2FC, "12"},    {0xA2A1, "1"},    {0xA2AB, ""},    {0xA2B1, "1"}, // numbered symbols
        {0xA6A1, "a"},     {0xA6C1, "a"},    {0xA6B2, "s"},   {0xA6B3, "t"},     {0xA6B8, "o"},
        {0xA6D8, "o"},     {0xA6B9, ""}, // Greek
        {0xA3C1, "A"},     {0xA3B1, "1"},    {0xA3A8, "("},   {0xA3FD, "}"},     {0xA3E1, "a"},
        {0xA3A3, ""}, // full-width "#" is no letter
        {0xA1A1, ""},      {0xA8A1, ""},     {0xFEA1, ""},    {0xB07F, ""},      {0xB030, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(charText(c.code >> 8, c.code & 0xFF), c.text) << std::hex << c.code;
    }
    char buffer[9] = {};
    EXPECT_EQ(GbkCharToPinyin(buffer, nullptr, 2), 0u);
    const unsigned char lead = 0xB0;
    EXPECT_EQ(GbkCharToPinyin(buffer, &lead, 1), 0u); // never reads past the end
}

TEST(PinyinKeys, TextsKeepAsciiDropBlanksAndSeparateEveryCharacter) {
    const struct {
        std::string text;
        const char* separator;
        const char* pinyin;
    } cases[] = {
        {gb("张三"), "", "zhangsan"},
        {gb("张三"), " ", "zhang san "},
        {gb("李四 Wang"), "", "lisiWang"},
        {gb("李四 Wang"), "-", "li-si-W-a-n-g-"},
        {gb("\uFF21\uFF11\uFF08"), "", "A1("}, // full-width A, 1, (
        {gb("\U00020000"), "|", "||"},         // a four-byte character: two pairs without text
        {"\t\r\n", "|", ""},
        {std::string("\xB0", 1), "|", "|"}, // a lead byte at the very end
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GbkTextToPinyin(c.text, c.separator), c.pinyin) << c.pinyin;
    }
}

// Names whose romanisation is fixed outside this program (the official pinyin of
// places, the names of known people and companies): each starts with a character
// of several readings, and the list must group it under its initial.
TEST(PinyinKeys, NamesStartingWithACharacterOfSeveralReadingsTakeTheNamesReading) {
    const struct {
        const char* name;
        const char* pinyin;
    } names[] = {
        // Places.
        {"重庆", "chongqing"},   {"厦门", "xiamen"},      {"长沙", "changsha"},  {"长春", "changchun"},
        {"都江堰", "dujiangyan"}, {"番禺", "panyu"},       {"蚌埠", "bengbu"},    {"六安", "luan"},
        {"乐山", "leshan"},      {"廈門", "xiamen"},      {"長沙", "changsha"},
        // People, by surname.
        {"曾国藩", "zengguofan"}, {"单田芳", "shantianfang"}, {"翟志刚", "zhaizhigang"}, {"解缙", "xiejin"},
        {"仇英", "qiuying"},      {"查良镛", "zhaliangyong"}, {"缪荃孙", "miaoquansun"}, {"薄一波", "boyibo"},
        {"單田芳", "shantianfang"},
        // Companies.
        {"长城汽车", "changchengqiche"}, {"重庆啤酒", "chongqingpijiu"}, {"厦门航空", "xiamenhangkong"},
        // Characters of one reading stay as they were.
        {"北京", "beijing"},     {"上海", "shanghai"},    {"张三", "zhangsan"},
    };
    for (const auto& n : names) {
        const std::string pinyin = GbkTextToPinyin(gb(n.name), "");
        EXPECT_EQ(pinyin, n.pinyin) << n.name;
        ASSERT_FALSE(pinyin.empty()) << n.name;
        EXPECT_EQ(pinyin.front(), n.pinyin[0]) << n.name << " is listed under the wrong initial";
    }
}

} // namespace
