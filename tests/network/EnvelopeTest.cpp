// The message envelope, the one status rule and the value conversions.
#include "Classes/Common/Language.h"
#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestInterfaceBase.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Checks how request parameters become the JSON text of a body, and how the JSON of an answer
// becomes a status, a detail and a message, without sending anything. Answers start as literal
// text, go through parse() and then into DecodeResults or a request's RequestDecode. Text that is
// not JSON therefore reaches the decoder as an empty optional. The expected messages are looked up
// in Language, so the tests do not depend on their wording. NetValue is tried separately, on one
// object with a member for each kind of value.
class EnvelopeTest : public testsupport::TestHome {};

// The false argument turns exceptions off, so bad text gives a discarded value, which becomes
// nullopt. The text "null" is valid JSON and would come back as an optional holding a JSON null.
std::optional<json> parse(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

TEST_F(EnvelopeTest, BodyIsCompactStringParametersInOrder) {
    // addElemValue takes the value first and the name second. The comparison is on exact text, so
    // insertion order matters: sorted keys would put accountId before methodName and fail. The
    // head "Vendor?" does not appear in the JSON.
    RequestBody body("Vendor?");
    EXPECT_TRUE(body.addElemValue("checkDeviceStatus", "methodName"));
    EXPECT_TRUE(body.addElemValue("a", "accountId"));
    EXPECT_TRUE(body.addElemValue("d", "deviceId"));
    EXPECT_TRUE(body.addElemValue("c", "clientId"));
    EXPECT_EQ(
        body.requestStr(),
        R"({"root":{"parameters":{"methodName":"checkDeviceStatus","accountId":"a","deviceId":"d","clientId":"c"}}})");
}

TEST_F(EnvelopeTest, MissingValuesAndSessionIdNeverReachTheBody) {
    RequestBody body("SyncServer;");
    body.addElemValue("syncData", "methodName");
    // A missing value or a missing name adds nothing and returns false.
    EXPECT_FALSE(body.addElemValue(std::nullopt, "accountId"));
    EXPECT_FALSE(body.addElemValue("x", std::nullopt));
    // Both arguments are present here, so it is the name jsessionId itself that is refused.
    EXPECT_FALSE(body.addElemValue("secret-session", "jsessionId"));
    body.addElemValue("客户", "clientId");
    EXPECT_EQ(body.requestStr(),
              "{\"root\":{\"parameters\":{\"methodName\":\"syncData\",\"clientId\":\"\xE5\xAE\xA2\xE6\x88\xB7\"}}}");
}

TEST_F(EnvelopeTest, StatusRuleTable) {
    // 115 stands in whenever no text status is found, while a status the server did give, such as
    // 114, is kept as it is.
    struct Case {
        const char* answer;
        const char* status;
        std::optional<std::string> detail;
    } cases[] = {
        {R"({"results":[{"status":"200","detail":"ok"}]})", "200", "ok"},
        {R"([{"status":"200"},{}])", "115", std::nullopt},             // not an object at the top
        {R"({"results":[{"status":"200"},{}]})", "115", std::nullopt}, // the last object decides
        {R"({"results":[7,{"status":"200"}]})", "200", std::nullopt},  // non-objects skipped
        {R"({"results":[{"status":"200"},"x"]})", "200", std::nullopt},
        {R"({"results":{"status":"200"}})", "115", std::nullopt}, // results not an array
        {R"({"content":{}})", "115", std::nullopt},
        {R"({"results":[]})", "115", std::nullopt},
        {R"({"results":[{"status":200}]})", "115", std::nullopt}, // status of another type
        {"", "115", std::nullopt},
        {"<html><body>Internal Server Error</body></html>", "115", std::nullopt},
        {R"({"results":[{"status":"114","message":"the server's own words"}]})", "114", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh reply for each case keeps one answer's fields from showing up in the next.
        NetBaseRst reply;
        RequestInterfaceBase::DecodeResults(reply, parse(c.answer));
        EXPECT_EQ(reply.status, std::optional<std::string>(c.status)) << c.answer;
        EXPECT_EQ(reply.detail, c.detail) << c.answer;
        // The server's message is never used.
        EXPECT_NE(reply.message, std::optional<std::string>("the server's own words"));
    }
}

TEST_F(EnvelopeTest, MessagesAreTheLocalisedTextsOfTheStatus) {
    const auto text115 = Language::stringWithName("115");
    // Without these two checks a missing text would be compared with a missing message, and the
    // cases below could pass while proving nothing.
    ASSERT_TRUE(text115);
    ASSERT_TRUE(Language::stringWithName("999"));
    // Status and message can part: 31337 stays the status while the message is the text of 115.
    struct Case {
        const char* answer;
        const char* status;
        std::optional<std::string> message;
    } cases[] = {
        {R"({"results":[{"status":"999","message":"Network error!"}]})", "999", Language::stringWithName("999")},
        {R"([{"status":"200"},{}])", "115", text115},
        {R"({"results":[{"status":"31337","message":"the server's words"}]})", "31337", text115}, // no text of its own
        {"not json", "115", text115},
    };
    for (const auto& c : cases) {
        NetBaseRst reply;
        RequestInterfaceBase::DecodeResults(reply, parse(c.answer));
        EXPECT_EQ(reply.status, std::optional<std::string>(c.status)) << c.answer;
        EXPECT_EQ(reply.message, c.message) << c.answer;
    }
}

TEST_F(EnvelopeTest, DownloadFailuresOtherThan404ReadAsADownloadError) {
    RequestDownload request;
    // 999 has a text of its own, yet a download shows DOWNLOADERROR instead; 404 and 200 keep
    // theirs.
    auto failed = request.RequestDecode(parse(R"({"content":"","results":[{"status":"999"}]})"));
    EXPECT_EQ(failed->message, Language::stringWithName("DOWNLOADERROR"));
    auto missing = request.RequestDecode(parse(R"({"content":"","results":[{"status":"404"}]})"));
    EXPECT_EQ(missing->message, Language::stringWithName("404"));
    auto done = request.RequestDecode(parse(R"({"content":"","results":[{"status":"200"}]})"));
    EXPECT_EQ(done->message, Language::stringWithName("200"));
}

TEST_F(EnvelopeTest, BaseRequestDecodesOnlyTheStatus) {
    RequestInterfaceBase request;
    EXPECT_FALSE(request.RequestEncode());
    auto reply = request.RequestDecode(parse(R"({"results":[{"status":"207","detail":"locked"}],"content":[1]})"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "207");
    EXPECT_EQ(reply->detail, "locked");
    // An absent answer still gives a reply object, so the result can be dereferenced.
    EXPECT_TRUE(request.RequestDecode(std::nullopt)->isStatus("115"));
}

TEST_F(EnvelopeTest, ValueConversions) {
    json o = json::parse(R"({"n":12.9,"neg":-3.7,"t":"  -42abc","tf":" 3.25x","empty":"","word":"abc",
        "hex":"0x1A","yes":true,"obj":{},"null":null,"big":"99999999999","s":"text"})");
    // Fractions are cut toward zero: 12.9 gives 12 and -3.7 gives -3, where rounding down would
    // give -4.
    EXPECT_EQ(NetValue::integer(o, "n"), 12);
    EXPECT_EQ(NetValue::integer(o, "neg"), -3);
    // Text is read as a leading number: spaces before it are skipped and reading stops at the
    // first character that does not fit, so "  -42abc" gives -42.
    EXPECT_EQ(NetValue::integer(o, "t"), -42);
    EXPECT_EQ(NetValue::integer(o, "tf"), 3);
    EXPECT_EQ(NetValue::integer(o, "empty"), 0);
    EXPECT_EQ(NetValue::integer(o, "word"), 0);
    EXPECT_EQ(NetValue::integer(o, "hex"), 0);
    EXPECT_EQ(NetValue::integer(o, "obj"), 0);
    EXPECT_EQ(NetValue::integer(o, "missing"), 0);
    // A value too large for 32 bits is held at the maximum instead of wrapping; integer64 reads it
    // whole.
    EXPECT_EQ(NetValue::integer(o, "big"), 2147483647);
    EXPECT_EQ(NetValue::integer64(o, "big"), 99999999999LL);
    EXPECT_DOUBLE_EQ(NetValue::floating(o, "tf"), 3.25);
    // Hexadecimal is not understood: reading stops at the x and leaves 0, where strtod would give
    // 26.
    EXPECT_DOUBLE_EQ(NetValue::floating(o, "hex"), 0);
    EXPECT_DOUBLE_EQ(NetValue::floating(o, "n"), 12.9);
    EXPECT_TRUE(NetValue::flag(o, "yes"));
    EXPECT_TRUE(NetValue::flag(o, "t"));
    EXPECT_FALSE(NetValue::flag(o, "word"));
    EXPECT_DOUBLE_EQ(NetValue::date(o, "missing"), 0);
    EXPECT_EQ(NetValue::text(o, "s"), "text");
    // text() does not convert a number, whereas asSent() below turns the same member into "12.9".
    EXPECT_EQ(NetValue::text(o, "n"), std::nullopt);
    EXPECT_EQ(NetValue::textOrEmpty(o, "missing"), "");
    EXPECT_EQ(NetValue::asSent(o, "n"), "12.9");
    EXPECT_EQ(NetValue::asSent(o, "null"), std::nullopt);
    // An array in place of the object gives 0, although looking up a name in a JSON array directly
    // would throw.
    EXPECT_EQ(NetValue::integer(json::array(), "n"), 0);
}

TEST_F(EnvelopeTest, DownloadRequestsTakeSuccessiveIdsAndHaveNoBody) {
    RequestDownload first;
    RequestDownload second;
    // Only the difference is checked, since the ids depend on how many download requests were made
    // earlier in the process.
    EXPECT_EQ(second.downloadId, first.downloadId + 1);
    EXPECT_EQ(first.cmdCode, 769);
    EXPECT_EQ(first.requestType, RequestInterfaceBase::FileDownload);
    EXPECT_FALSE(first.RequestEncode());
    // The cast gives null unless the decoder made a DownloadRst, so the check below covers the
    // reply's type as well.
    auto reply = std::dynamic_pointer_cast<DownloadRst>(first.RequestDecode(
        parse(R"({"content":"","results":[{"detail":"","message":"Network error!","status":"999"}]})")));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "999");
}

} // namespace
