#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// The reply of the login (258).
class LoginRst : public NetBaseRst {
public:
    std::optional<std::string> sessionId;
    bool needUpdate = false;     // "dataUpdated"
    bool needUpdateSkin = false; // "skinUpdated"
    bool needSyncAll = false;    // "syncAll"
    std::optional<std::string> email;
    std::optional<std::string> companyName;
    std::optional<std::string> companyLink;
    std::int32_t userAccess = 0;

    // The vendor record; absent unless the reply's "vendor" is an object. Its
    // password is never logged, shown or stored.
    std::optional<std::string> account;
    std::optional<std::string> clientId;
    std::optional<std::string> device_id;
    std::optional<std::string> device_token;
    std::optional<std::string> discount;
    std::optional<std::string> is_locked;
    std::optional<std::string> password;
    std::optional<std::string> phone;
    std::optional<std::string> username;
    std::optional<std::string> vendor_group_id;
    std::optional<std::string> vendor_id;
    std::optional<std::string> vendor_state_id;
};

// The login (258). The typed password is replaced by its digest when the body
// is built; the clear text never leaves the device.
class RequestLogin : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 258 };

    // Copies account, device, password and client id from the session.
    RequestLogin();

    std::optional<std::string> userName;
    std::optional<std::string> passWord;
    std::optional<std::string> clientID;
    std::optional<std::string> deviceID;

    void setUserName(std::optional<std::string> value) { userName = std::move(value); }
    void setPassWord(std::optional<std::string> value) { passWord = std::move(value); }
    void setClientID(std::optional<std::string> value) { clientID = std::move(value); }
    void setDeviceID(std::optional<std::string> value) { deviceID = std::move(value); }
    void setReceiveDelegete(std::weak_ptr<NetworkRecDelegate> delegate) { receiveDelegete = std::move(delegate); }

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;

    // 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8 bytes.
    static std::string passwordDigest(const std::string& text);

private:
    bool digested_ = false;
};
