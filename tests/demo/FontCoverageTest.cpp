// Every character the program shows from its own texts (the string tables of both
// languages and the demo clients' data) has a glyph with ink in the fonts the
// screens draw with: a "1120℃" must never lose its ℃.
#include "Platform/Graphics/Font.h"
#include "tests/support/ScreenChecks.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void addCharacters(const std::string& text, std::set<std::string>& into) {
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        ADD_FAILURE() << "not UTF-8: " << text;
        return;
    }
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
        into.insert(std::string(p, std::size_t(g_utf8_next_char(p) - p)));
}

void addStrings(const nlohmann::json& value, std::set<std::string>& into) {
    if (value.is_string()) addCharacters(value.get<std::string>(), into);
    else if (value.is_array() || value.is_object())
        for (const auto& item : value) addStrings(item, into);
}

// The texts of the <string> elements of a property list, with XML's entities read.
void addPlistStrings(const std::string& plist, std::set<std::string>& into) {
    std::size_t at = 0;
    while ((at = plist.find("<string>", at)) != std::string::npos) {
        at += 8;
        const std::size_t end = plist.find("</string>", at);
        if (end == std::string::npos) break;
        std::string raw = plist.substr(at, end - at);
        for (const auto& [entity, character] : std::initializer_list<std::pair<std::string, std::string>>{
                 {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
            for (std::size_t p = raw.find(entity); p != std::string::npos; p = raw.find(entity, p))
                raw.replace(p, entity.size(), character);
        }
        addCharacters(raw, into);
        at = end;
    }
}

TEST(FontCoverage, EveryCharacterOfTheStringTablesAndTheDemoDataHasAGlyph) {
    const fs::path demo = VANTOREL_DEMO_SOURCE;
    std::set<std::string> characters;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo)) {
        if (entry.path().extension() != ".json") continue;
        const nlohmann::json data = nlohmann::json::parse(readFile(entry.path()), nullptr, false);
        ASSERT_FALSE(data.is_discarded()) << entry.path();
        addStrings(data, characters);
        ++files;
    }
    for (const char* table : {"language_en.plist", "language_cn.plist"}) {
        const std::string plist = readFile(demo.parent_path() / "strings" / table);
        ASSERT_FALSE(plist.empty()) << table;
        addPlistStrings(plist, characters);
        ++files;
    }
    ASSERT_GE(files, 10);
    ASSERT_GT(characters.size(), 500u) << "Chinese and Latin texts";
    EXPECT_EQ(characters.count("℃"), 1u) << "the demo's temperatures";

    std::string all;
    for (const auto& c : characters) all += c;
    // The faces the screens name, each with its Chinese fallback.
    for (const char* name : {"Helvetica", "Helvetica-Bold", "Arial", "Verdana-Italic", "Zapfino", "Courier"}) {
        EXPECT_TRUE(testsupport::glyphsNotBlank(all, gfx::Font::fontWithName(name, 14))) << name;
    }
    EXPECT_TRUE(testsupport::glyphsNotBlank(all, gfx::Font::systemFontOfSize(14)));
    EXPECT_TRUE(testsupport::glyphsNotBlank(all, gfx::Font::boldSystemFontOfSize(14)));
}

} // namespace
