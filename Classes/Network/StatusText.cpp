#include "Classes/Network/StatusText.h"

namespace StatusText {

// The string tables arrive with the localisation service; until then no key has
// a text and replies carry no message.
std::optional<std::string> lookup(const std::string& /*key*/) { return std::nullopt; }

} // namespace StatusText
