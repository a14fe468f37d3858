/*
 * Compares percentEscape with exact expected texts for plain, reserved, non-ASCII and empty input.
 */
#include "Platform/Foundation/UrlEscape.h"

#include <gtest/gtest.h>

namespace {

// keep lists characters left as they are besides the unreserved ones: with "/?" a question mark
// stays, with the path set it becomes %3F.
struct EscapeCase {
    const char* text;
    const char* keep;
    const char* escaped;
};

TEST(UrlEscape, KeepsUnreservedAndTheGivenCharactersAndEscapesEveryOtherByte) {
    const EscapeCase cases[] = {
        {"abc-XYZ_0.9~", "", "abc-XYZ_0.9~"},
        {"a b", "", "a%20b"},
        {"rep@ACME", "", "rep%40ACME"},
        {"http://h:80/a/b.png", fnd::kUrlPathCharacters.data(), "http://h:80/a/b.png"},
        {"x?y#z%", fnd::kUrlPathCharacters.data(), "x%3Fy%23z%25"},
        {"/Component?", "/?", "/Component?"},
        {"\xE8\x8C\xB6", "", "%E8%8C%B6"}, // 茶: every byte of a non-ASCII letter
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnd::percentEscape(c.text, c.keep), c.escaped) << c.text;
    }
}

} // namespace
