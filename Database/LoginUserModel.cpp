/*
 * Keeps one row per user name with the details of the last recorded login and answers a login
 * check from that table alone. updateVersion prepares the table, saveUserInfo fills it,
 * getUserInfo reads the contact details back, and checkLocalUserInfo compares client, device, user
 * and password in that order, stopping at the first that does not fit. The password comes in as
 * typed text and is stored only as a salted digest, which is verified here but not handed out.
 */
#include "LoginUserModel.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PasswordDigest.h"

namespace {
// useName is UNIQUE, and saveUserInfo relies on that to replace a user's row. SQLite does not
// enforce the VARCHAR lengths, so a longer text is stored whole.
const char* const kCreateTable =
    "create table if not exists vantorel_login_user(indexId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
    "useName VARCHAR(20) NOT NULL UNIQUE,password VARCHAR(64) NOT NULL,clientId VARCHAR(20) NOT NULL,"
    "deviceId VARCHAR(20) NOT NULL,lastLoginTime VARCHAR(15))";

struct AddedColumn {
    const char* name;
    const char* declaration;
};
// CREATE TABLE IF NOT EXISTS leaves an existing table untouched, so columns added later are listed
// here and reach old and new tables alike through addColumn. Rows stored before a column came hold
// null in it.
const AddedColumn kAddedColumns[] = {
    {"email", "VARCHAR(20)"},
    {"companyName", "VARCHAR(20)"},
    {"companyLink", "VARCHAR(50)"},
};

// The steps of the offline check, each narrower than the one before.
const char* const kClientStep = "SELECT indexId FROM vantorel_login_user WHERE lower(clientId) = lower(?) LIMIT 1";
const char* const kDeviceStep =
    "SELECT indexId FROM vantorel_login_user WHERE lower(clientId) = lower(?) AND deviceId = ? LIMIT 1";
const char* const kUserStep = "SELECT indexId FROM vantorel_login_user WHERE lower(clientId) = lower(?) AND "
                              "deviceId = ? AND useName = ? LIMIT 1";
const char* const kPasswordStep = "SELECT password FROM vantorel_login_user WHERE lower(clientId) = lower(?) AND "
                                  "deviceId = ? AND useName = ?";
} // namespace

MigrationResult LoginUserModel::updateVersion() {
    auto result = BaseDataModel::updateVersion();
    result &= createLoginUserTable();
    return result & alterLoginUserTable();
}

MigrationResult LoginUserModel::createLoginUserTable() { return createTable("vantorel_login_user", kCreateTable); }

MigrationResult LoginUserModel::alterLoginUserTable() {
    auto result = MigrationResult::Unchanged;
    for (const auto& column : kAddedColumns) {
        result &= addColumn("vantorel_login_user", column.name, column.declaration);
    }
    return result;
}

bool LoginUserModel::saveUserInfo(const std::shared_ptr<LoginInfo>& info) {
    if (!info) return false;
    auto db = database();
    if (!db || !db->isOpen()) return false;
    // A fresh salt for every save; the password itself is never stored.
    std::string digest = fnd::PasswordDigest::make(info->passWord);
    // REPLACE deletes the row with the same useName and inserts a new one under a new indexId.
    // When a user name is saved for client A and then for client B, only the row for B is left,
    // and the offline check for A no longer finds that user.
    bool saved = db->executeUpdate(
        "INSERT OR REPLACE INTO vantorel_login_user(useName,password,clientId,deviceId,email,companyName,companyLink,"
        "lastLoginTime) VALUES(?,?,?,?,?,?,?,?);",
        {info->accountId, digest, info->clientId, info->deviceId, info->email, info->companyName, info->companyLink,
         PublicFunction::currentTime()});
    if (!saved) fnd::Log("the login of this user was not recorded on this device");
    return saved;
}

std::shared_ptr<LoginInfo> LoginUserModel::getUserInfo(const std::string& userName) {
    // connectionIsGood has to be asked first, as database() is dereferenced unchecked after it.
    if (userName.empty() || !connectionIsGood()) return nullptr;
    auto rows = database()->executeQuery(
        "SELECT useName,clientId,deviceId,email,companyName,companyLink FROM vantorel_login_user WHERE useName = ? "
        "LIMIT 1",
        {userName});
    if (!rows.next()) return nullptr;
    auto info = std::make_shared<LoginInfo>();
    // Null columns become empty text. passWord stays empty and userAccess stays 0, since neither
    // is read.
    info->accountId = rows.stringForColumn("useName").value_or("");
    info->clientId = rows.stringForColumn("clientId").value_or("");
    info->deviceId = rows.stringForColumn("deviceId").value_or("");
    info->email = rows.stringForColumn("email").value_or("");
    info->companyName = rows.stringForColumn("companyName").value_or("");
    info->companyLink = rows.stringForColumn("companyLink").value_or("");
    rows.close();
    return info;
}

// With one stored row for client C1, device d1 and user u1, the input c1, d1, u1 passes the first
// three steps, because the client is compared without letter case. Device d2 answers 201, and user
// U1 answers 202, as those two must match exactly. Without a good connection found answers false,
// so the result is 210 at the first step.
std::string LoginUserModel::checkLocalUserInfo(const std::shared_ptr<LoginInfo>& info) {
    auto found = [](const char* sql, const SqlValues& values) {
        if (!connectionIsGood()) return false;
        auto rows = database()->executeQuery(sql, values);
        bool any = rows.next();
        rows.close();
        return any;
    };
    if (!info || info->clientId.empty() || !found(kClientStep, {info->clientId})) return "210";
    if (info->deviceId.empty() || !found(kDeviceStep, {info->clientId, info->deviceId})) return "201";
    if (info->accountId.empty() || !found(kUserStep, {info->clientId, info->deviceId, info->accountId})) return "202";
    if (info->passWord.empty() || !connectionIsGood()) return "206";
    auto rows = database()->executeQuery(kPasswordStep, {info->clientId, info->deviceId, info->accountId});
    bool matched = false;
    while (!matched && rows.next()) {
        matched = fnd::PasswordDigest::verify(info->passWord, rows.stringForColumn("password").value_or(""));
    }
    rows.close();
    return matched ? "200" : "206";
}
