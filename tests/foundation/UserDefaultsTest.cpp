/*
 * Tests the stored preferences: that they survive a reload, convert between kinds when read,
 * announce changes and cope with a broken file. standard() is one shared instance backed by a JSON
 * file in the fixture's home. resetStandard() drops that instance, so the following standard()
 * call has to read the file, which is how the tests tell saved values from those held in memory.
 */
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

using fnd::UserDefaults;

class UserDefaultsTest : public testsupport::TestHome {};

TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromTheHome) {
    auto& d = UserDefaults::standard();
    d.setString("IP", "10.0.0.1");
    d.setInteger("Port", 48080);
    d.setDouble("ratio", 0.25);
    d.setBool("flag", true);
    d.setDate("acme-lastsync", 1'700'000'000.5);
    // The braces make an array holding one object with one key, which is why it is read back with
    // [0] first.
    d.setObject("Login_Info_Array", nlohmann::json::array({{{"acountID", "u1"}}}));

    UserDefaults::resetStandard();
    auto& again = UserDefaults::standard();
    EXPECT_EQ(again.filePath(), fnd::AppPaths::preferences() + "/vantorel.defaults.json");
    EXPECT_EQ(again.stringForKey("IP"), "10.0.0.1");
    EXPECT_EQ(again.integerForKey("Port"), 48080);
    EXPECT_DOUBLE_EQ(again.doubleForKey("ratio"), 0.25);
    EXPECT_TRUE(again.boolForKey("flag"));
    EXPECT_DOUBLE_EQ(*again.dateForKey("acme-lastsync"), 1'700'000'000.5);
    EXPECT_EQ(again.arrayForKey("Login_Info_Array")[0]["acountID"], "u1");
}

TEST_F(UserDefaultsTest, ReadersCoerceLikeTheirKind) {
    auto& d = UserDefaults::standard();
    d.setString("Port", "abc");
    d.setString("digits", "480x");
    d.setInteger("number", 80);
    // One stored value is read as three kinds: "480x" gives its leading digits 480 and true, "abc"
    // gives 0 and false, and a missing key has no text at all.
    struct Case {
        const char* key;
        long long integer;
        std::optional<std::string> text;
        bool flag;
    };
    const Case cases[] = {
        {"Port", 0, "abc", false},
        {"digits", 480, "480x", true},
        {"number", 80, "80", true},
        {"missing", 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(d.integerForKey(c.key), c.integer);
        EXPECT_EQ(d.stringForKey(c.key), c.text);
        EXPECT_EQ(d.boolForKey(c.key), c.flag);
    }
    // A number is not wrapped in an array; the reader gives null.
    EXPECT_TRUE(d.arrayForKey("number").is_null());
    EXPECT_FALSE(d.dateForKey("Port").has_value());
}

TEST_F(UserDefaultsTest, EveryWriteNotifiesAndRemovalsStick) {
    // The address identifies the observer when it is added and removed.
    int observer = 0;
    int changes = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(&observer, UserDefaults::DidChangeNotification, [&](const fnd::Notification&) { ++changes; });
    auto& d = UserDefaults::standard();
    d.setString("a", "1");
    d.setString("b", "2");
    d.removeObjectForKey("a");
    // Two writes and one removal; removeAll() below adds a single notification more.
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(d.hasKey("a"));
    d.removeAll();
    EXPECT_EQ(changes, 4);
    // The callback refers to a local counter, so it must be gone before the test returns.
    center.removeObserver(&observer);

    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard().hasKey("b"));
}

TEST_F(UserDefaultsTest, AnUnreadableFileStartsEmpty) {
    fnd::FileManager::writeFileAtomically(fnd::AppPaths::preferences() + "/vantorel.defaults.json", "{not json");
    // The reset comes after the write, so the next standard() call meets the broken text and
    // starts empty instead of throwing.
    UserDefaults::resetStandard();
    EXPECT_TRUE(UserDefaults::standard().snapshot().empty());
}
