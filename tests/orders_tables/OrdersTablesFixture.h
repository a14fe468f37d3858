/*
 * Prepares a session and a fresh client database for the order table tests, and keeps the shared
 * manager and the shared database side by side. Tests act through the manager and look at the rows
 * through the helpers, which run SQL directly on the same store.
 */
#pragma once

#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "tests/support/TestHome.h"

#include <string>
#include <vector>

// A fresh client database made from the template, reached the way the program
// reaches it.
class OrdersTablesTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // The session is filled before the manager is first asked for, because a manager made
        // under an unusable client ID has no models.
        auto session = LoginMode::sharedInstance();
        session->clientID = "acme";
        session->acountID = "A7";
        session->vendorId = 42;
        manager = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(manager->hasModels());
        db = SharedDatabase::sharedDataBase();
    }

    // Makes the next statement matching `when` (an SQL condition on NEW) fail.
    void refuse(const std::string& table, const std::string& event, const std::string& when) {
        // The trigger's name comes from table and event, so one test can refuse a given pair once.
        ASSERT_TRUE(db->executeUpdate("CREATE TRIGGER refuse_" + table + "_" + event + " BEFORE " + event + " ON " +
                                      table + " WHEN " + when + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }

    int count(const std::string& sqlFromWhere, const SqlValues& values = {}) {
        auto rows = db->executeQuery("SELECT count(*) AS n " + sqlFromWhere, values);
        // -1 keeps a query without a row apart from a real count of 0.
        return rows.next() ? rows.intForColumn("n") : -1;
    }

    std::vector<long long> column(const std::string& sql, const SqlValues& values = {}) {
        std::vector<long long> out;
        auto rows = db->executeQuery(sql, values);
        while (rows.next()) out.push_back(rows.longForColumnIndex(0));
        return out;
    }

    std::shared_ptr<DataAccessManager> manager;
    std::shared_ptr<SharedDatabase> db;
};
