#pragma once

#include <string>

// One login as the login form, the remembered logins, the local login-user
// table and the session model pass it around. The password is the typed text
// and lives in memory only; the login message sends its digest.
struct LoginInfo {
    std::string accountId;
    std::string deviceId;
    std::string passWord;
    std::string clientId;
    std::string email;
    std::string companyName;
    std::string companyLink;
    int userAccess = 0;
};
