#include "Classes/Network/RequestUploadQuoteOrder.h"

#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

RequestUploadQuoteOrder::RequestUploadQuoteOrder()
{
    cmdCode = kCmdCode;
    requestHead = "SyncClient;";
    methodName = "syncData";
}

std::optional<std::string> RequestUploadQuoteOrder::RequestEncode()
{
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::acountID(), "accountId");
    body.addElemValue(sessionvalue::clientID(), "clientId");
    body.addElemValue(syncData, "syncData");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestUploadQuoteOrder::RequestDecode(const std::optional<nlohmann::json>& answer)
{
    auto reply = std::make_shared<NetBaseRst>();
    DecodeResults(*reply, answer);
    return reply;
}
