#pragma once

#include <string>
#include <string_view>

namespace fnd {

// The text fit for XML element content and quoted attribute values: "&", "<",
// ">" and the double quote as entities, everything else as it stands.
std::string xmlEscape(std::string_view text);

} // namespace fnd
