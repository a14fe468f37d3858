#pragma once

#include "Classes/Network/RequestInterfaceBase.h"
#include "Database/ConfigEntity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The reply of the configuration calls (260, 261): the rows to store, in order.
class ConfigRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<ConfigEntity>> configTable;
};

// The client's configuration (260): module flags, date format, price editing,
// left panel and order method.
class RequestConfig : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 260 };

    RequestConfig();

    std::optional<std::string> clientId;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};

// The run-time configuration (261): only the date format and price editing rows.
class RequestRuntimeConfig : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 261 };

    RequestRuntimeConfig();

    std::optional<std::string> clientId;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
