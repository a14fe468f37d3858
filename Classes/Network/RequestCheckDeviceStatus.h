#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply of the device-status check (262): the status only; the lock
// handling acts on "207" and "11411".
class CheckDeviceRst : public NetBaseRst {};

// The device-status check (262). Account, device and client id are copied from
// the session when the request is made.
class RequestCheckDeviceStatus : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 262 };

    RequestCheckDeviceStatus();

    std::optional<std::string> userName;
    std::optional<std::string> clientID;
    std::optional<std::string> deviceID;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
