/*
 * Reports one file id back to the server under the session's account and client, and decodes the
 * status of the answer.
 */
#include "Classes/Network/RequestDownloadFinish.h"

#include "Classes/Network/RequestBody.h"
#include "Classes/Network/RequestSyncDataFinish.h"
#include "Classes/Network/SessionValues.h"

RequestDownloadFinish::RequestDownloadFinish() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncFileFinished";
}

std::optional<std::string> RequestDownloadFinish::RequestEncode() {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::acountID(), "accountId");
    body.addElemValue(sessionvalue::clientID(), "clientId");
    // The number travels as text, 42 as "42"; without a call to setFileId the body carries "0".
    body.addElemValue(std::to_string(fileId), "fileIds");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestDownloadFinish::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncDataFinishRst>();
    DecodeResults(*reply, answer);
    return reply;
}
