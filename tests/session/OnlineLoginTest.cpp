/*
 * Runs logins against the fixture's test backend and checks what they leave behind: session
 * fields, stored rows, files, wait box entries, screen events and the order of requests. A login
 * goes out as command 258; once its reply has made the session Online, a delayed step on the
 * session's clock asks for the configuration with 260, and a missing skin is then fetched with 769
 * and acknowledged with 517. Tests change the outcome by rewriting the served fixture files or
 * injecting a fault, which has to happen before the login is sent. The later tests cover a full
 * resync, where unsent local work has to survive the clearing of the client's data.
 */
#include "tests/session/SessionFixture.h"

#include "Classes/Common/Language.h"
#include "Classes/Login/RememberedLogins.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Login/UnsentWork.h"
#include "Platform/Foundation/SecureStore.h"

namespace sessiontest {
namespace {

// The result of the read is dropped, so a caller that must tell a missing file from an empty one
// has to check for the file itself.
std::string fileText(const std::string& path) {
    std::string text;
    fm::readFile(path, text);
    return text;
}

// Reads the password column directly, because the user returned by getUserInfo has an empty
// passWord and cannot show what is stored. No database, no row and a NULL column all come back as
// an empty string.
std::string storedDigestOf(const std::string& user) {
    auto db = SharedDatabase::sharedDataBase();
    if (!db) return {};
    auto rows = db->executeQuery("SELECT password FROM vantorel_login_user WHERE useName = ?", {user});
    std::string digest = rows.next() ? rows.stringForColumn("password").value_or("") : "";
    // The digest is copied out before this, and the rows are closed so that no open statement
    // stays on the shared database.
    rows.close();
    return digest;
}

using OnlineLogin = SessionTest;

// Follows one first login from start to end. The checks are placed in the order in which the
// effects become visible, so moving them across the waits would change what they prove.
TEST_F(OnlineLogin, NewClientIsRecordedConfiguredAfterOneAndAHalfSecondsAndGetsItsSkin) {
    serveSkin();
    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    // With both flags true, the login is expected to leave a remembered entry marked "YES" for the
    // shortcut, which is checked at the end.
    session->login(typedLogin(), true, true);

    // The session turns Online before the configuration has been asked for, so everything checked
    // up to the first advance comes from the login reply alone.
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    EXPECT_EQ(session->vendorId, 42);
    EXPECT_EQ(session->email, "rep@example.com");
    EXPECT_EQ(session->companyName, "Acme Trading");
    EXPECT_EQ(session->userAccess, 1);
    EXPECT_TRUE(session->needUpdate);
    EXPECT_FALSE(session->sessionId.empty());

    // The login user is stored with a salted slow digest, never the password or its MD5.
    auto stored = DataAccessManager::sharedDataModel()->getUserInfo("rep");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->clientId, "ACME");
    EXPECT_EQ(stored->deviceId, "dev-1");
    EXPECT_EQ(stored->email, "rep@example.com");
    EXPECT_TRUE(stored->passWord.empty());
    std::string digest = storedDigestOf("rep");
    // Searching backwards from position 0 can match only at position 0, so a result of 0 means
    // that the digest starts with this prefix.
    EXPECT_EQ(digest.rfind("pbkdf2-sha256$", 0), 0u) << digest;
    EXPECT_EQ(digest.find("secret"), std::string::npos);
    EXPECT_EQ(digest.find(RequestLogin::passwordDigest("secret")), std::string::npos);

    // The migration ran for this client and its version is recorded.
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("ACME-App_version"), fnd::AppPaths::appVersion());
    // The list holds one entry and no "end": the box stays open while the configuration step is
    // waiting.
    EXPECT_EQ(waitBox, std::vector<std::string>{"begin:" + Language::text("SYNUSERCONFIG")});
    EXPECT_EQ(waitTimeouts, std::vector<double>{300});

    // The configuration waits 1.5 s of the session's clock.
    fnd::RunLoop::main().runFor(0.2);
    // This stops just short of the limit: at 1.4 s nothing may be sent, and the further 0.1 s
    // below makes exactly 1.5 s. The run loop turns in between, so a request sent too early would
    // have time to show.
    advance(1.4);
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(backend.requestsFor(260).empty());
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return recorder->has("success"); }));
    // The acknowledgement is waited for separately, since being told of success does not prove
    // that 517 has already reached the backend.
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(517).size() == 1; }));

    EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
    // The recorder is still held by this test, so an empty delegate means that the session let go
    // of it, not that it expired.
    EXPECT_EQ(session->delegate.lock(), nullptr);
    EXPECT_FALSE(session->needUpdateSkin);
    // The order matters as well as the set: the skin is fetched only after the configuration and
    // acknowledged only after the download.
    EXPECT_EQ(commands(), (std::vector<int>{258, 260, 769, 517}));
    EXPECT_EQ(backend.requestsFor(517)[0].parameters.value("tableType", ""), "skin");
    EXPECT_NE(backend.requestsFor(769)[0].path.find("/images/ACME/SkinImages.zip"), std::string::npos);
    EXPECT_EQ(fileText(clientFolder() + "/SkinImages/homelogo.png"), "logo");
    // Only the unpacked folder stays; the archive itself has to be gone after the installation.
    EXPECT_FALSE(fm::fileExists(clientFolder() + "/SkinImages.zip"));
    ASSERT_TRUE(ConfigManager::sharedInstance()->modelDescArray());
    EXPECT_TRUE(ConfigManager::sharedInstance()->isOnShow(ConfigManager::Library));

    // The remembered login keeps its password in the secure store only.
    auto list = RememberedLogins::entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].value(RememberedLogins::kUserID, ""), "rep");
    EXPECT_EQ(list[0].value(RememberedLogins::kClientID, ""), "ACME");
    EXPECT_EQ(list[0].value(RememberedLogins::kUseShortcut, ""), "YES");
    EXPECT_EQ(RememberedLogins::password("ACME", "rep"), "secret");
    // The defaults file is searched as raw text, so the password would be found under whatever key
    // it had been written.
    std::string defaultsFile = fileText(fnd::UserDefaults::standard().filePath());
    EXPECT_EQ(defaultsFile.find("secret"), std::string::npos);
    EXPECT_FALSE(logMentions("secret"));
    EXPECT_FALSE(logMentions(RequestLogin::passwordDigest("secret")));
}

// The session holds its delegate weakly, so a destroyed screen must neither be called nor stop the
// set-up: the skin is still acknowledged and the wait box still closes.
TEST_F(OnlineLogin, AScreenGoneBeforeTheLoginEndsIsNotToldAndTheWaitBoxCloses) {
    serveSkin();
    auto gone = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = gone;
    session->login(typedLogin(), true, true);
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    // This drops the last strong reference while the configuration step is still waiting, so the
    // delegate has expired by the time that step runs.
    gone.reset();
    advance(1.5);
    ASSERT_TRUE(waitFor([&] { return backend.requestsFor(517).size() == 1; }));
    // The result is not asserted. This only gives the remaining work time to finish, and the
    // checks below decide.
    waitFor([&] { return idle(); }, 5);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(waitBox.empty());
    EXPECT_EQ(waitBox.back(), "end");
}

TEST_F(OnlineLogin, FullResyncClearsTheClientAndAsksForTheConfigurationAfterThreeSeconds) {
    serveSkin();
    // A client seen before: data on disk, its sync flags, a remembered entry.
    auto login = nlohmann::json::parse(fileText(fixtures + "/ACME/login.json"));
    // This field in the login reply is what asks for the full resync. The fixture file is
    // rewritten before the login because the reply is made from it.
    login["syncAll"] = "1";
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/login.json", login.dump()));
    fm::createDirectory(clientFolder(), true);
    ASSERT_TRUE(fm::writeFileAtomically(clientFolder() + "/old-file.txt", "old"));
    auto& defaults = fnd::UserDefaults::standard();
    for (const char* flag : {"ACME-FileSynced", "ACME-ProductSynced", "ACME-CustomerSynced", "ACME-IconSynced"}) {
        defaults.setString(flag, "2026-01-01");
    }
    // The entry is created beforehand so that the empty list checked later proves a removal and
    // not merely that nothing was added.
    RememberedLogins::refresh("rep", "ACME", "dev-1", "secret", false);

    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    session->login(typedLogin(), false, false);
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));

    EXPECT_FALSE(fm::fileExists(clientFolder() + "/old-file.txt"));
    // The old file is gone but a database is there again, and it already holds the user. The user
    // row therefore has to be written after the clearing, or it would be lost with the old data.
    EXPECT_TRUE(fm::fileExists(clientFolder() + "/vantorel_lite.sqlite"));
    EXPECT_TRUE(DataAccessManager::sharedDataModel()->getUserInfo("rep"));
    for (const char* flag : {"ACME-FileSynced", "ACME-ProductSynced", "ACME-CustomerSynced", "ACME-IconSynced"}) {
        EXPECT_FALSE(defaults.hasKey(flag)) << flag;
    }
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_EQ(waitBox, std::vector<std::string>{"begin:" + Language::text("LOGINSUCCESSANDBOUND")});

    // The wait has two halves: at 1.5 s only the text of the box changes, at 1.5 + 1.4 = 2.9 s
    // there is still no request, and the last 0.1 s brings it to 3.0 s.
    advance(1.5);
    EXPECT_EQ(waitBox.back(), "change:" + Language::text("SYNUSERCONFIG"));
    advance(1.4);
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(backend.requestsFor(260).empty());
    advance(0.1);
    ASSERT_TRUE(waitFor([&] { return recorder->has("success"); }));
    // Exactly one request shows that the three-second wait replaces the usual 1.5 s step and does
    // not come on top of it.
    EXPECT_EQ(backend.requestsFor(260).size(), 1u);
}

// The first login installs the skin and records the version. The second finds both unchanged, so
// it ends after 258 and 260 with no download and no acknowledgement.
TEST_F(OnlineLogin, SameVersionKeepsTheSkinAndCompletesFromTheStoredConfiguration) {
    auto first = std::make_shared<DelegateRecorder>();
    serveSkin();
    loginOnlineToSuccess(first);
    ASSERT_EQ(first->events, std::vector<std::string>{"success"});
    ASSERT_TRUE(fm::isDirectory(clientFolder() + "/SkinImages"));
    logout();
    // Without this, commands() would also list the four requests of the first login.
    backend.clearRequests();

    auto again = std::make_shared<DelegateRecorder>();
    loginOnlineToSuccess(again);
    EXPECT_EQ(again->events, std::vector<std::string>{"success"});
    EXPECT_EQ(commands(), (std::vector<int>{258, 260}));
    EXPECT_TRUE(fm::isDirectory(clientFolder() + "/SkinImages"));
}

// The version recorded by the first login differs from the one reported for the second, which is
// enough to drop the installed skin. The second login then sends the same four commands as a first
// one.
TEST_F(OnlineLogin, ANewVersionDeletesTheSkinSoItIsDownloadedAgain) {
    auto first = std::make_shared<DelegateRecorder>();
    serveSkin();
    loginOnlineToSuccess(first);
    logout();
    // The shell reports a newer application than the client's database has seen.
    LoginMode::sharedInstance()->hooks.application.currentVersion = [] { return std::string("9.9.9"); };
    backend.clearRequests();

    auto again = std::make_shared<DelegateRecorder>();
    loginOnlineToSuccess(again);
    EXPECT_EQ(again->events, std::vector<std::string>{"success"});
    EXPECT_EQ(commands(), (std::vector<int>{258, 260, 769, 517}));
    // The new version has to be recorded as well, otherwise each later login would see a change
    // again and fetch the skin once more.
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("ACME-App_version"), "9.9.9");
}

TEST_F(OnlineLogin, AFailedSkinDownloadIsNotAcknowledgedAndTheLoginCompletes) {
    // No archive on the server: the download answers 404.
    auto recorder = std::make_shared<DelegateRecorder>();
    loginOnlineToSuccess(recorder);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
    // The transport tries a single download again on its own; none is acknowledged.
    auto seen = commands();
    // The next check builds a range of three elements from begin(), which would run past the end
    // of a shorter list.
    ASSERT_GE(seen.size(), 3u);
    // Only the first three commands are compared, because the number of repeated downloads after
    // them is left to the transport.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 3), (std::vector<int>{258, 260, 769}));
    EXPECT_TRUE(backend.requestsFor(517).empty());
    EXPECT_FALSE(fm::isDirectory(clientFolder() + "/SkinImages"));
}

// Both archives are delivered successfully but must leave no skin folder. The login still ends in
// success, since the skin is not a condition for it.
TEST_F(OnlineLogin, ASkinArchiveThatInstallsNothingIsNotAcknowledged) {
    for (const std::string& served : {std::string("not a zip"), std::string("zip-slip")}) {
        SCOPED_TRACE(served);
        if (served == "zip-slip") {
            // One entry is good and the other climbs out of the target folder. The archive has to
            // be refused as a whole: the check below expects no SkinImages folder, so not even
            // homelogo.png may stay.
            ASSERT_TRUE(writeZip(fixtures + "/ACME/files/SkinImages.zip",
                                 {{"SkinImages/homelogo.png", "logo"}, {"../../escaped.png", "x"}}));
        } else {
            ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/files/SkinImages.zip", served));
        }
        auto recorder = std::make_shared<DelegateRecorder>();
        loginOnlineToSuccess(recorder);
        EXPECT_EQ(recorder->events, std::vector<std::string>{"success"});
        // A download that arrived is not repeated even if its content is useless, unlike one
        // answered with 404.
        EXPECT_EQ(backend.requestsFor(769).size(), 1u);
        EXPECT_TRUE(backend.requestsFor(517).empty());
        EXPECT_FALSE(fm::isDirectory(clientFolder() + "/SkinImages"));
        // Ends the round so that the second archive meets a new login and a request count starting
        // at zero.
        logout();
        backend.clearRequests();
    }
}

TEST_F(OnlineLogin, RefusedLoginClearsTheSessionAndTellsTheReplysMessage) {
    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    session->login(typedLogin("wrong"), true, false);
    // Two events are expected, the buttons being released first and the error told after that, so
    // waiting for just one could compare a half-filled list.
    ASSERT_TRUE(waitFor([&] { return recorder->events.size() >= 2; }));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"buttons", "error:" + Language::text("201")}));
    EXPECT_EQ(session->loginType, LoginMode::None);
    EXPECT_EQ(session->delegate.lock(), nullptr);
    // There is no "begin" before it: a refused login never reaches the set-up that opens the box,
    // yet the box is still told to close.
    EXPECT_EQ(waitBox, std::vector<std::string>{"end"});
    EXPECT_TRUE(RememberedLogins::entries().empty());
    EXPECT_FALSE(logMentions("wrong"));
}

// The delegate frees the shared session while that session is still inside the call to it. The
// test holds no pointer to the session in a variable, because that would keep the instance alive
// and hide the case.
TEST_F(OnlineLogin, AScreenThatLogsOutFromItsCallbackEndsTheSessionSafely) {
    struct LoggingOut : DelegateRecorder {
        void loginErroWithMessage(const std::string& message) override {
            // The event is recorded before the session is freed, so the wait below sees it
            // whatever happens afterwards.
            DelegateRecorder::loginErroWithMessage(message);
            LoginMode::freeInstance();
        }
    };
    auto recorder = std::make_shared<LoggingOut>();
    LoginMode::sharedInstance()->delegate = recorder;
    LoginMode::sharedInstance()->login(typedLogin("wrong"), true, false);
    ASSERT_TRUE(waitFor([&] { return recorder->events.size() >= 2; }));
    // Gives work still queued by the freed session a chance to run before the state is checked.
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(LoginMode::sharedInstance()->loginType, LoginMode::None);
    EXPECT_EQ(LoginMode::sharedInstance()->delegate.lock(), nullptr);
}

TEST_F(OnlineLogin, RefusedConfigurationKeepsTheSessionOnlineAndTellsTheMessage) {
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Status, 260).answering("208"));
    auto recorder = std::make_shared<DelegateRecorder>();
    // Despite its name, the helper also returns when the login ends in an error, which is the one
    // event expected here.
    loginOnlineToSuccess(recorder);
    auto session = LoginMode::sharedInstance();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].rfind("error:", 0), 0u);
    EXPECT_EQ(session->loginType, LoginMode::Online);
    // The delegate stays set here, whereas a successful login and a refused one both clear it.
    EXPECT_EQ(session->delegate.lock(), recorder);
    EXPECT_EQ(waitBox.back(), "end");
    EXPECT_EQ(commands(), (std::vector<int>{258, 260}));
}

// A lock status must take one path only: it reaches the lock handler once, and the screen gets
// neither the "buttons" nor the "error" event of an ordinary refusal.
TEST_F(OnlineLogin, LockStatusOfTheLoginGoesToTheLockHandlerNotToTheScreen) {
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Status, 258).answering("114"));
    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    session->login(typedLogin(), true, false);
    ASSERT_TRUE(waitFor([&] { return !lockStatuses.empty(); }));
    // The handler has already been called by now; the extra time would let a late event for the
    // screen show up.
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"114"});
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_NE(session->loginType, LoginMode::Online);
}

} // namespace
} // namespace sessiontest

namespace sessiontest {
namespace {

// The query is wrapped as a scalar subquery named n, so it must yield a single column; besides
// counts this also allows the seq lookup further down. The text is inserted as it stands, so pass
// only literals written in the tests. The shared database must be open already, as its pointer is
// used unchecked, and -1 means that no row came back.
int countOf(const std::string& sql) {
    auto rows = SharedDatabase::sharedDataBase()->executeQuery("SELECT (" + sql + ") AS n");
    int n = rows.next() ? rows.intForColumn("n") : -1;
    rows.close();
    return n;
}

// The id in the reply would lead out of the documents folder if it were joined to a path. The
// login itself is accepted, but the configuration step ends in an error and no skin is requested.
TEST_F(OnlineLogin, AClientIdFromTheServerThatIsNoPlainNameReachesNoFolder) {
    auto login = nlohmann::json::parse(fileText(fixtures + "/ACME/login.json"));
    login["vendor"]["clientId"] = "../../evil";
    // The full resync is requested too, because it deletes client data and would do the most harm
    // with a wrong path.
    login["syncAll"] = "1";
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/login.json", login.dump()));
    const std::string documents = fnd::AppPaths::documents();
    // This folder stands in for unrelated data and has to survive the resync.
    fm::createDirectory(documents + "/keep", true);

    auto recorder = std::make_shared<DelegateRecorder>();
    auto session = LoginMode::sharedInstance();
    session->delegate = recorder;
    session->login(typedLogin(), true, false);
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    // Three seconds cover the longer wait that a full resync uses.
    advance(3.0);
    ASSERT_TRUE(waitFor([&] { return !recorder->events.empty(); }));

    EXPECT_EQ(session->clientID, "../../evil");
    EXPECT_EQ(recorder->events, std::vector<std::string>{"error:" + Language::text("CONFIGRATIONINFOERROR")});
    EXPECT_TRUE(backend.requestsFor(769).empty());
    EXPECT_TRUE(fm::isDirectory(documents + "/keep"));
    // If the documents folder lies directly in home, "../../evil" climbs first to home and then to
    // its parent, which is the place looked at here. The two checks below cover a climb of one
    // level, written once with the last component cut off and once with "..".
    EXPECT_FALSE(fm::fileExists(fm::deletingLastPathComponent(home) + "/evil"));
    EXPECT_FALSE(fm::fileExists(fm::deletingLastPathComponent(documents) + "/evil"));
    EXPECT_FALSE(fm::fileExists(documents + "/../evil"));
}

// Order 7 is not uploaded and belongs to the local customer -1; order 8 is uploaded and belongs to
// customer 5. Only 7 and -1, with the rows hanging on them, may be there after the resync.
TEST_F(OnlineLogin, FullResyncKeepsTheUnsentOrdersAndTheLocalCustomers) {
    auto session = LoginMode::sharedInstance();
    session->clientID = "ACME";
    // The comma operator calls sharedDataModel first for its effect and keeps only the shared
    // database. The client id has to be set before this, as the database belongs to that client.
    auto db = (DataAccessManager::sharedDataModel(), SharedDatabase::sharedDataBase());
    ASSERT_TRUE(db->executeStatements(
        "INSERT INTO vantorel_customer(customer_id,customer_name) VALUES(-1,'Walk-in'),(5,'From the server');"
        "INSERT INTO vantorel_customer_address(customer_id,address) VALUES(-1,'1 Local St'),(5,'9 Server Rd');"
        "INSERT INTO vantorel_customer_contact(customer_id,first_name) VALUES(-1,'Lee');"
        "INSERT INTO vantorel_quote_order(order_id,customer_id,order_number,uploaded) VALUES(7,-1,'rep_1',0),"
        "(8,5,'rep_2',1);"
        "INSERT INTO vantorel_quote_order_item(order_item_id,order_id,order_item_sku,product_quantity) "
        "VALUES(70,7,'SKU-1',2),(71,7,'SKU-2',1),(80,8,'SKU-3',5);"));
    logout();

    auto login = nlohmann::json::parse(fileText(fixtures + "/ACME/login.json"));
    login["syncAll"] = "1";
    ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/login.json", login.dump()));
    auto recorder = std::make_shared<DelegateRecorder>();
    // The pointer is fetched again after the logout, because the old one may refer to the session
    // that has ended.
    session = LoginMode::sharedInstance();
    session->delegate = recorder;
    session->login(typedLogin(), true, false);
    ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));

    // The ids are checked as well as the row: order lines, addresses and contacts refer to them by
    // number, so renumbering would break the links.
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_quote_order WHERE order_id = 7 AND customer_id = -1"), 1);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_quote_order_item WHERE order_id = 7"), 2);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer WHERE customer_id = -1"), 1);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer_address WHERE customer_id = -1"), 1);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer_contact WHERE customer_id = -1"), 1);
    // What the server has is not kept: the resync brings it again.
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_quote_order WHERE order_id = 8"), 0);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_quote_order_item WHERE order_id = 8"), 0);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer WHERE customer_id = 5"), 0);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer_address WHERE customer_id = 5"), 0);
    // The next new order counts on from the kept ones.
    EXPECT_EQ(countOf("SELECT seq FROM sqlite_sequence WHERE name = 'vantorel_quote_order'"), 7);
    EXPECT_TRUE(DataAccessManager::sharedDataModel()->getUserInfo("rep"));
    // No working copy may stay behind in the temporary folder once the work is back.
    EXPECT_FALSE(fm::fileExists(fm::appendingPathComponent(fnd::AppPaths::tmp(), "unsent-work.sqlite")));
}

// A client with an unsent order (7) of a local customer and a server customer (5)
// whose next login asks for a full resync.
class FullResync : public OnlineLogin {
protected:
    void SetUp() override {
        OnlineLogin::SetUp();
        auto session = LoginMode::sharedInstance();
        session->clientID = "ACME";
        auto db = (DataAccessManager::sharedDataModel(), SharedDatabase::sharedDataBase());
        ASSERT_TRUE(db->executeStatements(
            "INSERT INTO vantorel_customer(customer_id,customer_name) VALUES(-1,'Walk-in'),(5,'From the server');"
            "INSERT INTO vantorel_quote_order(order_id,customer_id,order_number,uploaded) VALUES(7,-1,'rep_1',0);"));
        // The flag tells the outcomes apart: it keeps its value when the resync stops early and
        // disappears when the resync goes ahead.
        fnd::UserDefaults::standard().setString("ACME-ProductSynced", "synced");
        auto login = nlohmann::json::parse(fileText(fixtures + "/ACME/login.json"));
        login["syncAll"] = "1";
        ASSERT_TRUE(fm::writeFileAtomically(fixtures + "/ACME/login.json", login.dump()));
    }

    // A line table of a form that keyed its lines by text: the fresh table's
    // integer key refuses such a line, so the kept work cannot go back.
    static void keepWorkTheFreshTableRefuses() {
        // SQLite cannot turn '7-a' into an integer and refuses it for an integer primary key. The
        // line belongs to the unsent order 7, so it is part of the work to be kept: it can be
        // copied out of this table but not put back into the fresh one.
        ASSERT_TRUE(SharedDatabase::sharedDataBase()->executeStatements(
            "DROP TABLE vantorel_quote_order_item;"
            "CREATE TABLE vantorel_quote_order_item(order_item_id Varchar PRIMARY KEY, order_id integer,"
            " order_item_sku Varchar(64), product_quantity integer);"
            "INSERT INTO vantorel_quote_order_item VALUES ('7-a', 7, 'SKU-1', 2);"));
    }

    // Logs out first, so the login meets the prepared rows as data of an earlier session. The
    // caller must keep the recorder alive, since the session holds it weakly; a null recorder
    // makes the login a silent one. A failed assertion here leaves only this helper, not the
    // calling test.
    void loginAskingForTheResync(const std::shared_ptr<DelegateRecorder>& recorder) {
        logout();
        auto session = LoginMode::sharedInstance();
        session->delegate = recorder;
        session->login(typedLogin(), true, false);
        ASSERT_TRUE(waitFor([&] { return session->loginType == LoginMode::Online; }));
    }

    // The id is given in lower case although the client is ACME elsewhere; the tests below expect
    // the copy under this path.
    static std::string copyPath() { return UnsentWork::safetyCopyPath("acme"); }
};

// The copy has to exist before anything is deleted, so when it cannot be made the resync is given
// up and the old data stays, including customer 5, which a resync would drop.
TEST_F(FullResync, StopsWithoutRemovingAnythingWhenTheUnsentWorkCannotBeCopied) {
    // Application Support cannot hold the copy.
    ASSERT_TRUE(fm::removeItem(fnd::AppPaths::applicationSupport()));
    // With a plain file in place of the folder, nothing can be created below that path.
    ASSERT_TRUE(fm::writeFileAtomically(fnd::AppPaths::applicationSupport(), "not a folder"));
    auto recorder = std::make_shared<DelegateRecorder>();
    loginAskingForTheResync(recorder);

    EXPECT_TRUE(recorder->has("error:" + Language::text("FULLSYNCSTOPPED"))) << testing::PrintToString(recorder->events);
    // Called for its effect only: countOf needs the shared database to be open.
    DataAccessManager::sharedDataModel();
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_quote_order WHERE order_id = 7"), 1);
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer WHERE customer_id = 5"), 1);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("ACME-ProductSynced"), "synced");
    // The login goes on as without a resync.
    advance(3);
    // The error told earlier does not end the login, so the recorder is searched for "success" and
    // not compared with a one-entry list.
    ASSERT_TRUE(waitFor([&] { return recorder->has("success"); }));
}

// Here the copy succeeds and the clearing is done, but putting the work back fails. The safety
// copy is then the only place that still holds order 7.
TEST_F(FullResync, AFailedRestoreIsToldAndTheCopyOfTheOldDatabaseIsKept) {
    keepWorkTheFreshTableRefuses();
    auto recorder = std::make_shared<DelegateRecorder>();
    loginAskingForTheResync(recorder);

    EXPECT_TRUE(recorder->has("error:" + Language::text("UNSENTWORKNOTRESTORED")))
        << testing::PrintToString(recorder->events);
    DataAccessManager::sharedDataModel();
    // Zero means that the local customer -1 is absent too, although its own row would fit: the
    // restore leaves all of the work or none of it.
    EXPECT_EQ(countOf("SELECT count(*) FROM vantorel_customer"), 0);
    EXPECT_FALSE(fnd::UserDefaults::standard().hasKey("ACME-ProductSynced"));
    // The old database waits whole beside the client folder.
    SharedDatabase copy(copyPath());
    ASSERT_TRUE(copy.open());
    auto rows = copy.executeQuery("SELECT count(*) AS n FROM vantorel_quote_order WHERE order_id = 7");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.intForColumn("n"), 1);
    rows.close();
    advance(3);
    ASSERT_TRUE(waitFor([&] { return recorder->has("success"); }));
}

TEST_F(FullResync, AFailedRestoreDuringASilentLoginIsToldInAnAlert) {
    keepWorkTheFreshTableRefuses();
    struct Shown {
        std::string title, message, cancel, other;
        int tag = 0;
    } shown;
    // The hook is set before the helper logs out, so it has to be in place still when the next
    // login runs. It writes to a local variable and must not be called after the test has
    // returned.
    LoginMode::sharedInstance()->hooks.alert.show = [&](const std::string& title, const std::string& message,
                                                        const std::string& cancel, const std::string& other, int tag,
                                                        std::function<void(int)>) {
        shown = {title, message, cancel, other, tag};
    };
    // Without a recorder there is no screen to tell, so the message has to take the alert instead.
    loginAskingForTheResync(nullptr);

    EXPECT_EQ(shown.tag, LoginMode::kNoticeAlertTag);
    EXPECT_EQ(shown.title, Language::text("NOTIFICATION"));
    EXPECT_EQ(shown.message, Language::text("UNSENTWORKNOTRESTORED"));
    EXPECT_EQ(shown.cancel, Language::text("OK"));
    // An empty second label means a plain notice with nothing to choose.
    EXPECT_EQ(shown.other, "");
    EXPECT_TRUE(fm::fileExists(copyPath()));
}

} // namespace
} // namespace sessiontest
