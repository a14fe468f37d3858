/*
 * Decodes prepared answers to the session requests (login, configuration, version, user details,
 * device status) and checks the reply fields they fill. The answer helper wraps a content value in
 * a reply, with status "200" unless a test passes another, and decode runs it through the request
 * and hands back the concrete reply type. The configuration rows also depend on the shared
 * LoginMode, which the fixture prepares before each test. Two kinds of gap are told apart: a text
 * missing from a readable object mostly becomes the empty text, while content that was not read at
 * all leaves the optional fields absent.
 */
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/RequestCheckDeviceStatus.h"
#include "Classes/Network/RequestCheckVersion.h"
#include "Classes/Network/RequestConfig.h"
#include "Classes/Network/RequestGetUserinfo.h"
#include "Classes/Network/RequestLogin.h"
#include "tests/support/TestHome.h"
#include "tests/messages/ReplyDecoding.h"

using nlohmann::json;
using messagetest::answer;
using messagetest::decode;

namespace {

class SessionReplyDecodeTest : public testsupport::TestHome {
protected:
    // The client id is written after the base set-up has run. It lives in the LoginMode singleton,
    // and the configuration and login record tests expect it back.
    void SetUp() override {
        TestHome::SetUp();
        LoginMode::sharedInstance()->clientID = "ACME_01";
    }
    // The language manager is reset so that the language picked by the version test doesn't reach
    // the next test.
    void TearDown() override {
        LanguageManager::resetSharedInstance();
        TestHome::TearDown();
    }
};

TEST_F(SessionReplyDecodeTest, LoginReplyWithItsVendorRecord) {
    // Flags and numbers arrive here in several spellings: "1", 0 and true for the flags, 17 and
    // "4" for the vendor ids.
    const json content = json::parse(R"({
        "sessionId": "S1", "dataUpdated": "1", "skinUpdated": 0, "syncAll": true, "email": "a@b.c",
        "company_name": "Acme", "user_access": "3",
        "vendor": {"account": "a", "clientId": "acme_01", "password": "server-side", "vendor_id": 17,
                   "vendor_group_id": "4"}
    })");
    RequestLogin request;
    auto reply = decode<LoginRst>(request, answer(content));
    EXPECT_EQ(reply->status, "200");
    EXPECT_EQ(reply->sessionId, "S1");
    EXPECT_TRUE(reply->needUpdate);
    EXPECT_FALSE(reply->needUpdateSkin);
    EXPECT_TRUE(reply->needSyncAll);
    EXPECT_EQ(reply->email, "a@b.c");
    EXPECT_EQ(reply->companyName, "Acme");
    EXPECT_EQ(reply->companyLink, ""); // missing link: the empty text
    EXPECT_EQ(reply->userAccess, 3);
    EXPECT_EQ(reply->account, "a");
    EXPECT_EQ(reply->clientId, "acme_01");
    EXPECT_EQ(reply->phone, ""); // missing vendor texts: the empty text
    // Vendor ids are kept as text whatever their JSON type, so 17 becomes "17". A missing one
    // stays absent, unlike the missing phone, which becomes the empty text.
    EXPECT_EQ(reply->vendor_id, "17");
    EXPECT_EQ(reply->vendor_group_id, "4");
    EXPECT_EQ(reply->vendor_state_id, std::nullopt);
}

TEST_F(SessionReplyDecodeTest, LoginVendorThatIsNotAnObjectLeavesVendorFieldsAbsent) {
    RequestLogin request;
    // nlohmann::json makes an object of a brace list when each item is a pair that starts with a
    // text, so this is an object with the members sessionId and vendor.
    auto reply = decode<LoginRst>(request, answer({{"sessionId", "S2"}, {"vendor", "text"}}));
    EXPECT_EQ(reply->sessionId, "S2");
    EXPECT_EQ(reply->account, std::nullopt);
    EXPECT_EQ(reply->clientId, std::nullopt);
    EXPECT_EQ(reply->vendor_id, std::nullopt);
    // companyName is read from the content itself and not from the vendor, so it still gets its
    // empty default.
    EXPECT_EQ(reply->companyName, "");
}

TEST_F(SessionReplyDecodeTest, RefusedLoginReadsNoContent) {
    RequestLogin request;
    // The content is well formed, so the absent fields below come from the status "201" alone.
    auto reply = decode<LoginRst>(request, answer({{"sessionId", "S3"}, {"vendor", {{"clientId", "x"}}}}, "201"));
    EXPECT_EQ(reply->status, "201");
    EXPECT_EQ(reply->sessionId, std::nullopt);
    EXPECT_EQ(reply->clientId, std::nullopt);
    EXPECT_FALSE(reply->needUpdate);
}

struct ConfigRow {
    std::string type;
    std::string desc;
};

// Keeps the order of the table, so comparing the result checks the order too. An absent type or
// desc becomes "?", which can't be mistaken for an empty text.
std::vector<ConfigRow> rows(const ConfigRst& reply) {
    std::vector<ConfigRow> out;
    for (const auto& row : reply.configTable) out.push_back({row->configType.value_or("?"), row->desc.value_or("?")});
    return out;
}

// EXPECT_EQ on vectors of rows needs this equality; gtest uses the operator below to print the
// rows when they differ.
bool operator==(const ConfigRow& a, const ConfigRow& b) { return a.type == b.type && a.desc == b.desc; }
std::ostream& operator<<(std::ostream& out, const ConfigRow& r) { return out << r.type << "=" << r.desc; }

TEST_F(SessionReplyDecodeTest, ConfigurationRowsInOrder) {
    struct Case {
        const char* name;
        json content;
        std::vector<ConfigRow> expected;
    };
    // The configuration text joins seven flags: customer and sync, both 0 in the first case, give
    // the two zeros of 1,1,0,1,1,1,0. A missing order is written as (null) in sixth place, but a
    // missing customer drops the whole row while the other parts still give theirs. An empty
    // dateformat falls back to MM/dd/yy and a missing modifyprice to 0, whereas an empty settings
    // object adds no row.
    const Case cases[] = {
        {"everything",
         json::parse(R"({"configuration": {"home": 1, "category": "1", "customer": 0, "inventory": true,
                                            "library": 1, "order": 1, "sync": "0"},
                          "appConfiguration": {"dateformat": "yy/MM/dd", "modifyprice": "1"},
                          "settings": {"view_type": "1", "order_method": "email"}})"),
         {{"configuration", "1,1,0,1,1,1,0"},
          {"date_format", "yy/MM/dd"},
          {"modify_price", "1"},
          {"left_panel", "1"},
          {"order_method", "email"}}},
        {"order missing",
         json::parse(R"({"configuration": {"home": 1, "category": 1, "customer": 1, "inventory": 1, "library": 1,
                                            "sync": 1}})"),
         {{"configuration", "1,1,1,1,1,(null),1"}}},
        {"customer missing: no configuration row",
         json::parse(R"({"configuration": {"home": 1, "category": 1, "inventory": 1, "library": 1, "sync": 1,
                                            "order": 1}, "settings": {"order_method": "fax"}})"),
         {{"order_method", "fax"}}},
        {"defaults of the app configuration",
         json::parse(R"({"appConfiguration": {"dateformat": ""}, "settings": {}})"),
         {{"date_format", "MM/dd/yy"}, {"modify_price", "0"}}},
        {"parts of the wrong type",
         json::parse(R"({"configuration": [1], "appConfiguration": "x", "settings": 3})"),
         {}},
    };
    RequestConfig request;
    // One request object decodes all cases, so nothing of an earlier answer may show up in a later
    // reply.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = decode<ConfigRst>(request, answer(c.content));
        EXPECT_EQ(rows(*reply), c.expected);
    }
}

TEST_F(SessionReplyDecodeTest, ConfigurationRowsCarryClientAndTime) {
    RequestConfig request;
    auto reply = decode<ConfigRst>(request, answer(json::parse(R"({"appConfiguration": {}})")));
    // An empty appConfiguration is enough for two rows, the date and the price, both from
    // defaults.
    ASSERT_EQ(reply->configTable.size(), 2u);
    const auto& row = *reply->configTable[0];
    // The content holds no client id; this one comes from LoginMode.
    EXPECT_EQ(row.clientid, "ACME_01");
    EXPECT_EQ(row.update_date, PublicFunction::currentTime());
    EXPECT_EQ(row._id, std::nullopt);
}

TEST_F(SessionReplyDecodeTest, RuntimeConfigurationGivesOnlyDateAndPriceRows) {
    // RequestConfig would also make a row of the configuration part. The runtime request must pass
    // over it and over the settings, and read only appConfiguration.
    const json content = json::parse(R"({"configuration": {"home": 1, "category": 1, "customer": 1, "inventory": 1,
                                         "library": 1, "sync": 1},
                                         "appConfiguration": {"modifyprice": "1"}, "settings": {"view_type": "2"}})");
    RequestRuntimeConfig request;
    auto reply = decode<ConfigRst>(request, answer(content));
    EXPECT_EQ(rows(*reply), (std::vector<ConfigRow>{{"date_format", "MM/dd/yy"}, {"modify_price", "1"}}));
    // The same content under a failed status gives no rows, not even the default date.
    auto failed = decode<ConfigRst>(request, answer(content, "999"));
    EXPECT_TRUE(failed->configTable.empty());
}

TEST_F(SessionReplyDecodeTest, VersionReplyAndItsMessageInTheInterfaceLanguage) {
    RequestCheckVersion request;
    auto reply = decode<CheckAppVersionRst>(
        request, answer(json::parse(
                     R"({"update_status": "2", "latest_version": "2.1", "messages": {"zh": "新版本", "en": "New"}})")));
    EXPECT_EQ(reply->updateType, 2);
    EXPECT_EQ(reply->appVersion, "2.1");
    // The message is picked when updateMessage is called and not while decoding: the same reply
    // gives the Chinese text under language 2 and the English one under language 1.
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_EQ(reply->updateMessage(), "新版本");
    LanguageManager::sharedInstance().setCurrentLanguage(1);
    EXPECT_EQ(reply->updateMessage(), "New");

    auto bare = decode<CheckAppVersionRst>(request, answer(json::parse(R"({"update_status": 3})")));
    EXPECT_EQ(bare->updateType, 3);
    EXPECT_EQ(bare->updateMessage(), "");
}

TEST_F(SessionReplyDecodeTest, UserDetails) {
    RequestGetUserinfo request;
    auto reply = decode<GetUserinfoRst>(
        request, answer(json::parse(R"({"email": "a@b.c", "link": "http://acme.example", "user_access": 2})")));
    EXPECT_EQ(reply->email, "a@b.c");
    EXPECT_EQ(reply->companyName, "");
    EXPECT_EQ(reply->companyLink, "http://acme.example");
    EXPECT_EQ(reply->userAccess, 2);
    // An array as content keeps the status "200" but no field is read, so companyName is absent
    // here instead of empty as above.
    auto notObject = decode<GetUserinfoRst>(request, answer(json::array()));
    EXPECT_EQ(notObject->status, "200");
    EXPECT_EQ(notObject->email, std::nullopt);
    EXPECT_EQ(notObject->companyName, std::nullopt);
}

TEST_F(SessionReplyDecodeTest, DeviceStatusCarriesOnlyTheStatus) {
    RequestCheckDeviceStatus request;
    auto reply = decode<CheckDeviceRst>(request, answer(json::object(), "11411"));
    EXPECT_EQ(reply->status, "11411");
    // std::nullopt stands for an answer that was not JSON, which is reported as status "115".
    auto notJson = decode<CheckDeviceRst>(request, std::nullopt);
    EXPECT_EQ(notJson->status, "115");
}

} // namespace

namespace {

TEST_F(SessionReplyDecodeTest, TheCurrentLoginAsARecordLeavesTheSessionIdOut) {
    // LoginMode is shared by the whole process, so the test sets each field it reads back, except
    // the client id, which SetUp has written.
    auto session = LoginMode::sharedInstance();
    session->acountID = "a";
    session->password = "typed";
    session->deviceID = "d";
    session->email = "a@b.c";
    session->companyName = "Acme";
    session->companyLink = "http://acme.example";
    session->userAccess = 2;
    session->sessionId = "S1";
    auto info = session->loginInfo();
    EXPECT_EQ(info->accountId, "a");
    EXPECT_EQ(info->passWord, "typed");
    EXPECT_EQ(info->clientId, "ACME_01");
    EXPECT_EQ(info->deviceId, "d");
    EXPECT_EQ(info->email, "a@b.c");
    EXPECT_EQ(info->companyName, "Acme");
    EXPECT_EQ(info->companyLink, "http://acme.example");
    EXPECT_EQ(info->userAccess, 2);
    // A new record each time: changing one does not touch the session or another copy.
    info->accountId = "x";
    EXPECT_EQ(session->loginInfo()->accountId, "a");
}

} // namespace
