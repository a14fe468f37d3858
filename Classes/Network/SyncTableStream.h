#pragma once

#include "Classes/Network/NetView.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Reads a table-sync answer in one pass without ever holding its whole document:
// each object in each array under the top-level "content" array is built on its
// own, handed to readElement with the index of its array and then dropped; the
// element views the text in place and lives only during the call.
// startContent is called each time a top-level "content" member begins, since a
// later one replaces an earlier one and what was read of it must go; and once more
// when the text is read anew by the document parser (the fast reading leaves to it
// what it does not accept, such as text that is no JSON or integers past 64 bits).
// Answers the rest of the document (those arrays left empty, every other member
// as it stands), or nothing when the text is not JSON.
std::optional<nlohmann::json>
streamSyncTables(const std::string& text,
                 const std::function<void(std::size_t table, const NetView& element)>& readElement,
                 const std::function<void()>& startContent);
