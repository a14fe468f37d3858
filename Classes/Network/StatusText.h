#pragma once

#include <optional>
#include <string>

// Where the network layer finds the localised texts of status codes and keys.
namespace StatusText {

// The text of the key in the current string table, or nothing.
std::optional<std::string> lookup(const std::string& key);

} // namespace StatusText
