#include "Classes/Login/LoginMode.h"

#include <mutex>

namespace {
std::mutex instanceMutex;
std::shared_ptr<LoginMode>& instance() {
    static std::shared_ptr<LoginMode> session;
    return session;
}
struct MadeLoginMode : LoginMode {};
} // namespace

std::shared_ptr<LoginMode> LoginMode::sharedInstance() {
    std::lock_guard lock(instanceMutex);
    auto& slot = instance();
    if (!slot) slot = std::make_shared<MadeLoginMode>();
    return slot;
}

void LoginMode::freeInstance() {
    std::shared_ptr<LoginMode> dropped;
    {
        std::lock_guard lock(instanceMutex);
        dropped = std::move(instance());
        instance().reset();
    }
}

std::shared_ptr<LoginInfo> LoginMode::loginInfo() const {
    auto info = std::make_shared<LoginInfo>();
    info->accountId = acountID;
    info->passWord = password;
    info->clientId = clientID;
    info->deviceId = deviceID;
    info->email = email;
    info->companyName = companyName;
    info->companyLink = companyLink;
    info->userAccess = userAccess;
    return info;
}
