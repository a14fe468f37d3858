/*
 * Builds the request texts for table syncs and uploads from the caller's values and the session's
 * ids. The ids are read at the moment of the call, so a request encoded after a change of session
 * carries the new ones.
 */
#include "Classes/Network/SyncTableBody.h"

#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"

std::string syncTableBody(const std::string& requestHead, const std::string& methodName, const std::string& syncType,
                          const std::optional<std::string>& isFull) {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    // An id the session does not have arrives here as nullopt, not as an empty string.
    body.addElemValue(sessionvalue::acountID(), "accountId");
    body.addElemValue(sessionvalue::clientID(), "clientId");
    body.addElemValue(sessionvalue::deviceID(), "deviceId");
    body.addElemValue(syncType, "syncType");
    body.addElemValue(isFull, "isFull");
    return body.requestStr();
}

// Unlike syncTableBody, this adds no deviceId, syncType or isFull.
std::string syncUploadBody(const std::string& requestHead, const std::string& methodName,
                           const std::optional<std::string>& syncData) {
    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::acountID(), "accountId");
    body.addElemValue(sessionvalue::clientID(), "clientId");
    body.addElemValue(syncData, "syncData");
    return body.requestStr();
}
