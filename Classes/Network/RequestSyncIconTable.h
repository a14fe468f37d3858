#pragma once

#include "Classes/Network/RequestInterfaceBase.h"
#include "Database/Entities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The reply of the icon-table sync (514).
class SyncIconTableRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<vantorel_icon_Entity>> iconTable;
};

// The icon-table sync (514); defined for the interface, not sent by anything.
class RequestSyncIconTable : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 514 };

    RequestSyncIconTable();

    std::string syncType = "icon";
    std::optional<std::string> isFull = std::string("true");

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;

    static std::shared_ptr<vantorel_icon_Entity> getIconEntity(const nlohmann::json& object);
};
