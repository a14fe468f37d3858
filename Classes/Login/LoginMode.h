#pragma once

#include "Classes/Login/LoginModelDelegate.h"
#include "Classes/Network/LoginInfo.h"

#include <memory>
#include <string>

// The session: who is logged in, for which client, and how. Every per-client
// folder, database file, defaults key and request parameter is formed from
// clientID and acountID.
class LoginMode {
public:
    enum LoginType { None = -1, Online = 1, Offline = 2, Demo = 3 };

    static std::shared_ptr<LoginMode> sharedInstance();
    // Drops the session so that the next sharedInstance() makes a fresh one.
    static void freeInstance();

    std::string acountID;   // as typed; "DEMO" in demo mode
    std::string password;   // kept in memory only, for the silent logins of this session
    std::string clientID;   // the server's form after an online login
    std::string deviceID;
    std::string email;
    std::string companyName;
    std::string companyLink;
    std::string sessionId;
    int vendorId = 0;
    int userAccess = 0;
    int loginType = None;
    bool fromInput = false;
    bool autoLogin = false;
    bool needUpdate = false;
    bool needUpdateSkin = false;
    bool checkLocalVersion = false;
    LoginModelDelegate* delegate = nullptr; // not owned; cleared after each outcome

    // The current login as a new record; the session id is not part of it.
    std::shared_ptr<LoginInfo> loginInfo() const;

    virtual ~LoginMode() = default;

protected:
    LoginMode() = default;
};
