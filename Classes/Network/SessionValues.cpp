#include "Classes/Network/SessionValues.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"

namespace sessionvalue {

std::optional<std::string> acountID() { return present(LoginMode::sharedInstance()->acountID); }
std::optional<std::string> clientID() { return present(LoginMode::sharedInstance()->clientID); }
std::optional<std::string> deviceID() { return present(LoginMode::sharedInstance()->deviceID); }
std::string currentVersion() { return fnd::AppPaths::appVersion(); }

} // namespace sessionvalue
