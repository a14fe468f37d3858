#pragma once

#include "Classes/Network/NetBaseRst.h"

#include <cstdint>
#include <optional>
#include <string>

// The reply of one file download transfer (command 769).
class DownloadRst : public NetBaseRst {
public:
    std::int32_t fileId = 0;
    std::int32_t type = 0;
    std::int32_t downloadId = 0;
    std::optional<std::string> fileName;
};
