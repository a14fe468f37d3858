#include "Classes/Shell/LoginServices.h"

#include "Classes/Network/NetworkModel.h"

LoginServices::LoginServices(SessionHooks sessionHooks) {
    LoginMode::sharedInstance()->hooks = std::move(sessionHooks);
}

LoginServices::~LoginServices() {
    // Nothing asked of the server for this login is answered into the next one.
    NetworkModel::sharedInstance()->cancelAllRequests();
}
