/*
 * Syncs a client from the loopback back end, plants local rows beside the server's, has UnsentWork
 * wipe the client's data, and checks which rows are there after the wipe and again after a second
 * sync. addLocalWork() and expectLocalWorkIntact() are a pair: the second lists ids the first
 * inserts, so a row changed in one has to be changed in the other. Local customers, their details
 * and the added address have negative ids, which is how the checks tell them from server rows.
 */
#include "tests/sync/SyncFixture.h"

#include "Classes/Login/UnsentWork.h"

using namespace synctest;

namespace {

// The representative's own work beside server data: a local customer with its
// details and an unsent order, an address added to a server customer, an unsent
// order of a server customer, and an order that already went up.
void addLocalWork() {
    auto db = SharedDatabase::sharedDataBase();
    // A failing ASSERT returns from this helper only; the test is marked failed, but its next
    // lines still run.
    ASSERT_TRUE(db);
    const std::vector<std::pair<std::string, SqlValues>> statements = {
        {"INSERT INTO vantorel_customer(customer_id, customer_name, customer_publish) VALUES(?,?,?)",
         {-1, "Corner Shop", 1}},
        {"INSERT INTO vantorel_customer_attribute(attribute_id, customer_id, attribute_fields_id, attribute_value) "
         "VALUES(?,?,?,?)",
         {-1, -1, 1, "1"}},
        {"INSERT INTO vantorel_customer_address(id, customer_id, address, city, isDefault) VALUES(?,?,?,?,?)",
         {-1, -1, "1 High St", "Leeds", 1}},
        {"INSERT INTO vantorel_customer_contact(contact_id, customer_id, first_name, isDefault) VALUES(?,?,?,?)",
         {-1, -1, "Sam", 1}},
        {"INSERT INTO vantorel_customer_address(id, customer_id, address, isDefault) VALUES(?,?,?,?)",
         {-2, 1, "Dock 4", 0}},
        {"INSERT INTO vantorel_quote_order(order_id, customer_id, order_total, order_currency, uploaded, "
         "customer_name) "
         "VALUES(?,?,?,?,?,?)",
         {11, -1, 120.5, "USD", 0, "Corner Shop"}},
        {"INSERT INTO vantorel_quote_order(order_id, customer_id, order_total, uploaded) VALUES(?,?,?,?)",
         {12, 1, 30.0, nullptr}},
        {"INSERT INTO vantorel_quote_order(order_id, customer_id, order_total, uploaded) VALUES(?,?,?,?)",
         {13, 2, 99.0, 1}},
        {"INSERT INTO vantorel_quote_order_item(order_item_id, order_id, product_id, product_quantity, "
         "product_attribute) VALUES(?,?,?,?,?)",
         {101, 11, 1, 3, "Colour:Red"}},
        {"INSERT INTO vantorel_quote_order_item(order_item_id, order_id, product_id, product_quantity) VALUES(?,?,?,?)",
         {102, 11, 2, 1}},
        {"INSERT INTO vantorel_quote_order_item(order_item_id, order_id, product_id, product_quantity) VALUES(?,?,?,?)",
         {103, 12, 3, 5}},
        {"INSERT INTO vantorel_quote_order_item(order_item_id, order_id, product_id, product_quantity) VALUES(?,?,?,?)",
         {104, 13, 1, 2}},
    };
    for (const auto& [sql, values] : statements) ASSERT_TRUE(db->executeUpdate(sql, values)) << sql;
}

// Returns the first column of each row in the order the query yields, so a query that can match
// several rows needs an ORDER BY to be compared with a fixed list.
std::vector<long long> ids(const std::string& sql) {
    std::vector<long long> found;
    auto result = SharedDatabase::sharedDataBase()->executeQuery(sql);
    while (result.next()) found.push_back(result.longForColumnIndex(0));
    return found;
}

// An address added to a server customer survives the restore; the next customer
// sync replaces that customer's addresses with the server's, as every sync does.
void expectLocalWorkIntact(bool withAddedAddress) {
    DataAccessManager::sharedDataModel();
    // The whole list is compared, so order 13 turning up again fails here just as a lost order
    // would.
    EXPECT_EQ(ids("SELECT order_id FROM vantorel_quote_order ORDER BY order_id"), (std::vector<long long>{11, 12}));
    EXPECT_EQ(ids("SELECT order_item_id FROM vantorel_quote_order_item ORDER BY order_item_id"),
              (std::vector<long long>{101, 102, 103}));
    EXPECT_EQ(ids("SELECT customer_id FROM vantorel_customer WHERE customer_id < 0"), std::vector<long long>{-1});
    EXPECT_EQ(ids("SELECT attribute_id FROM vantorel_customer_attribute WHERE attribute_id < 0"),
              std::vector<long long>{-1});
    EXPECT_EQ(ids("SELECT id FROM vantorel_customer_address WHERE id < 0 ORDER BY id"),
              (withAddedAddress ? std::vector<long long>{-2, -1} : std::vector<long long>{-1}));
    EXPECT_EQ(ids("SELECT contact_id FROM vantorel_customer_contact WHERE contact_id < 0"), std::vector<long long>{-1});
    // Ids alone would not show a row restored with empty columns, so one order and one of its
    // lines are read back by value.
    auto order = SharedDatabase::sharedDataBase()->executeQuery(
        "SELECT order_total, order_currency, customer_name, uploaded FROM vantorel_quote_order WHERE order_id = 11");
    ASSERT_TRUE(order.next());
    EXPECT_DOUBLE_EQ(order.doubleForColumn("order_total"), 120.5);
    EXPECT_EQ(order.stringForColumn("order_currency"), "USD");
    EXPECT_EQ(order.stringForColumn("customer_name"), "Corner Shop");
    EXPECT_EQ(order.longForColumn("uploaded"), 0);
    auto line = SharedDatabase::sharedDataBase()->executeQuery(
        "SELECT product_attribute FROM vantorel_quote_order_item WHERE order_item_id = 101");
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.stringForColumn("product_attribute"), "Colour:Red");
}

} // namespace

class UnsentWorkTest : public SyncTest {
protected:
    void removeClientFolder() {
        removed = true;
        fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
        // These keys live in the user defaults, so deleting the folder leaves them behind. The
        // resync is expected to ask for the full data again, hence they go too.
        for (const char* suffix : {"ProductSynced", "FileSynced", "CustomerSynced", "IconSynced"})
            fnd::UserDefaults::standard().removeObjectForKey(std::string("ACME-") + suffix);
    }
    bool removed = false;
};

TEST_F(UnsentWorkTest, AFullResyncKeepsTheUnsentOrdersAndLocalCustomers) {
    ASSERT_TRUE(runSync());
    ASSERT_EQ(screen->finished, 1);
    engine->resetDownloadProgress();
    addLocalWork();

    auto kept = UnsentWork::keepUnsentWork();
    EXPECT_EQ(kept->rowCount("vantorel_quote_order"), 2u);
    EXPECT_EQ(kept->rowCount("vantorel_quote_order_item"), 3u);
    EXPECT_EQ(kept->rowCount("vantorel_customer"), 1u);
    EXPECT_EQ(kept->rowCount("vantorel_customer_address"), 2u);

    ASSERT_EQ(UnsentWork::removeClientDataKeepingUnsentWork([&] { removeClientFolder(); }), UnsentWork::Resync::Done);
    EXPECT_TRUE(removed);
    // The fresh database holds the kept work and nothing of the server's data.
    expectLocalWorkIntact(true);
    EXPECT_EQ(rows("vantorel_product"), 0);
    EXPECT_EQ(ids("SELECT customer_id FROM vantorel_customer WHERE customer_id > 0"), std::vector<long long>{});
    EXPECT_FALSE(fnd::FileManager::fileExists(UnsentWork::safetyCopyPath("acme")));

    // The resync brings the server's data back beside it.
    showModules("1,1,1,1,1,1,1");
    *screen = Screen{};
    // Without this the log would still hold the first sync's 513 request, and at(0) below would
    // read that one.
    backend.clearRequests();
    ASSERT_TRUE(runSync());
    EXPECT_EQ(screen->finished, 1);
    EXPECT_EQ(backend.requestsFor(513).at(0).parameters.value("isFull", ""), "true");
    expectLocalWorkIntact(false);
    EXPECT_EQ(rows("vantorel_product"), 3);
    // Customer -1 and its address -1 are part of these counts, so the server accounts for two
    // customers and two addresses.
    EXPECT_EQ(rows("vantorel_customer"), 3);
    EXPECT_EQ(rows("vantorel_customer_address"), 3);
}

TEST_F(UnsentWorkTest, AClientWithoutADatabaseIsOnlyRemoved) {
    DataAccessManager::releaseDataModel();
    fnd::FileManager::removeItem(DataAccessManager::clientFolderPath());
    ASSERT_EQ(UnsentWork::removeClientDataKeepingUnsentWork([&] { removeClientFolder(); }), UnsentWork::Resync::Done);
    EXPECT_TRUE(removed);
    // The callback has run even with nothing to keep, and the search for unsent work must not
    // leave a new database file behind.
    EXPECT_FALSE(fnd::FileManager::fileExists(DataAccessManager::dataFilePath()));
}
