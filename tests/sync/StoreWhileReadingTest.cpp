// A large table reply is stored while it is read, a part at a time, in one
// transaction: whatever happens to the reply after some parts were stored, the
// tables end as the reply stored whole (or refused) leaves them.
#include "Classes/Common/Language.h"
#include "tests/sync/SyncFixture.h"

#include <nlohmann/json.hpp>

using synctest::SyncTest;
using testbackend::Fault;

namespace {

// More products than one part holds, so that parts are stored before the end.
constexpr int kProducts = 2500;
// The fixture's three products have one category link each, the others two.
constexpr int kLinks = 3 + 2 * (kProducts - 3);

} // namespace

class StoreWhileReadingTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // The back end takes a while to write a large reply (more so under the sanitizers).
        transport->messageTimeout = 15;
    }

    // kProducts products, each with one attribute, two category links and no
    // images; the fixture's own products (with images) stay first.
    void manyProducts(const std::function<void(nlohmann::json& product, int id)>& change = {}) {
        editProducts([&](nlohmann::json& tables) {
            const nlohmann::json model = tables[0][0];
            const std::size_t own = tables[0].size();
            for (int id = static_cast<int>(own) + 1; id <= kProducts; ++id) {
                auto product = model;
                product["productID"] = id;
                product["productSKU"] = "SKU-" + std::to_string(id);
                product["productName"] = "Product " + std::to_string(id);
                product["priceID"] = id;
                product["attributes"] =
                    nlohmann::json::array({{{"attributeId", 100000 + id}, {"attributeValue", "Red"}}});
                product["productParentList"] = nlohmann::json::array({1, 2});
                product["images"] = nlohmann::json::array();
                tables[0].push_back(product);
            }
            if (change)
                for (auto& product : tables[0]) change(product, product["productID"].get<int>());
        });
    }

    static std::string text(const std::string& sql) {
        auto db = SharedDatabase::sharedDataBase();
        auto rows = db->executeQuery(sql);
        return rows.next() ? rows.stringForColumnIndex(0).value_or("") : "";
    }

    // What the product tables hold, to compare before and after a sync.
    static std::vector<int> productCounts() {
        DataAccessManager::sharedDataModel();
        std::vector<int> counts;
        for (const char* table : {"vantorel_product", "vantorel_product_attribute", "vantorel_product_category_xref",
                                  "vantorel_product_price", "vantorel_product_related", "vantorel_image"})
            counts.push_back(rows(table));
        return counts;
    }

    // A second sync of the same client, from the start.
    void again() {
        *screen = synctest::Screen{};
        backend.clearRequests();
        LoginMode::sharedInstance()->loginType = LoginMode::None;
    }
};

TEST_F(StoreWhileReadingTest, AReplyBrokenOffOrRefusedAfterStoredPartsLeavesTheTablesAsTheyWere) {
    manyProducts();
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);
    const auto before = productCounts();
    ASSERT_EQ(before[0], kProducts);
    ASSERT_EQ(before[2], kLinks);

    // The next reply renames every product and carries twice as many.
    editProducts([](nlohmann::json& tables) {
        const std::size_t count = tables[0].size();
        for (std::size_t i = 0; i < count; ++i) {
            auto product = tables[0][i];
            product["productID"] = product["productID"].get<int>() + kProducts;
            tables[0].push_back(product);
        }
        for (auto& product : tables[0]) product["productName"] = "Renamed";
    });
    struct Case {
        const char* name;
        Fault fault;
        std::string message;
    };
    auto cut = Fault::of(Fault::CutJson, 513);
    // Far past the first parts: the reply's "content" comes first and the status last.
    cut.truncateAt = 1500000;
    const std::vector<Case> cases = {
        {"broken off", cut, *RequestInterfaceBase::localisedText("115")},
        {"refused", Fault::of(Fault::Status, 513).answering("500"),
         RequestInterfaceBase::localisedText("500").value_or(*RequestInterfaceBase::localisedText("115"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        again();
        backend.injectFault(c.fault);
        ASSERT_TRUE(runSync());
        settle();
        EXPECT_EQ(screen->breaks, std::vector<std::string>{c.message});
        EXPECT_EQ(productCounts(), before);
        EXPECT_EQ(text("SELECT product_name FROM vantorel_product WHERE product_id = 2000"), "Product 2000");
        EXPECT_EQ(backend.requestsFor(515).size(), 0u);
    }
}

TEST_F(StoreWhileReadingTest, AReplyTheFastReadingLeavesToTheParserLateIsStoredOnce) {
    // An integer past 64 bits late in the reply: the document parser reads it all
    // again, after parts read the fast way were stored.
    manyProducts([](nlohmann::json& product, int id) {
        if (id == kProducts - 5) product["productOrdering"] = nlohmann::json::parse("123456789012345678901234567890");
    });
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);
    EXPECT_EQ(productCounts(), (std::vector<int>{kProducts, kProducts, kLinks, kProducts, kProducts, 3}));
}

TEST_F(StoreWhileReadingTest, ARepeatedSyncReplacesTheDependentRowsOfTheProductsItCarries) {
    manyProducts();
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);

    // Product 10 gets another attribute and one link; product 20 comes twice, in
    // different parts, each time with an attribute and a link of its own; product
    // 30 is not sent again and keeps its rows.
    editProducts([](nlohmann::json& tables) {
        nlohmann::json kept = nlohmann::json::array();
        nlohmann::json twice;
        for (auto& product : tables[0]) {
            const int id = product["productID"].get<int>();
            if (id == 30) continue;
            if (id == 10) {
                product["attributes"] = nlohmann::json::array({{{"attributeId", 7}, {"attributeValue", "Blue"}}});
                product["productParentList"] = nlohmann::json::array({2});
            }
            if (id == 20) twice = product;
            kept.push_back(product);
        }
        twice["attributes"] = nlohmann::json::array({{{"attributeId", 8}, {"attributeValue", "Green"}}});
        twice["productParentList"] = nlohmann::json::array({1});
        kept.push_back(twice);
        tables[0] = kept;
    });
    again();
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);
    DataAccessManager::sharedDataModel();
    EXPECT_EQ(text("SELECT group_concat(attribute_id) FROM vantorel_product_attribute WHERE product_id = 10"), "7");
    EXPECT_EQ(text("SELECT group_concat(category_id) FROM vantorel_product_category_xref WHERE product_id = 10"), "2");
    EXPECT_EQ(text("SELECT group_concat(attribute_id) FROM (SELECT attribute_id FROM vantorel_product_attribute "
                   "WHERE product_id = 20 ORDER BY attribute_id)"),
              "8,100020");
    EXPECT_EQ(text("SELECT group_concat(category_id) FROM (SELECT category_id FROM vantorel_product_category_xref "
                   "WHERE product_id = 20 ORDER BY category_id)"),
              "1,1,2");
    EXPECT_EQ(text("SELECT group_concat(attribute_id) FROM vantorel_product_attribute WHERE product_id = 30"),
              "100030");
    EXPECT_EQ(rows("vantorel_product"), kProducts);
}

TEST_F(StoreWhileReadingTest, ATableThatRefusesRowsOfALatePartKeepsTheBatchesBeforeItAsAWholeReplyDoes) {
    // Prices refuse the rows of products of the second part: the first part was
    // stored, and the reply is then stored whole the usual way, which keeps the
    // batches before the price batch and nothing after it.
    manyProducts();
    DataAccessManager::sharedDataModel();
    ASSERT_TRUE(SharedDatabase::sharedDataBase()->executeStatements(
        "CREATE TRIGGER refuse_late_prices BEFORE INSERT ON vantorel_product_price WHEN NEW.product_id > 1500 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    ASSERT_TRUE(runSync());
    settle();
    EXPECT_EQ(screen->breaks, std::vector<std::string>{Language::text("FAILED")});
    EXPECT_EQ(productCounts(), (std::vector<int>{kProducts, kProducts, kLinks, 0, 0, 0}));
    EXPECT_FALSE(key("ProductSynced"));
}

TEST_F(StoreWhileReadingTest, TheTablesStoredWholeKeepTheRecordsReadIntoEarlierParts) {
    // The tag links after the products fill more than the rest of the last part of
    // products: some are read into a part that is stored before the end.
    constexpr int kTagLinks = 1500;
    manyProducts();
    editProducts([&](nlohmann::json& tables) {
        tables[5] = nlohmann::json::array();
        for (int i = 0; i < kTagLinks; ++i) tables[5].push_back({{"tagId", 1}, {"productId", 1 + i % kProducts}});
    });
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);
    EXPECT_EQ(rows("vantorel_product_related_tag"), kTagLinks);
    EXPECT_EQ(rows("vantorel_product"), kProducts);
}

TEST_F(StoreWhileReadingTest, CustomersStoredInEarlierPartsCountForTheReloadOfTheCustomerList) {
    // Customers fill the first parts; the last part read holds contacts only, which do not count.
    constexpr int kCustomers = 600;
    const std::string path = fixtures + "/ACME/customers.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto tables = nlohmann::json::parse(text.str());
    const nlohmann::json customer = tables[0][0], contact = tables[3][0];
    tables[0] = tables[1] = tables[2] = tables[3] = nlohmann::json::array();
    for (int id = 1; id <= kCustomers; ++id) {
        auto c = customer;
        c["customerId"] = id;
        c["customerName"] = "Customer " + std::to_string(id);
        c["attributes"] = nlohmann::json::array();
        tables[0].push_back(c);
        auto k = contact;
        k["customerId"] = k["contactId"] = id;
        tables[3].push_back(k);
    }
    std::ofstream(path, std::ios::trunc) << tables.dump();

    ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "NO";
    ASSERT_TRUE(runSync());
    settle();
    ASSERT_EQ(screen->finished, 1) << (screen->breaks.empty() ? "" : screen->breaks[0]);
    EXPECT_EQ(rows("vantorel_customer"), kCustomers);
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"], "YES");
}
