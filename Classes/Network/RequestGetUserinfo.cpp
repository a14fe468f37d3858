/*
 * Fetches the user's contact and access details: the ids taken at construction go into the body,
 * and a successful answer fills the reply.
 */
#include "Classes/Network/RequestGetUserinfo.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

RequestGetUserinfo::RequestGetUserinfo() {
    cmdCode = kCmdCode;
    requestHead = "Vendor?";
    methodName = "getuserinfo";
    userName = sessionvalue::acountID();
    clientID = sessionvalue::clientID();
}

std::optional<std::string> RequestGetUserinfo::RequestEncode() {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(userName, "accountId");
    body.addElemValue(clientID, "clientId");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestGetUserinfo::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<GetUserinfoRst>();
    DecodeResults(*reply, answer);
    const auto* content = successContent(*reply, answer, nlohmann::json::value_t::object);
    // Without a "200" and an object as content the details keep their defaults: the texts stay
    // absent and userAccess stays 0, so a 0 alone does not prove that the server sent it.
    if (!content) return reply;
    reply->email = NetValue::text(*content, "email");
    reply->companyName = NetValue::textOrEmpty(*content, "company_name");
    reply->companyLink = NetValue::textOrEmpty(*content, "link");
    reply->userAccess = NetValue::integer(*content, "user_access");
    return reply;
}
