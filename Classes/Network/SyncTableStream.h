#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Reads a table-sync answer in one pass without ever holding its whole document:
// each object in each array under the top-level "content" array is built on its
// own, handed to readElement with the index of its array and then dropped.
// startContent is called each time a top-level "content" member begins, since a
// later one replaces an earlier one and what was read of it must go.
// Answers the rest of the document (those arrays left empty, every other member
// as it stands), or nothing when the text is not JSON.
std::optional<nlohmann::json>
streamSyncTables(const std::string& text,
                 const std::function<void(std::size_t table, const nlohmann::json& element)>& readElement,
                 const std::function<void()>& startContent);
