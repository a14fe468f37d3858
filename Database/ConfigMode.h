#pragma once

#include "BaseDataModel.h"
#include "ConfigEntity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using ConfigEntityList = std::vector<std::shared_ptr<ConfigEntity>>;

// Owns the stored configuration table: one row per kind, a later row of a kind
// replacing the earlier one.
class ConfigMode : public BaseDataModel {
public:
    // One batch; a missing list answers false.
    bool syncConfigData(const std::optional<ConfigEntityList>& rows);
    // The row of that kind, or a record with empty fields when none is stored;
    // nothing for a missing kind.
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& cfgType);
};
