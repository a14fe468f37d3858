/*
 * Sends quote orders through the upload body shared with the customer upload and reads back the
 * status alone.
 */
#include "Classes/Network/RequestUploadQuoteOrder.h"

#include "Classes/Network/SyncTableBody.h"

RequestUploadQuoteOrder::RequestUploadQuoteOrder() {
    cmdCode = kCmdCode;
    // Head and method are the same as in the customer upload; cmdCode is what differs.
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadQuoteOrder::RequestEncode() {
    return syncUploadBody(requestHead, methodName, syncData);
}

std::shared_ptr<NetBaseRst> RequestUploadQuoteOrder::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<NetBaseRst>();
    DecodeResults(*reply, answer);
    return reply;
}
