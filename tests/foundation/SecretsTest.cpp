/*
 * Tests password digests and the store that keeps secrets in the desktop's Secret Service. The
 * store is reached through a shared instance; resetShared() drops it, so the next shared() call
 * builds one under the conditions the test has just set up. The store tests therefore arrange the
 * service or the files first and ask for the store afterwards. They also search the fixture's home
 * directory to show that no secret was left in a file.
 */
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PasswordDigest.h"
#include "Platform/Foundation/SecureStore.h"
#include "tests/support/SecretService.h"
#include "tests/support/TestHome.h"

class SecretsTest : public testsupport::TestHome {};

TEST_F(SecretsTest, DigestsAreSaltedAndVerifyOnlyTheirPassword) {
    std::string a = fnd::PasswordDigest::make("s3cret");
    std::string b = fnd::PasswordDigest::make("s3cret");
    // The same password gives two texts because each digest has its own salt; both still verify
    // below.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("s3cret"), std::string::npos);
    EXPECT_TRUE(fnd::PasswordDigest::verify("s3cret", a));
    EXPECT_TRUE(fnd::PasswordDigest::verify("s3cret", b));
    EXPECT_FALSE(fnd::PasswordDigest::verify("s3cret ", a));
    EXPECT_FALSE(fnd::PasswordDigest::verify("", a));
    // Each entry breaks a different part: nothing at all, no fields, a count that is no number, a
    // salt that is not hex before a genuine last field, a digest two characters short, and another
    // scheme's name. All must give false and not throw.
    const std::vector<std::string> malformed = {"",
                                                "s3cret",
                                                "pbkdf2-sha256$x$00$00",
                                                "pbkdf2-sha256$1000$zz$" + a.substr(a.rfind('$') + 1),
                                                a.substr(0, a.size() - 2),
                                                "md5$1$00$" + std::string(64, '0')};
    for (const auto& bad : malformed) {
        EXPECT_FALSE(fnd::PasswordDigest::verify("s3cret", bad)) << bad;
    }
}

using testsupport::anyFileHolds;

TEST_F(SecretsTest, TheSecretServiceKeepsSecretsApart) {
    ASSERT_TRUE(testsupport::useTestSecretService()) << "dbus-daemon and gnome-keyring-daemon are needed";
    auto& store = fnd::SecureStore::shared();
    ASSERT_TRUE(store.setPassword("acme", "alice", "pw-a"));
    ASSERT_TRUE(store.setPassword("acme", "bob", "pw-b"));
    // The same account name under another service is a separate entry, so "pw-a" stays as it was.
    ASSERT_TRUE(store.setPassword("other", "alice", "pw-c"));
    EXPECT_EQ(store.password("acme", "alice"), "pw-a");
    EXPECT_EQ(store.password("other", "alice"), "pw-c");
    EXPECT_FALSE(store.password("acme", "carol").has_value());
    ASSERT_TRUE(store.setPassword("acme", "alice", "pw-a2"));
    EXPECT_EQ(store.password("acme", "alice"), "pw-a2");

    // A fresh store reads what the service kept.
    fnd::SecureStore::resetShared();
    auto& again = fnd::SecureStore::shared();
    EXPECT_TRUE(again.removePassword("acme", "alice"));
    EXPECT_FALSE(again.password("acme", "alice").has_value());
    EXPECT_EQ(again.password("acme", "bob"), "pw-b");
    EXPECT_TRUE(again.removeAll());
    EXPECT_FALSE(again.password("acme", "bob").has_value());
    // Nothing of it reached a file of the application's home.
    EXPECT_FALSE(anyFileHolds(home, "pw-b"));
    // "pw-b" went with removeAll() and "pw-a2" was removed by name, so both ways are covered.
    EXPECT_FALSE(anyFileHolds(home, "pw-a2"));
}

// A headless machine has no session bus and so no Secret Service: no secret is
// kept, none written. (A named bus would not do: GIO keeps the one an earlier
// test of this process reached.)
TEST_F(SecretsTest, WithoutASecretServiceNoSecretIsWrittenAnywhere) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // What an earlier version left in the clear goes at once.
    const std::string legacy = home + "/Library/Keychains/secrets.json";
    ASSERT_TRUE(fnd::FileManager::createDirectory(fnd::FileManager::deletingLastPathComponent(legacy), true));
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(legacy, R"({"acme":{"old":"pw-old"}})"));
    // The old file has to be in place before the store is rebuilt, because it is already gone when
    // shared() returns.
    fnd::SecureStore::resetShared();
    auto& store = fnd::SecureStore::shared();
    EXPECT_FALSE(fnd::FileManager::fileExists(legacy));
    // The caller learns from false that nothing was kept.
    EXPECT_FALSE(store.setPassword("acme", "alice", "pw-clear"));
    EXPECT_FALSE(store.password("acme", "alice").has_value());
    // The old file's entry is dropped, not carried over.
    EXPECT_FALSE(store.password("acme", "old").has_value());
    // Removing a secret that isn't there counts as success.
    EXPECT_TRUE(store.removePassword("acme", "alice"));
    EXPECT_FALSE(anyFileHolds(home, "pw-clear"));
    EXPECT_FALSE(anyFileHolds(home, "pw-old"));
}

TEST_F(SecretsTest, SecretsCompareWhole) {
    // A shared beginning is not enough: a trailing space, a change of case or an empty side makes
    // two secrets differ, while two empty ones are equal.
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"secret", "secret", true},
        {"secret", "secreT", false},
        {"secret", "secret ", false},
        {"secret", "", false},
        {"", "", true},
        {"密码", "密码", true},
    };
    for (const auto& [a, b, same] : cases) EXPECT_EQ(fnd::PasswordDigest::sameSecret(a, b), same) << a << " / " << b;
}
