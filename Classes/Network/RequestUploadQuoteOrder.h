#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// Uploads the quote orders to submit (518). syncData is the upload text
// {"order":[...]}, sent as one JSON string; the reply carries the status only.
class RequestUploadQuoteOrder : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 518 };

    RequestUploadQuoteOrder();

    std::optional<std::string> syncData;

    void setSyncData(std::optional<std::string> value) { syncData = std::move(value); }
    void setReceiveDelegete(NetworkRecDelegate* delegate) { receiveDelegete = delegate; }

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
