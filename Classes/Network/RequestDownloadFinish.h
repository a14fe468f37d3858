#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// Acknowledges one downloaded library file (519); its reply is a
// SyncDataFinishRst carrying the status only.
class RequestDownloadFinish : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 519 };

    RequestDownloadFinish();

    std::int32_t fileId = 0;

    void setFileId(std::int32_t value) { fileId = value; }
    void setReceiveDelegete(NetworkRecDelegate* delegate) { receiveDelegete = delegate; }

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
