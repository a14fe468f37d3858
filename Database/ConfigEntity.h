#pragma once

#include <optional>
#include <string>

// One row of the stored configuration: every column is kept as text.
class ConfigEntity {
public:
    std::optional<std::string> _id;
    std::optional<std::string> clientid;
    std::optional<std::string> configType;
    std::optional<std::string> desc;
    std::optional<std::string> update_date;
};
