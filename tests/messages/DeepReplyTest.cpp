#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestConfig.h"
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncFileTable.h"
#include "tests/support/TestHome.h"

#include <functional>
#include <memory>
#include <string>

namespace {

// A value nested `depth` arrays deep around a 1.
std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// A successful reply whose content has `value` at the spot where each decoder
// reads it back: a configuration flag, or a field of a table's first record.
std::string configReply(const std::string& value) {
    return R"({"results":[{"status":"200"}],"content":{"configuration":{"home":)" + value +
           R"(,"category":1,"customer":1,"inventory":1,"library":1,"sync":1}}})";
}
std::string tableReply(const std::string& value) {
    return R"({"results":[{"status":"200"}],"content":[[{"productID":1,"productSKU":)" + value + "}]]}";
}

class DeepReplyTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        LoginMode::sharedInstance()->clientID = "ACME_01";
    }
};

struct Decoder {
    const char* name;
    std::function<std::shared_ptr<RequestInterfaceBase>()> make;
    std::function<std::string(const std::string&)> reply;
};

const Decoder kDecoders[] = {
    {"configuration", [] { return std::make_shared<RequestConfig>(); }, configReply},
    {"all tables", [] { return std::make_shared<RequestSyncAllTable>(); }, tableReply},
    {"customer tables", [] { return std::make_shared<RequestSyncCustomerTable>(); }, tableReply},
    {"file tables", [] { return std::make_shared<RequestSyncFileTable>(); }, tableReply},
};

// Turning a value this deep back into text would exhaust the stack; the reply is
// refused as unreadable instead.
TEST_F(DeepReplyTest, ReplyNestedPastTheBoundIsUnreadable) {
    for (const auto& d : kDecoders) {
        SCOPED_TRACE(d.name);
        auto reply = d.make()->RequestDecodeText(d.reply(nested(200000)));
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(reply->status, "115");
    }
}

TEST_F(DeepReplyTest, ReplyNestedUpToTheBoundIsRead) {
    // The value sits three (configuration) or four (tables) containers deep already.
    const struct {
        const Decoder& decoder;
        std::size_t around;
    } cases[] = {{kDecoders[0], 3}, {kDecoders[1], 4}, {kDecoders[2], 4}, {kDecoders[3], 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decoder.name);
        const std::size_t depth = NetValue::maxReplyDepth - c.around;
        EXPECT_EQ(c.decoder.make()->RequestDecodeText(c.decoder.reply(nested(depth)))->status, "200");
        EXPECT_EQ(c.decoder.make()->RequestDecodeText(c.decoder.reply(nested(depth + 1)))->status, "115");
    }
}

TEST(ParseReply, RefusesWhatIsNoJson) {
    EXPECT_FALSE(NetValue::parseReply("{\"results\":"));
    EXPECT_FALSE(NetValue::parseReply(nested(NetValue::maxReplyDepth + 1)));
    ASSERT_TRUE(NetValue::parseReply(nested(NetValue::maxReplyDepth)));
}

} // namespace
