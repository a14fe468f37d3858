#pragma once

#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/RequestInterfaceBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file download request (769): no body; one transfer per file name, all of
// one file type. Every request takes the next download id of the run (first 1).
class RequestDownload : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 769 };

    RequestDownload();

    std::int32_t downloadId;
    std::optional<std::vector<std::string>> fileNameList;
    std::int32_t imgType = -1;
    std::int32_t progressType = -1; // 2 batch, 1 single with percentages, other single
    std::int32_t fileId = 0;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
