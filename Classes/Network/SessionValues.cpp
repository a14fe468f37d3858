#include "Classes/Network/SessionValues.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"

namespace sessionvalue {

std::optional<std::string> acountID() { return present(LoginMode::sharedInstance()->acountID); }
std::optional<std::string> clientID() { return present(LoginMode::sharedInstance()->clientID); }
std::optional<std::string> deviceID() { return present(LoginMode::sharedInstance()->deviceID); }
// The version the application delegate reports, so that the login, the version
// check and the per-client version comparison all speak of the same version.
std::string currentVersion() {
    const auto& reported = LoginMode::hooks().application.currentVersion;
    return reported ? reported() : fnd::AppPaths::appVersion();
}

} // namespace sessionvalue
