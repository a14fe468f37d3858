#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Acknowledges one downloaded library file (519); its reply is a
// SyncDataFinishRst carrying the status only.
class RequestDownloadFinish : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 519 };

    RequestDownloadFinish();

    std::int32_t fileId = 0;

    void setFileId(std::int32_t value) { fileId = value; }
    void setReceiveDelegete(std::weak_ptr<NetworkRecDelegate> delegate) { receiveDelegete = std::move(delegate); }

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
