/*
 * Builds the request that reports a table sync as finished and decodes its answer. tableType names
 * the synced part: it goes out in the body and later labels the reply.
 */
#include "Classes/Network/RequestSyncDataFinish.h"

#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

RequestSyncDataFinish::RequestSyncDataFinish() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncDataFinished";
}

std::optional<std::string> RequestSyncDataFinish::RequestEncode() {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::acountID(), "accountId");
    body.addElemValue(sessionvalue::clientID(), "clientId");
    body.addElemValue(tableType, "tableType");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestSyncDataFinish::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncDataFinishRst>();
    DecodeResults(*reply, answer);
    // Copied from this request, not from the answer, so tableType must not change between encoding
    // and decoding.
    reply->tableType = tableType;
    return reply;
}
