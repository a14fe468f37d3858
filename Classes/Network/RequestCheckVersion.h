#pragma once

#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply of the version check (263). updateType: 0 up to date, 1 and 2 an
// update offered, 3 an update required.
class CheckAppVersionRst : public NetBaseRst {
public:
    std::int32_t updateType = 0;
    std::optional<std::string> appVersion;
    std::optional<std::string> msgChinese;
    std::optional<std::string> msgEnglish;

    // The message in the interface language: Chinese for language 2, else English;
    // empty when the reply had none.
    std::string updateMessage() const;
};

// The version check (263): sends the application's own version.
class RequestCheckVersion : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 263 };

    RequestCheckVersion();

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
