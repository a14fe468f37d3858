#include "Classes/Shell/LoginServices.h"

#include "Classes/Network/NetworkModel.h"

LoginServices::LoginServices() = default;

LoginServices::~LoginServices() {
    // Nothing asked of the server for this login is answered into the next one.
    NetworkModel::sharedInstance()->cancelAllRequests();
}
