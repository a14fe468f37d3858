/*
 * Encodes the session's ids into a small JSON body and decodes the answer to a reply that holds
 * the status fields alone.
 */
#include "Classes/Network/RequestCheckDeviceStatus.h"

#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

RequestCheckDeviceStatus::RequestCheckDeviceStatus() {
    cmdCode = kCmdCode;
    requestHead = "Vendor?";
    methodName = "checkDeviceStatus";
    userName = sessionvalue::acountID();
    deviceID = sessionvalue::deviceID();
    clientID = sessionvalue::clientID();
}

std::optional<std::string> RequestCheckDeviceStatus::RequestEncode() {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    // An id the session lacks is simply left out of the body, because addElemValue refuses a
    // missing value and its result is ignored here.
    body.addElemValue(userName, "accountId");
    body.addElemValue(deviceID, "deviceId");
    body.addElemValue(clientID, "clientId");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestCheckDeviceStatus::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<CheckDeviceRst>();
    DecodeResults(*reply, answer);
    return reply;
}
