/*
 * Checks the JSON text that requests build, without sending them anywhere. The fixture fills the
 * shared LoginMode session; a test then makes a request, sets fields where needed and compares
 * what RequestEncode() returns with written-out text or with values parsed back from it. The
 * session has to be filled before a request is made, because some requests copy it on construction
 * while others read it when the body is built. Further tests cover the password digest, the
 * first-login flag, the reported version and a request that has no body.
 */
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/RequestCheckDeviceStatus.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Network/RequestConfig.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestDownloadFinish.h"
#include "Classes/Network/RequestGetUserinfo.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/RequestSyncFileTable.h"
#include "Classes/Network/RequestSyncIconTable.h"
#include "Classes/Network/RequestUploadCustomer.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

#include <functional>
#include <memory>

namespace {

// The session values are single letters so that the expected bodies stay short; changing one here
// means changing the bodies spelled out in the tests.
class MessageBodyTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        auto session = LoginMode::sharedInstance();
        session->acountID = "a";
        session->clientID = "c";
        session->deviceID = "d";
        // The login case expects the MD5 digest of exactly this text,
        // 900150983cd24fb0d6963f7d28e17f72.
        session->password = "abc";
    }

    // Takes the members without their outer braces, separated by commas: "clientId":"c" becomes
    // {"root":{"parameters":{"clientId":"c"}}}. The text is not parsed, so a stray comma or space
    // in it fails the comparison.
    static std::string params(const std::string& inner) { return R"({"root":{"parameters":{)" + inner + "}}}"; }
};

struct CommandCase {
    const char* name;
    // A factory rather than a finished request, so each request is made in the loop, from the
    // session as it is then.
    std::function<std::shared_ptr<RequestInterfaceBase>()> make;
    int cmdCode;
    const char* head;
    const char* method;
    std::string body; // parameters after "methodName", exactly as sent
};

// Compares raw text, not parsed JSON, so the order of the members and the lack of spaces between
// them are part of what is fixed here.
TEST_F(MessageBodyTest, EveryCommandSendsItsExactBody) {
    // Matches the body only while the session's currentVersion hook is unset; a set hook takes
    // precedence over the application's own version.
    const std::string version = fnd::AppPaths::appVersion();
    const CommandCase cases[] = {
        {"login", [] { return std::make_shared<RequestLogin>(); }, 258, "Vendor?", "login",
         R"("version":")" + version +
             R"(","accountId":"a","deviceId":"d","password":"9098b617171e5464c43a69093fed6963","clientId":"c","firstLogin":"YES")"},
        {"config",
         [] {
             auto r = std::make_shared<RequestConfig>();
             // The sender fills this field on the request itself; the test does not rely on the
             // session's client here.
             r->clientId = "c";
             return r;
         },
         260, "Component?", "loadConfigurationData", R"("clientId":"c")"},
        {"runtime config",
         [] {
             auto r = std::make_shared<RequestRuntimeConfig>();
             r->clientId = "c";
             return r;
         },
         261, "Component?", "getRunTimeConfig", R"("clientId":"c")"},
        {"device status", [] { return std::make_shared<RequestCheckDeviceStatus>(); }, 262, "Vendor?",
         "checkDeviceStatus", R"("accountId":"a","deviceId":"d","clientId":"c")"},
        {"version", [] { return std::make_shared<RequestCheckVersion>(); }, 263, "SyncServer?", "checkAppVersion",
         R"("version":")" + version + R"(")"},
        {"user info", [] { return std::make_shared<RequestGetUserinfo>(); }, 264, "Vendor?", "getuserinfo",
         R"("accountId":"a","clientId":"c")"},
        {"product tables", [] { return std::make_shared<RequestSyncAllTable>(); }, 513, "SyncServer;", "syncData",
         R"("accountId":"a","clientId":"c","deviceId":"d","syncType":"product","isFull":"true")"},
        {"icon table", [] { return std::make_shared<RequestSyncIconTable>(); }, 514, "SyncServer;", "syncData",
         R"("accountId":"a","clientId":"c","deviceId":"d","syncType":"icon","isFull":"true")"},
        {"library tables",
         [] {
             auto r = std::make_shared<RequestSyncFileTable>();
             // The flag is text, not a boolean, and is sent with quotes. The other table syncs
             // leave it alone and are expected to send "true".
             r->isFull = "false";
             return r;
         },
         515, "SyncServer;", "syncData",
         R"("accountId":"a","clientId":"c","deviceId":"d","syncType":"file","isFull":"false")"},
        {"customer tables", [] { return std::make_shared<RequestSyncCustomerTable>(); }, 516, "SyncServer;", "syncData",
         R"("accountId":"a","clientId":"c","deviceId":"d","syncType":"customer","isFull":"true")"},
        {"sync finished", [] { return std::make_shared<RequestSyncDataFinish>(); }, 517, "SyncServer;",
         "syncDataFinished", R"("accountId":"a","clientId":"c","tableType":"product")"},
        {"quote upload",
         [] {
             auto r = std::make_shared<RequestUploadQuoteOrder>();
             // The upload is itself JSON but travels as a string value, so its quotes arrive
             // escaped: {"order" turns into {\"order\" in the body.
             r->setSyncData(R"({"order":[{"id":"1"}]})");
             return r;
         },
         518, "SyncClient;", "syncData", R"("accountId":"a","clientId":"c","syncData":"{\"order\":[{\"id\":\"1\"}]}")"},
        {"file finished",
         [] {
             auto r = std::make_shared<RequestDownloadFinish>();
             // Set as a number, sent as the string "42".
             r->setFileId(42);
             return r;
         },
         519, "SyncServer;", "syncFileFinished", R"("accountId":"a","clientId":"c","fileIds":"42")"},
        {"customer upload",
         [] {
             auto r = std::make_shared<RequestUploadCustomer>();
             r->setSyncData(R"({"vantorel_customer":[]})");
             return r;
         },
         520, "SyncClient;", "syncData", R"("accountId":"a","clientId":"c","syncData":"{\"vantorel_customer\":[]}")"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message. The checks below are EXPECTs, so one wrong command
        // does not hide the results of those after it.
        SCOPED_TRACE(c.name);
        auto request = c.make();
        EXPECT_EQ(request->requestType, RequestInterfaceBase::Message);
        EXPECT_EQ(request->cmdCode, c.cmdCode);
        EXPECT_EQ(request->requestHead, c.head);
        EXPECT_EQ(request->methodName, c.method);
        // RequestEncode() returns an optional; comparing it directly with a string makes an absent
        // body a plain failure instead of a dereference of nothing. The method name always comes
        // first, so for "config" the text starts
        // {"root":{"parameters":{"methodName":"loadConfigurationData", and the case's own members
        // follow.
        EXPECT_EQ(request->RequestEncode(), params(std::string(R"("methodName":")") + c.method + R"(",)" + c.body));
    }
}

// Spelled out without params(), so a slip in that helper cannot go unnoticed.
TEST_F(MessageBodyTest, DeviceStatusBodyByteForByte) {
    RequestCheckDeviceStatus request;
    EXPECT_EQ(
        request.RequestEncode(),
        R"({"root":{"parameters":{"methodName":"checkDeviceStatus","accountId":"a","deviceId":"d","clientId":"c"}}})");
}

TEST_F(MessageBodyTest, UploadTextTravelsAsOneStringThatParsesBack) {
    // Holds quotes that are already escaped, so the body has to escape both the backslash and the
    // quote: \" becomes \\\" on the way out.
    const std::string orders = R"({"order":[{"name":"Zhang \"A\"","order_items":[{"qty":"2"}]}]})";
    RequestUploadQuoteOrder upload;
    upload.setSyncData(orders);
    // Parsing removes one level of escaping, that of the body. Plain auto copies the parameters,
    // so they outlive the temporary document they are taken from.
    const auto parameters = nlohmann::json::parse(*upload.RequestEncode())["root"]["parameters"];
    // Has to be fatal, since get<std::string>() throws when the value is not a string, for example
    // when the upload was embedded as an object.
    ASSERT_TRUE(parameters["syncData"].is_string());
    EXPECT_EQ(parameters["syncData"].get<std::string>(), orders);
}

TEST_F(MessageBodyTest, SessionValuesAreCopiedWhenMadeOrReadWhenBuilt) {
    // 262 and 264 copy the session when made; the table syncs read it when the body is built.
    RequestCheckDeviceStatus device;
    RequestGetUserinfo user;
    RequestSyncAllTable sync;
    // Has to stand between making the requests and building their bodies; only then do "a" and "b"
    // tell a copied value from one read late.
    LoginMode::sharedInstance()->acountID = "b";
    EXPECT_NE(device.RequestEncode()->find(R"("accountId":"a")"), std::string::npos);
    EXPECT_NE(user.RequestEncode()->find(R"("accountId":"a")"), std::string::npos);
    EXPECT_NE(sync.RequestEncode()->find(R"("accountId":"b")"), std::string::npos);
}

TEST_F(MessageBodyTest, MissingAccountIsLeftOutNotSentEmptyOrNull) {
    // Cleared before the requests are made, so that a request copying the session sees the empty
    // account as well. The key then disappears from the body altogether.
    LoginMode::sharedInstance()->acountID.clear();
    RequestSyncDataFinish finish;
    RequestCheckDeviceStatus device;
    EXPECT_EQ(finish.RequestEncode(),
              params(R"("methodName":"syncDataFinished","clientId":"c","tableType":"product")"));
    EXPECT_EQ(device.RequestEncode(), params(R"("methodName":"checkDeviceStatus","deviceId":"d","clientId":"c")"));
}

TEST_F(MessageBodyTest, LoginSendsTheLowerCaseDigestOnce) {
    struct DigestCase {
        const char* typed;
        const char* digest;
    };
    // Each digest is 32 lower-case hex digits, and the comparison is case-sensitive.
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "9098b617171e5464c43a69093fed6963"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"\xe5\xaf\x86\xe7\xa0\x81", "a8105204604a0b11e916f3879aae3b0b"}, // the UTF-8 bytes are digested
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new request for each case, because building the body changes the password the request
        // holds.
        RequestLogin login;
        login.setPassWord(std::string(c.typed));
        // Kept whole, as an optional, so that the second build can be compared in full and not
        // just by its password.
        const auto first = login.RequestEncode();
        const std::string sent = nlohmann::json::parse(*first)["root"]["parameters"]["password"];
        EXPECT_EQ(sent, c.digest);
        // The clear text is gone and a second build does not digest the digest.
        EXPECT_EQ(login.passWord, sent);
        EXPECT_EQ(login.RequestEncode(), first);
    }
}

TEST_F(MessageBodyTest, FirstLoginIsNoOnceTheLibraryOfThatClientWasSynced) {
    // Makes a new request on each call, so the answer reflects the defaults at that moment whether
    // the flag is worked out on construction or on building.
    auto firstLogin = [] {
        RequestLogin login;
        return nlohmann::json::parse(*login.RequestEncode())["root"]["parameters"]["firstLogin"].get<std::string>();
    };
    EXPECT_EQ(firstLogin(), "YES");
    // The key is the client ID followed by "-FileSynced". The session's client is "c", so an entry
    // for another client must not change the answer.
    fnd::UserDefaults::standard().setString("other-FileSynced", "synced");
    EXPECT_EQ(firstLogin(), "YES");
    fnd::UserDefaults::standard().setString("c-FileSynced", "synced");
    EXPECT_EQ(firstLogin(), "NO");
}

// The setters run after construction and so replace what the request took from the session; the
// session itself keeps its values.
TEST_F(MessageBodyTest, SendersSetLoginFieldsOverTheSessionCopy) {
    RequestLogin login;
    login.setUserName(std::string("user 1"));
    login.setClientID(std::string("ACME_01"));
    login.setDeviceID(std::string("dev"));
    const auto p = nlohmann::json::parse(*login.RequestEncode())["root"]["parameters"];
    EXPECT_EQ(p["accountId"], "user 1");
    EXPECT_EQ(p["clientId"], "ACME_01");
    EXPECT_EQ(p["deviceId"], "dev");
    // firstLogin follows the session's client, not the request's.
    EXPECT_EQ(p["firstLogin"], "YES");
}

TEST_F(MessageBodyTest, VersionSentIsTheOneTheApplicationReports) {
    struct VersionCase {
        const char* name;
        std::function<std::shared_ptr<RequestInterfaceBase>()> make;
    };
    const VersionCase cases[] = {
        {"login", [] { return std::make_shared<RequestLogin>(); }},
        {"version check", [] { return std::make_shared<RequestCheckVersion>(); }},
    };
    auto sentVersion = [](RequestInterfaceBase& request) {
        return nlohmann::json::parse(*request.RequestEncode())["root"]["parameters"]["version"].get<std::string>();
    };
    const auto session = LoginMode::sharedInstance();
    // A reference, so the assignments below change the session's own hook.
    auto& reported = session->hooks.application.currentVersion;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed on each pass, not just the first: the pass before leaves the hook answering
        // "9.9.9", which would defeat the check of the fallback to the application's version.
        reported = nullptr;
        EXPECT_EQ(sentVersion(*c.make()), fnd::AppPaths::appVersion());
        reported = [] { return std::string("9.9.9"); };
        EXPECT_EQ(sentVersion(*c.make()), "9.9.9");
    }
}

TEST_F(MessageBodyTest, DownloadHasNoBody) {
    RequestDownload download;
    EXPECT_EQ(download.requestType, RequestInterfaceBase::FileDownload);
    EXPECT_EQ(download.cmdCode, 769);
    // No body means nullopt, which differs from an empty string; callers have to test for it
    // before dereferencing.
    EXPECT_EQ(download.RequestEncode(), std::nullopt);
}

} // namespace
