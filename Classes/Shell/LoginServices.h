#pragma once

#include "Classes/Common/ConfigManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"

// What one login makes, in one place: the session, its client's database and
// configuration, the customer cache, the quote order store, the library's
// downloads and the sync. The session is made at once with the hooks it is
// handed; the others on first use. Each is reached through its class's
// accessor while this object lives; destroying it is the logout, and the next
// login starts with a new one. The members are declared in the order
// the services depend on one another, so that they go in the reverse: the sync
// first, the session last.
class LoginServices {
public:
    explicit LoginServices(SessionHooks sessionHooks);
    ~LoginServices();
    LoginServices(const LoginServices&) = delete;
    LoginServices& operator=(const LoginServices&) = delete;

private:
    // The database closes with its manager.
    struct OpenDatabase {
        ServiceSlot<DataAccessManager> manager{ServiceSlot<DataAccessManager>::inForce};
        ~OpenDatabase() { DataAccessManager::releaseDataModel(); }
    };

    ServiceSlot<LoginMode> session_{ServiceSlot<LoginMode>::inForce};
    OpenDatabase database_;
    ServiceSlot<ConfigManager> config_{ServiceSlot<ConfigManager>::inForce};
    ServiceSlot<CustomerDataModel> customers_{ServiceSlot<CustomerDataModel>::inForce};
    ServiceSlot<QuoteOrderStore> orders_{ServiceSlot<QuoteOrderStore>::inForce};
    ServiceSlot<SaleslibraryModel> downloads_{ServiceSlot<SaleslibraryModel>::inForce};
    ServiceSlot<SyncModel> sync_{ServiceSlot<SyncModel>::inForce};
};
