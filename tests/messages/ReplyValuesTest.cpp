/*
 * Checks how loosely typed JSON values turn into C++ numbers, flags and texts, read directly, as
 * members of an object or as positions of an array. The first two tests push tables of value and
 * expected result through integerFrom and doubleFrom, and the member readers follow the same
 * rules, so "17" under a name reads as 17. A number that can't be read gives 0, while an array or
 * object that is missing or of another type gives a null pointer.
 */
#include "Classes/Network/ReplyValues.h"

#include <gtest/gtest.h>

#include <limits>

using nlohmann::json;
using namespace replyvalue;

namespace {

struct IntegerCase {
    json value;
    int expected;
};

TEST(ReplyValues, IntegerFromNumbersAndTexts)
{
    // Fractions are cut toward zero, and a text is read up to the first character that doesn't
    // fit, so "  -12abc" gives -12. Values outside the int range stop at the nearer limit instead
    // of wrapping.
    const IntegerCase cases[] = {
        { 42, 42 },
        { -7, -7 },
        { 3.9, 3 },
        { -3.9, -3 },
        { "15", 15 },
        { "  -12abc", -12 },
        { "+8", 8 },
        { "abc", 0 },
        { "", 0 },
        { "4.7", 4 },
        { nullptr, 0 },
        { json::array({ 1 }), 0 },
        { json::object(), 0 },
        { true, 1 },
        { 1e20, std::numeric_limits<int>::max() },
        { -1e20, std::numeric_limits<int>::min() },
        { 99999999999LL, std::numeric_limits<int>::max() },
        { "99999999999999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999999999999", std::numeric_limits<int>::min() },
        { 18446744073709551615ULL, std::numeric_limits<int>::max() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(integerFrom(c.value), c.expected) << c.value.dump();
}

struct DoubleCase {
    json value;
    double expected;
};

TEST(ReplyValues, DoubleFromNumbersAndTexts)
{
    // "2e" has no exponent digits and reads as 2, and "0x10" stops after its first 0. 1e999 is
    // held at the largest finite double, so no row yields an infinity.
    const DoubleCase cases[] = {
        { 12.5, 12.5 },
        { 3, 3.0 },
        { "12.25", 12.25 },
        { " -0.5kg", -0.5 },
        { ".5", 0.5 },
        { "1e3", 1000.0 },
        { "2e", 2.0 },
        { "inf", 0.0 },
        { "nan", 0.0 },
        { "0x10", 0.0 },
        { "-", 0.0 },
        { "1e999", std::numeric_limits<double>::max() },
        { "1e-999", 0.0 },
        { nullptr, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(doubleFrom(c.value), c.expected) << c.value.dump();
}

TEST(ReplyValues, MembersReadTheirTypesAndDefaults)
{
    const json object = {
        { "n", "17" }, { "f", 1.5 }, { "flag", "1" }, { "off", "true" }, { "t", "text" },
        { "num", 5 }, { "id", 12 }, { "sid", "12" }, { "big", 1e300 }, { "obj", json::object() },
        { "arr", json::array() },
    };
    EXPECT_EQ(integerMember(object, "n"), 17);
    EXPECT_EQ(integerMember(object, "missing"), 0);
    EXPECT_DOUBLE_EQ(doubleMember(object, "f"), 1.5);
    EXPECT_TRUE(flagMember(object, "flag"));
    EXPECT_FALSE(flagMember(object, "off")); // a flag is its integer value: "true" reads 0
    EXPECT_EQ(textMember(object, "t"), "text");
    EXPECT_EQ(textMember(object, "num"), std::nullopt);
    EXPECT_EQ(textMember(object, "missing"), std::nullopt);
    EXPECT_EQ(textOrEmptyMember(object, "missing"), "");
    // Both 12 and "12" come out as the text 12, whereas textMember refuses the number 5 above.
    EXPECT_EQ(valueAsSentMember(object, "id"), "12");
    EXPECT_EQ(valueAsSentMember(object, "sid"), "12");
    EXPECT_EQ(valueAsSentMember(object, "obj"), std::nullopt);
    EXPECT_DOUBLE_EQ(dateMember(object, "missing"), 0.0);
    // 1e300 is beyond the float range, about 3.4e38, and is held at the largest float.
    EXPECT_EQ(floatMember(object, "big"), std::numeric_limits<float>::max());
    EXPECT_NE(objectMember(object, "obj"), nullptr);
    EXPECT_EQ(objectMember(object, "arr"), nullptr);
    EXPECT_NE(arrayMember(object, "arr"), nullptr);
    // Members of something that is not an object read as missing.
    EXPECT_EQ(integerMember(json::array({ 1 }), "n"), 0);
    EXPECT_EQ(textMember(json("x"), "t"), std::nullopt);
}

TEST(ReplyValues, PositionsOfAnArray)
{
    const json content = json::array({ json::array({ 1 }), json::object(), "x" });
    EXPECT_NE(arrayAt(content, 0), nullptr);
    EXPECT_EQ(arrayAt(content, 1), nullptr);
    EXPECT_NE(objectAt(content, 1), nullptr);
    // Position 2 exists but holds a text; position 3 is past the end.
    EXPECT_EQ(arrayAt(content, 2), nullptr);
    EXPECT_EQ(arrayAt(content, 3), nullptr);
    EXPECT_EQ(arrayAt(json::object(), 0), nullptr);
}

} // namespace
