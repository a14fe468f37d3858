/*
 * Checks how PublicFunction turns amounts, currency codes and dates into text. The number and
 * string tests compare inputs with expected texts and need no fixture. The date tests run in
 * DateTexts, because their results depend on the time zone, the test clock and the language held
 * by the shared LanguageManager. That fixture sets the zone before a test and afterwards puts it
 * back and drops the manager, so no later test inherits either.
 */
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "tests/support/TestHome.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

namespace {

// Both ends of long long are in the table. The minimum has no positive counterpart in that type,
// so a negative value has to be clamped to 0 before anything negates it.
TEST(IntFormate, GroupsDigitsAndClampsAtZero) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {
        {-5, "0"},
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {std::numeric_limits<long long>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<long long>::min(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(PublicFunction::intFormate(c.value), c.text) << c.value;
}

// Rounding must come before grouping: 999.995 carries into a fourth digit and needs the separator
// of 1,000.00. NaN compares false with everything, so a plain "less than or equal to zero" check
// would not catch it.
TEST(DoubleFormate, TwoDecimalsGroupedAndNonPositiveAsZero) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-0.01, "0.00"},
        {0.0, "0.00"},
        {-0.0, "0.00"},
        {0.004, "0.00"},
        {12, "12.00"},
        {1234.5, "1,234.50"},
        {999.995, "1,000.00"},
        {1234567.891, "1,234,567.89"},
        {100, "100.00"},
        {std::nan(""), "0.00"},
        {std::numeric_limits<double>::infinity(), "0.00"},
        {-std::numeric_limits<double>::infinity(), "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PublicFunction::doubleFormate(c.value), c.text) << c.value;
}

// 1e300 has 301 digits, which is one more than a hundred groups of three, so the text starts with
// a single digit. Only both ends are compared, because the nearest double is not exactly that
// power of ten.
TEST(DoubleFormate, HugeAmountStaysDigits) {
    std::string text = PublicFunction::doubleFormate(1e300);
    EXPECT_EQ(text.substr(0, 6), "1,000,");
    EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST(FlagWithCurrency, OnlyExactCodesHaveSigns) {
    EXPECT_EQ(PublicFunction::flagWithCurrency("CNY"), "\u00A5");
    EXPECT_EQ(PublicFunction::flagWithCurrency("USD"), "$");
    EXPECT_EQ(PublicFunction::flagWithCurrency("cny"), "");
    EXPECT_EQ(PublicFunction::flagWithCurrency("EUR"), "");
    EXPECT_EQ(PublicFunction::flagWithCurrency(std::nullopt), "");
    EXPECT_EQ(PublicFunction::flagWithCurrency("CNY") + PublicFunction::doubleFormate(0), "\u00A5"
                                                                                          "0.00");
}

TEST(StringRemoveTag, RemovesEveryOccurrence) {
    EXPECT_EQ(PublicFunction::stringRemoveTag("1,234.50", ","), "1234.50");
    EXPECT_EQ(PublicFunction::stringRemoveTag("1,234,567", ","), "1234567");
    // The four dashes are two tags side by side, and both must go.
    EXPECT_EQ(PublicFunction::stringRemoveTag("a--b----c", "--"), "abc");
    EXPECT_EQ(PublicFunction::stringRemoveTag("abc", ""), "abc");
    EXPECT_EQ(PublicFunction::stringRemoveTag(std::nullopt, ","), std::nullopt);
    EXPECT_EQ(PublicFunction::stringRemoveTag("abc", std::nullopt), std::nullopt);
}

// Fixes the local zone at UTC+8 so that times read the same on every machine.
class DateTexts : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        const char* tz = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        savedTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        // In a POSIX zone text the offset is what must be added to local time to reach UTC, so
        // minus 8 lies east of it.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        LanguageManager::resetSharedInstance();
        TestHome::TearDown();
    }
    std::optional<std::string> savedTz_;
};

TEST_F(DateTexts, CurrentTimeIsLocalMonthFirst) {
    clock->set(1393722303.0); // 2014-03-02 01:05:03 UTC, 09:05:03 at UTC+8
    EXPECT_EQ(PublicFunction::currentTime(), "03/02/2014 09:05:03");
    EXPECT_DOUBLE_EQ(PublicFunction::currentTimeInterval(), 1393722303.0);
}

TEST_F(DateTexts, ShortDateFollowsInterfaceLanguage) {
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(PublicFunction::getFormateString(), "yy/MM/dd");
    EXPECT_EQ(PublicFunction::formatDate("2014-03-02 09:05:03"), "14/03/02");
    LanguageManager::sharedInstance().setCurrentLanguage(1);
    EXPECT_EQ(PublicFunction::getFormateString(), "MM/dd/yy");
    EXPECT_EQ(PublicFunction::formatDate("2014-03-02 09:05:03"), "03/02/14");
}

TEST_F(DateTexts, FormatDateRefusesOtherShapes) {
    EXPECT_EQ(PublicFunction::formatDate(std::nullopt), "");
    // "2014-02-30" has the right shape but is no real day; it must be refused, not carried over
    // into March.
    for (const char* bad : {"", "2014-03-02", "2014/03/02 09:05:03", "2014-03-02 09:05:03x", "2014-02-30 10:00:00",
                            "2014-13-01 10:00:00", "2014-03-02 25:00:00"}) {
        EXPECT_EQ(PublicFunction::formatDate(bad), std::nullopt) << bad;
    }
}

} // namespace
