/*
 * Builds the login message from the session's credentials and spreads the answer over a LoginRst.
 * The constructor copies the ids and the password, which the setters may replace before encoding.
 * RequestEncode swaps the password for its digest in the object itself, so passWord no longer
 * holds the typed text afterwards. Decoding goes in two stages, first the account-wide fields and
 * then the nested vendor record.
 */
#include "Classes/Network/RequestLogin.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SessionIdentity.h"
#include "Classes/Network/NetValue.h"
#include "Classes/Network/RequestBody.h"
#include "Classes/Network/SessionValues.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cctype>

RequestLogin::RequestLogin() {
    cmdCode = kCmdCode;
    requestHead = "Vendor?";
    methodName = "login";
    auto session = SessionIdentity::current();
    userName = sessionvalue::present(session->acountID);
    deviceID = sessionvalue::present(session->deviceID);
    passWord = session->password;
    clientID = sessionvalue::present(session->clientID);
}

std::string RequestLogin::passwordDigest(const std::string& text) {
    std::string digest = PublicFunction::encryptMD5(text);
    // Lower-casing fixes the form of the digits whatever case encryptMD5 returns. The cast to
    // unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digest;
}

std::optional<std::string> RequestLogin::RequestEncode() {
    // Digest once: a second encode must not digest the digest.
    if (!digested_) {
        // A missing password is digested as the empty string, so the "password" member is still
        // sent.
        passWord = passwordDigest(passWord.value_or(std::string()));
        digested_ = true;
    }
    const auto session = SessionIdentity::current();
    const bool librarySynced =
        fnd::UserDefaults::standard().stringForKey(session->clientID + "-FileSynced").has_value();

    RequestBody body(requestHead);
    body.addElemValue(methodName, "methodName");
    body.addElemValue(sessionvalue::currentVersion(), "version");
    body.addElemValue(userName, "accountId");
    body.addElemValue(deviceID, "deviceId");
    body.addElemValue(passWord, "password");
    body.addElemValue(clientID, "clientId");
    // The sense is inverted: no mark yet means a first login, "YES".
    body.addElemValue(std::string(librarySynced ? "NO" : "YES"), "firstLogin");
    return body.requestStr();
}

std::shared_ptr<NetBaseRst> RequestLogin::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<LoginRst>();
    DecodeResults(*reply, answer);
    const auto* content = successContent(*reply, answer, nlohmann::json::value_t::object);
    if (!content) return reply;
    const auto& c = *content;
    reply->sessionId = NetValue::text(c, "sessionId");
    reply->needUpdate = NetValue::flag(c, "dataUpdated");
    reply->needUpdateSkin = NetValue::flag(c, "skinUpdated");
    reply->needSyncAll = NetValue::flag(c, "syncAll");
    reply->email = NetValue::text(c, "email");
    reply->companyName = NetValue::textOrEmpty(c, "company_name");
    reply->companyLink = NetValue::textOrEmpty(c, "link");
    reply->userAccess = NetValue::integer(c, "user_access");

    const auto* vendor = NetValue::member(c, "vendor");
    // A login without a vendor object is still a successful reply; the fields set above are kept
    // and the vendor fields stay absent.
    if (!vendor || !vendor->is_object()) return reply;
    const auto& v = *vendor;
    reply->account = NetValue::textOrEmpty(v, "account");
    reply->clientId = NetValue::textOrEmpty(v, "clientId");
    reply->device_id = NetValue::textOrEmpty(v, "device_id");
    reply->device_token = NetValue::textOrEmpty(v, "device_token");
    reply->discount = NetValue::textOrEmpty(v, "discount");
    reply->is_locked = NetValue::textOrEmpty(v, "is_locked");
    reply->password = NetValue::textOrEmpty(v, "password");
    reply->phone = NetValue::textOrEmpty(v, "phone");
    reply->username = NetValue::textOrEmpty(v, "username");
    reply->vendor_group_id = NetValue::asSent(v, "vendor_group_id");
    reply->vendor_id = NetValue::asSent(v, "vendor_id");
    reply->vendor_state_id = NetValue::asSent(v, "vendor_state_id");
    return reply;
}
