/*
 * Gives the catalogue table tests a ready database and small helpers. SetUp names the client, asks
 * for the shared manager and then for the shared database, so a test can write and read through
 * the manager and check raw row counts through the database. Both handles are shared with the
 * singletons and are let go in TearDown.
 */
#pragma once

#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Database/Entities.h"
#include "tests/support/TestHome.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <string>

// A client database made from the template through the manager, for client "acme".
class CatalogFixture : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // The client id has to be in place before the manager is asked for, since the manager
        // opens the database for that client.
        LoginMode::sharedInstance()->clientID = "acme";
        m = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(m->hasModels());
        db = SharedDatabase::sharedDataBase();
    }
    void TearDown() override {
        // Both handles are dropped before the base class tears down what they were opened on.
        m.reset();
        db.reset();
        TestHome::TearDown();
    }

    static std::shared_ptr<vantorel_product_Entity> product(int id, std::optional<std::string> sku,
                                                            std::optional<std::string> name, int publish = 1,
                                                            std::optional<std::string> tags = std::nullopt) {
        auto p = std::make_shared<vantorel_product_Entity>();
        p->product_id = id;
        p->product_sku = std::move(sku);
        p->product_name = std::move(name);
        p->product_publish = publish;
        p->product_tags = std::move(tags);
        return p;
    }

    int count(const std::string& table) {
        auto rows = db->executeQuery("select count(*) from " + table);
        // An empty table gives 0, so -1 can only mean that the query gave no row.
        return rows.next() ? static_cast<int>(rows.longForColumnIndex(0)) : -1;
    }

    template <class Record> static std::vector<int> productIds(const RecordList<Record>& records) {
        std::vector<int> ids;
        for (const auto& r : records) ids.push_back(r->product_id);
        return ids;
    }

    std::shared_ptr<DataAccessManager> m;
    std::shared_ptr<SharedDatabase> db;
};
