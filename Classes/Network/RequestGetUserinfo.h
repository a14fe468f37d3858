#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply of the user-details call (264).
class GetUserinfoRst : public NetBaseRst {
public:
    std::optional<std::string> email;
    std::optional<std::string> companyName;
    std::optional<std::string> companyLink;
    std::int32_t userAccess = 0;
};

// The user-details call (264). Account and client id are copied from the session
// when the request is made.
class RequestGetUserinfo : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 264 };

    RequestGetUserinfo();

    std::optional<std::string> userName;
    std::optional<std::string> clientID;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
