#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply of the acknowledgements (517, 519). For 517 it names the part that
// was acknowledged, whatever the status; for 519 it stays absent.
class SyncDataFinishRst : public NetBaseRst {
public:
    std::optional<std::string> tableType;
};

// Acknowledges a finished table sync (517): "product", "file", "customer" or "skin".
class RequestSyncDataFinish : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 517 };

    RequestSyncDataFinish();

    std::optional<std::string> tableType = std::string("product");

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
