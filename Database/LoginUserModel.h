#pragma once

#include "BaseDataModel.h"
#include "LoginInfo.h"

#include <memory>
#include <string>

// Owns the local login-user table: one row per user name with the client, device
// and contact details of that user's last online login, for the offline login.
// The password column holds a salted slow digest (fnd::PasswordDigest), never the
// password itself.
class LoginUserModel : public BaseDataModel {
public:
    // The base step, then the table and its three later columns, each when missing.
    MigrationResult updateVersion() override;
    MigrationResult createLoginUserTable();
    MigrationResult alterLoginUserTable();

    // Writes the row of the record's user name; a missing record answers NO.
    bool saveUserInfo(const std::shared_ptr<LoginInfo>& info);
    // The row of that user name (the password not filled), or nothing.
    std::shared_ptr<LoginInfo> getUserInfo(const std::string& userName);
    // The offline check: "210" unknown client, "201" other device, "202" unknown
    // user, "206" wrong password, "200" accepted.
    std::string checkLocalUserInfo(const std::shared_ptr<LoginInfo>& info);
};
