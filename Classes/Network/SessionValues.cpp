#include "Classes/Network/SessionValues.h"

#include "Classes/Common/SessionIdentity.h"

namespace sessionvalue {

std::optional<std::string> acountID() { return present(SessionIdentity::current()->acountID); }
std::optional<std::string> clientID() { return present(SessionIdentity::current()->clientID); }
std::optional<std::string> deviceID() { return present(SessionIdentity::current()->deviceID); }
// The version the application reports, so that the login, the version check and
// the per-client version comparison all speak of the same version.
std::string currentVersion() { return SessionIdentity::current()->applicationVersion(); }

} // namespace sessionvalue
