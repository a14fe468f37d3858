/*
 * Covers what a device keeps about logins: the user table behind the offline check, the remembered
 * list with its secrets, and the clean-up after an account is blocked. The table tests save a
 * LoginInfo through DataAccessManager and check attempts against it by answer code. The list tests
 * drive RememberedLogins and then read back the entries, the secure store and the files. Most
 * steps depend on the client id in the shared LoginMode session, so a test sets it before it asks
 * for the shared data model. Each fixture builds on TestHome.
 */
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/RequestLogin.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/SecretService.h"
#include "tests/support/TestHome.h"

namespace {

using nlohmann::json;

LoginInfo record(const std::string& user, const std::string& client, const std::string& device,
                 const std::string& password) {
    LoginInfo info;
    info.accountId = user;
    info.clientId = client;
    info.deviceId = device;
    info.passWord = password;
    info.email = user + "@example.com";
    info.companyName = "Acme";
    info.companyLink = "http://example.com";
    return info;
}

// Starts each test with one saved user: "rep" of client "abc" on device "dev-1" with the password
// "secret".
class LoginUserTable : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // Has to precede sharedDataModel, because the models are opened for the session's client
        // id; with an unusable id the manager comes back without models.
        LoginMode::sharedInstance()->clientID = "abc";
        data = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(data->hasModels());
        ASSERT_TRUE(data->saveUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-1", "secret"))));
    }

    // Reads the column with plain SQL, since getUserInfo hands out no password. The result has one
    // string per row, so its size doubles as the row count.
    std::vector<std::string> storedPasswords() {
        std::vector<std::string> found;
        auto rows = SharedDatabase::sharedDataBase()->executeQuery("SELECT password FROM vantorel_login_user");
        while (rows.next()) found.push_back(rows.stringForColumn("password").value_or(""));
        rows.close();
        return found;
    }

    std::shared_ptr<DataAccessManager> data;
};

TEST_F(LoginUserTable, OfflineCheckAnswersTheFirstStepThatFindsNoRow) {
    struct Case {
        const char* name;
        LoginInfo attempt;
        const char* answer;
    };
    // Each refused attempt differs from the saved row in one field, so its code points at one
    // step: 210 for the client, 201 for the device, 202 for the user, 206 for the password. Only
    // the client id may differ in case; "REP" and "Secret" are both refused.
    const Case cases[] = {
        {"accepted", record("rep", "abc", "dev-1", "secret"), "200"},
        {"client in another case", record("rep", "ABC", "dev-1", "secret"), "200"},
        {"unknown client", record("rep", "xyz", "dev-1", "secret"), "210"},
        {"empty client", record("rep", "", "dev-1", "secret"), "210"},
        {"other device", record("rep", "abc", "dev-2", "secret"), "201"},
        {"empty device", record("rep", "abc", "", "secret"), "201"},
        {"user name compared exactly", record("REP", "abc", "dev-1", "secret"), "202"},
        {"unknown user", record("other", "abc", "dev-1", "secret"), "202"},
        {"wrong password", record("rep", "abc", "dev-1", "Secret"), "206"},
        {"empty password", record("rep", "abc", "dev-1", ""), "206"},
        // The stored digest itself is no password.
        {"stored text as password", record("rep", "abc", "dev-1", storedPasswords().at(0)), "206"},
        {"MD5 as password", record("rep", "abc", "dev-1", RequestLogin::passwordDigest("secret")), "206"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(data->checkLocalUserInfo(std::make_shared<LoginInfo>(c.attempt)), c.answer) << c.name;
    }
    // A null login is answered like an unknown client instead of being dereferenced.
    EXPECT_EQ(data->checkLocalUserInfo(nullptr), "210");
}

TEST_F(LoginUserTable, KeepsASaltedSlowDigestOneRowPerUserName) {
    auto first = storedPasswords();
    ASSERT_EQ(first.size(), 1u);
    // A search from the end that is limited to position 0 finds the text only at the very start,
    // so this is a prefix test.
    EXPECT_EQ(first[0].rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(first[0].find("secret"), std::string::npos);

    // A second save of the same user replaces the row with a new salt.
    ASSERT_TRUE(data->saveUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-9", "secret"))));
    auto second = storedPasswords();
    ASSERT_EQ(second.size(), 1u);
    // The password is the same in both saves, so only a fresh salt can make the stored texts
    // differ. Checking a password therefore has to use the salt of the stored row, not compare two
    // new digests.
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(data->checkLocalUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-9", "secret"))), "200");

    // Another user name adds a row even though client and device are the same: the user name alone
    // decides what is replaced.
    ASSERT_TRUE(data->saveUserInfo(std::make_shared<LoginInfo>(record("boss", "abc", "dev-9", "other"))));
    EXPECT_EQ(storedPasswords().size(), 2u);
    EXPECT_FALSE(data->saveUserInfo(nullptr));
}

TEST_F(LoginUserTable, LooksUpAUserWithoutItsPassword) {
    auto found = data->getUserInfo("rep");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->accountId, "rep");
    EXPECT_EQ(found->clientId, "abc");
    EXPECT_EQ(found->deviceId, "dev-1");
    EXPECT_EQ(found->email, "rep@example.com");
    EXPECT_EQ(found->companyName, "Acme");
    EXPECT_EQ(found->companyLink, "http://example.com");
    // A caller can't get the password or its digest from a lookup; checkLocalUserInfo is the way
    // to test one.
    EXPECT_TRUE(found->passWord.empty());
    EXPECT_FALSE(data->getUserInfo(""));
    EXPECT_FALSE(data->getUserInfo("Rep"));
    // Pasted into the SQL text, this name would make the condition true for every row and find
    // "rep". Finding nobody shows that the quotes are treated as part of the name.
    EXPECT_FALSE(data->getUserInfo("rep' OR '1'='1"));
}

TEST_F(LoginUserTable, MigrationMakesTheTableInADatabaseThatLacksIt) {
    auto db = SharedDatabase::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("DROP TABLE vantorel_login_user"));
    // With the table gone the check still answers, with the code for an unknown client, instead of
    // failing in some other way.
    EXPECT_EQ(data->checkLocalUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-1", "secret"))), "210");
    EXPECT_EQ(data->loginUserModel->updateVersion(), MigrationResult::Migrated);
    for (const char* column :
         {"useName", "password", "clientId", "deviceId", "lastLoginTime", "email", "companyName", "companyLink"}) {
        EXPECT_TRUE(db->columnExists("vantorel_login_user", column)) << column;
    }
    // Running it again on a complete table changes nothing.
    EXPECT_EQ(data->loginUserModel->updateVersion(), MigrationResult::Unchanged);
    // The dropped table took the user's row with it and the migration brings back only the
    // structure, so the user is saved again before the check.
    ASSERT_TRUE(data->saveUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-1", "secret"))));
    EXPECT_EQ(data->checkLocalUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-1", "secret"))), "200");
}

TEST_F(LoginUserTable, AManagerWithoutModelsAnswersNothing) {
    // The data member still holds the manager from SetUp. The shared one is released so that the
    // next request is made under the new client id.
    DataAccessManager::releaseDataModel();
    LoginMode::sharedInstance()->clientID = "../escape";
    auto refused = DataAccessManager::sharedDataModel();
    // The manager itself is not null, so callers may use it without a null check; its methods
    // refuse one by one.
    ASSERT_FALSE(refused->hasModels());
    EXPECT_FALSE(refused->saveUserInfo(std::make_shared<LoginInfo>(record("rep", "../escape", "d", "p"))));
    EXPECT_FALSE(refused->getUserInfo("rep"));
    // This attempt matches the row from SetUp and would get "200" there, so the answer shows that
    // the refused manager doesn't reach that database.
    EXPECT_EQ(refused->checkLocalUserInfo(std::make_shared<LoginInfo>(record("rep", "abc", "dev-1", "secret"))), "210");
}

// Gives each test a Secret Service of its own to keep passwords in. If that can't be started, the
// fatal check in SetUp makes gtest skip the test body.
class RememberedList : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        ASSERT_TRUE(testsupport::useTestSecretService()) << "dbus-daemon and gnome-keyring-daemon are needed";
    }
    // Without a shortcut argument the key is absent, which is not the same as "NO". The fixed
    // device id "dev-0" differs from the "dev-1" that the tests pass to refresh, so an overwritten
    // id would show.
    static json entry(const std::string& user, const std::string& client, const char* shortcut = nullptr) {
        json e = {{RememberedLogins::kUserID, user},
                  {RememberedLogins::kClientID, client},
                  {RememberedLogins::kDeviceID, "dev-0"}};
        if (shortcut) e[RememberedLogins::kUseShortcut] = shortcut;
        return e;
    }
    // Writes the list as one string per entry, in stored order, such as "rep@c1:YES". A "-" in
    // place of the flag means that the entry has no such key.
    static std::vector<std::string> order() {
        std::vector<std::string> seen;
        for (const auto& e : RememberedLogins::entries()) {
            seen.push_back(e.value(RememberedLogins::kUserID, "") + "@" + e.value(RememberedLogins::kClientID, "") +
                           ":" + e.value(RememberedLogins::kUseShortcut, "-"));
        }
        return seen;
    }
};

TEST_F(RememberedList, RefreshMovesTheEntryToTheFrontAndHandsTheClientsTileOver) {
    // Entries "ann" and "rep" share client c1 while "bob" has c2, so the test can tell a change
    // within one client from a change to the whole list.
    RememberedLogins::store(json::array({entry("ann", "c1", "YES"), entry("bob", "c2", "YES"), entry("rep", "c1")}));
    fnd::SecureStore::shared().setPassword("c1", "rep", "kept");

    // With the box ticked, "rep" moves from third to first place and gets YES. The other entry of
    // c1 drops to NO, because a client has one tile, and c2 is left alone.
    RememberedLogins::refresh("rep", "c1", "dev-1", "typed", true);
    EXPECT_EQ(order(), (std::vector<std::string>{"rep@c1:YES", "ann@c1:NO", "bob@c2:YES"}));
    // An existing entry keeps its stored password and device id.
    EXPECT_EQ(RememberedLogins::password("c1", "rep"), "kept");
    EXPECT_EQ(RememberedLogins::entries()[0].value(RememberedLogins::kDeviceID, ""), "dev-0");

    // Without the box ticked the flags stay; only the entry moves.
    RememberedLogins::refresh("bob", "c2", "dev-1", "typed", false);
    EXPECT_EQ(order(), (std::vector<std::string>{"bob@c2:YES", "rep@c1:YES", "ann@c1:NO"}));
}

TEST_F(RememberedList, ANewEntryKeepsItsPasswordInTheSecureStoreOnly) {
    RememberedLogins::refresh("rep", "c1", "dev-1", "pa55word", false);
    RememberedLogins::refresh("rep", "", "dev-1", "pa55word", true); // an empty client makes no entry
    EXPECT_EQ(order(), std::vector<std::string>{"rep@c1:-"});
    EXPECT_EQ(RememberedLogins::entries()[0].value(RememberedLogins::kDeviceID, ""), "dev-1");
    EXPECT_EQ(RememberedLogins::password("c1", "rep"), "pa55word");
    std::string defaults;
    fnd::FileManager::readFile(fnd::UserDefaults::standard().filePath(), defaults);
    // Finding the list's key proves that the file was written and read; without it, the missing
    // password on the next line would prove nothing.
    EXPECT_NE(defaults.find("Login_Info_Array"), std::string::npos);
    EXPECT_EQ(defaults.find("pa55word"), std::string::npos);
    // Matching depends on the stored secret: the right password yields the client, a wrong one
    // yields an empty list even though the user is known.
    EXPECT_EQ(RememberedLogins::clientIdsMatching("rep", "pa55word"), std::vector<std::string>{"c1"});
    EXPECT_TRUE(RememberedLogins::clientIdsMatching("rep", "other").empty());
}

TEST_F(RememberedList, RemovingABlockedAccountTakesOnlyTheFirstEntryOfThatUser) {
    // New entries go to the front, so after these three calls the list reads ann@c1, rep@c1,
    // rep@c2.
    RememberedLogins::refresh("rep", "c2", "dev-1", "p2", false);
    RememberedLogins::refresh("rep", "c1", "dev-1", "p1", false);
    RememberedLogins::refresh("ann", "c1", "dev-1", "p3", false);
    auto session = LoginMode::sharedInstance();
    session->acountID = "rep";
    session->clientID = "c2"; // the client of the entry is not compared
    session->removeBlockAccount();
    // The first "rep" entry is the one of c1, and it goes although the session names c2. Its
    // secret goes with it, while the secret of c2 stays.
    EXPECT_EQ(order(), (std::vector<std::string>{"ann@c1:-", "rep@c2:-"}));
    EXPECT_FALSE(RememberedLogins::password("c1", "rep"));
    EXPECT_EQ(RememberedLogins::password("c2", "rep"), "p2");
}

TEST_F(RememberedList, DeletingATileMovesItsEntryToTheEndWithoutDeviceId) {
    RememberedLogins::store(json::array({entry("rep", "c1", "YES"), entry("ann", "c2", "YES")}));
    fnd::SecureStore::shared().setPassword("c1", "rep", "kept");
    RememberedLogins::deleteTile("c1", "rep");
    // The entry isn't erased: it turns to NO, moves behind the others and loses its device id, but
    // its password can still be read. It no longer counts among the tile entries, where only "ann"
    // is left.
    EXPECT_EQ(order(), (std::vector<std::string>{"ann@c2:YES", "rep@c1:NO"}));
    EXPECT_FALSE(RememberedLogins::entries()[1].contains(RememberedLogins::kDeviceID));
    EXPECT_EQ(RememberedLogins::password("c1", "rep"), "kept");
    ASSERT_EQ(RememberedLogins::tileEntries().size(), 1u);
    EXPECT_EQ(RememberedLogins::tileEntries()[0].value(RememberedLogins::kUserID, ""), "ann");
}

// Without a Secret Service the entry keeps its account and client; its tile
// asks for the password, which is written nowhere.
TEST_F(RememberedList, WithoutASecretServiceANewEntryKeepsOnlyAccountAndClient) {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A shared store made earlier could still hold its connection, so it is dropped and the next
    // use starts without the bus address.
    fnd::SecureStore::resetShared();
    RememberedLogins::refresh("rep", "c1", "dev-1", "pa55word", true);
    EXPECT_EQ(order(), std::vector<std::string>{"rep@c1:YES"});
    EXPECT_FALSE(RememberedLogins::password("c1", "rep"));
    // With no stored password there is nothing to match against, so even the right one finds no
    // client. The entry still has its tile.
    EXPECT_TRUE(RememberedLogins::clientIdsMatching("rep", "pa55word").empty());
    ASSERT_EQ(RememberedLogins::tileEntries().size(), 1u);
    EXPECT_FALSE(testsupport::anyFileHolds(home, "pa55word"));
}

TEST_F(RememberedList, AMalformedListReadsAsEmpty) {
    fnd::UserDefaults::standard().setObject(RememberedLogins::kListKey, "not a list");
    EXPECT_TRUE(RememberedLogins::entries().empty());
    // An element that is no object, here the number 1, is passed over and the valid entry beside
    // it survives.
    fnd::UserDefaults::standard().setObject(RememberedLogins::kListKey, json::array({1, entry("rep", "c1")}));
    EXPECT_EQ(order(), std::vector<std::string>{"rep@c1:-"});
}

using BlockedAccount = testsupport::TestHome;

TEST_F(BlockedAccount, RemovesTheClientFolderTheRememberedLoginAndTheSyncFlags) {
    auto session = LoginMode::sharedInstance();
    session->acountID = "rep";
    session->clientID = "ACME";
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->hasModels()); // the database is open
    // Taken while the session's client is "ACME"; the path is needed again after the folder is
    // gone.
    const std::string folder = DataAccessManager::clientFolderPath();
    ASSERT_TRUE(fnd::FileManager::isDirectory(folder));
    auto& defaults = fnd::UserDefaults::standard();
    for (const char* flag : {"ACME-FileSynced", "ACME-ProductSynced", "ACME-CustomerSynced", "ACME-IconSynced"}) {
        defaults.setString(flag, "x");
    }
    // Belongs to another client and must survive, so the removal has to go by the client's own
    // prefix and not by the ending of the key.
    defaults.setString("OTHER-FileSynced", "x");
    RememberedLogins::refresh("rep", "ACME", "dev-1", "p", false);

    session->removeBlockAccount();
    EXPECT_FALSE(fnd::FileManager::fileExists(folder));
    EXPECT_TRUE(RememberedLogins::entries().empty());
    for (const char* flag : {"ACME-FileSynced", "ACME-ProductSynced", "ACME-CustomerSynced", "ACME-IconSynced"}) {
        EXPECT_FALSE(defaults.hasKey(flag)) << flag;
    }
    EXPECT_TRUE(defaults.hasKey("OTHER-FileSynced"));
    // The next data access makes a fresh database for the client.
    EXPECT_TRUE(DataAccessManager::sharedDataModel()->hasModels());

    // Without a usable client id no folder is touched.
    const std::string documents = fnd::FileManager::deletingLastPathComponent(folder);
    DataAccessManager::releaseDataModel();
    // Joined to the documents path, an empty id would name the documents folder itself and ".."
    // its parent, so removing either would take every client's data. "a/b" is refused as well,
    // being more than one folder name.
    for (const char* id : {"", "..", "a/b"}) {
        session->clientID = id;
        session->removeBlockAccount();
        EXPECT_TRUE(fnd::FileManager::isDirectory(documents)) << id;
    }
}

} // namespace
