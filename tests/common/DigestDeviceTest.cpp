/*
 * Tests the MD5 digest, the choice of the preferred language and the device values of
 * PublicFunction. The language tests change environment variables of the whole process, so their
 * fixture saves the three locale variables in SetUp() and restores them in TearDown(). A stored
 * language list is asked first, then the variables, and "en" is the fallback.
 */
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(EncryptMD5, MatchesRfc1321TestSuiteInUpperCase) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    // The comparison is exact, so a digest in lower case fails.
    for (const auto& c : cases) EXPECT_EQ(PublicFunction::encryptMD5(c.text), c.digest) << c.text;
}

TEST(EncryptMD5, DigestsUtf8Bytes) {
    // "密码" as UTF-8 bytes E5 AF 86 E7 A0 81.
    EXPECT_EQ(PublicFunction::encryptMD5("\u5BC6\u7801"),
              PublicFunction::encryptMD5(std::string("\xE5\xAF\x86\xE7\xA0\x81")));
    // The six input bytes give a digest of 16 bytes, written as two hex digits each.
    EXPECT_EQ(PublicFunction::encryptMD5("\u5BC6\u7801").size(), 32u);
}

// Sets the locale variables for one case and puts them back afterwards.
class PreferredLanguage : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // Unset and empty are kept apart: nullopt makes TearDown() remove the variable, an
            // empty string sets it empty again.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < 3; ++i) {
            if (saved_[i]) setenv(kNames[i], saved_[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
        TestHome::TearDown();
    }
    // A null pointer removes the variable, while "" sets it to an empty value, so a case can test
    // both.
    void setLocale(const char* all, const char* messages, const char* lang) {
        const char* values[] = {all, messages, lang};
        for (std::size_t i = 0; i < 3; ++i) {
            if (values[i]) setenv(kNames[i], values[i], 1);
            else unsetenv(kNames[i]);
        }
    }
    // The order is the POSIX precedence. saved_ and the values in setLocale() use the same
    // indexes, so a change of order or number has to be made in all three places and in the loops.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// The first variable with a non-empty value decides: with "" in the first two, LANG "de_DE@euro"
// is used. Codeset and modifier are cut off and the underscore becomes a hyphen, giving "de-DE".
// The "C" locale names no language and falls back to "en".
TEST_F(PreferredLanguage, FollowsTheLocaleVariablesInPosixOrder) {
    const struct {
        const char *all, *messages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "en-US"},
        {"zh_TW.UTF-8", "en_US.UTF-8", "en_GB", "zh-TW"},
        {"", "", "de_DE@euro", "de-DE"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        setLocale(c.all, c.messages, c.lang);
        EXPECT_EQ(PublicFunction::getPreferredLanguage(), c.expected) << (c.lang ? c.lang : "(none)");
    }
}

TEST_F(PreferredLanguage, StoredListComesFirst) {
    setLocale(nullptr, nullptr, "en_US.UTF-8");
    // The first entry of the list is returned unchanged, although LANG alone would give "en-US".
    fnd::UserDefaults::standard().setObject("AppleLanguages", nlohmann::json::array({"zh-Hans", "en"}));
    EXPECT_EQ(PublicFunction::getPreferredLanguage(), "zh-Hans");
}

TEST_F(PreferredLanguage, DeviceIdIsStable) {
    std::string id = PublicFunction::getDeviceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, PublicFunction::getDeviceId());
    // The screens test for features of version 5 and later.
    EXPECT_GE(PublicFunction::getDeviceVersion(), 6.0f);
}

} // namespace
