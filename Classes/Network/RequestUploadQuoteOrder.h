#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Uploads the quote orders to submit (518). syncData is the upload text
// {"order":[...]}, sent as one JSON string; the reply carries the status only.
class RequestUploadQuoteOrder : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 518 };

    RequestUploadQuoteOrder();

    std::optional<std::string> syncData;

    void setSyncData(std::optional<std::string> value) { syncData = std::move(value); }
    void setReceiveDelegete(std::weak_ptr<NetworkRecDelegate> delegate) { receiveDelegete = std::move(delegate); }

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
