/*
 * Checks how orders are saved, searched, removed, migrated and turned into the JSON text for
 * upload. Most tests build an order in memory, save it through the manager, and then read it back
 * as entities, as raw rows or as parsed upload text, so that a mistake in one path is not hidden
 * by another. The clock and the time zone are fixed because order numbers are made from the time
 * of saving. Serials are predictable since the database starts without orders, and tests rely on
 * the sequence of their saves.
 */
#include "tests/orders_tables/OrdersTablesFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

// 2 March 2014, 14:05:09 UTC.
constexpr double kMarchSecond2014 = 1393769109;

// List price and final price are equal, so the computed line rate is 100 until a test changes one
// of them. The product carries only its id; no product row is stored for it here.
std::shared_ptr<QuoteOrderItemEntity> line(const std::string& sku, int quantity, double price) {
    auto item = std::make_shared<QuoteOrderItemEntity>();
    item->sku = sku;
    item->name = "Product " + sku;
    item->quantity = quantity;
    item->price = price;
    item->finalPrice = price;
    item->currency = std::string("USD");
    item->cdate = std::string("03/02/2014 14:05:09");
    item->mdate = item->cdate;
    item->product = std::make_shared<vantorel_product_Entity>();
    item->product->product_id = 501;
    return item;
}

// The two lines charge 2 x 10 + 1 x 5.5 = 25.5, the total many checks below build on. Serial and
// number stay unset, which makes the first save an insert.
std::shared_ptr<QuoteOrderEntity> newOrder(int customerId, const std::string& customerName,
                                           const std::string& cdate = "03/02/2014 14:05:09") {
    auto order = std::make_shared<QuoteOrderEntity>();
    order->discountRat = 100;
    order->currency = std::string("USD");
    order->customer->customer_id = customerId;
    order->customer->customer_name = customerName;
    order->cdate = cdate;
    order->mdate = cdate;
    order->ipAddress = std::string("device-1");
    order->items = {line("A", 2, 10), line("B", 1, 5.5)};
    return order;
}

class QuoteOrderModelTest : public OrdersTablesTest {
protected:
    void SetUp() override {
        OrdersTablesTest::SetUp();
        // The order number is written in local time, so the zone must be UTC for the expected
        // digits. tzset makes the C library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        clock->set(kMarchSecond2014);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the zone is taken back before later
        // tests run.
        unsetenv("TZ");
        tzset();
        OrdersTablesTest::TearDown();
    }
    QuoteOrderModel& model() { return *manager->quoteOrderModel; }

    // Sorted by serial, so the result can be compared with a fixed list whatever order the rows
    // are stored in.
    std::vector<long long> lineSerials(int orderId) {
        return column("SELECT order_item_id FROM vantorel_quote_order_item WHERE order_id = ? ORDER BY order_item_id",
                      {orderId});
    }
};

TEST_F(QuoteOrderModelTest, ANewOrderGetsItsSerialNumberAndLineSerials) {
    // A line of another order already holds serial 10.
    ASSERT_TRUE(db->executeUpdate("INSERT INTO vantorel_quote_order_item(order_item_id, order_id) VALUES (10, 77)"));
    auto order = newOrder(5, "Acme");
    EXPECT_EQ(manager->saveQuoteOrder(order), 1);
    EXPECT_EQ(order->serial, 1);
    // The account ID from the session, then year, month, day, hour, minute and second of the
    // clock, two digits each.
    EXPECT_EQ(order->number, "A7_140302140509");
    // Line serials are numbered across all orders: the largest in the table is 10, so this order's
    // lines get 11 and 12.
    EXPECT_EQ(order->items[0]->serial, 11);
    EXPECT_EQ(order->items[1]->serial, 12);
    EXPECT_EQ(order->items[0]->orderID, 1);
    EXPECT_EQ(lineSerials(1), (std::vector<long long>{11, 12}));
    EXPECT_TRUE(order->unsaved); // left as it was
    EXPECT_EQ(manager->retriveMaxOrderItemID(), 12);
    EXPECT_EQ(model().retriveMaxOrderID(), 1);
}

TEST_F(QuoteOrderModelTest, AnOrderSavedTwiceKeepsItsSerials) {
    auto order = newOrder(5, "Acme");
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    auto number = order->number;
    // A number made again at this moment would end in 140609 instead of 140509, so the equality
    // below shows that a second save keeps the first number.
    clock->advance(60);
    order->items[0]->quantity = 4;
    order->items.push_back(line("C", 1, 1));
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    EXPECT_EQ(order->number, number);
    // The two known lines keep 1 and 2, and just the added line takes a new serial.
    EXPECT_EQ(lineSerials(1), (std::vector<long long>{1, 2, 3}));
    EXPECT_EQ(count("FROM vantorel_quote_order"), 1);

    // A line dropped in the editor is dropped from the store with the next save.
    order->items.erase(order->items.begin() + 1);
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    EXPECT_EQ(lineSerials(1), (std::vector<long long>{1, 3}));

    // An order read from the store can be saved again: its lines come back with their serials, so
    // the save updates them and adds no copies.
    auto again = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(again[0]->items.size(), 2u);
    EXPECT_EQ(again[0]->items[0]->quantity, 4);
    ASSERT_EQ(manager->saveQuoteOrder(again[0]), 1);
    EXPECT_EQ(lineSerials(1), (std::vector<long long>{1, 3}));
}

TEST_F(QuoteOrderModelTest, AFailedSaveLeavesTheStoredOrderAndTheRecordAsTheyWere) {
    auto order = newOrder(5, "Acme");
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // Set after the first save, and limited to one SKU, so that the lines ahead of the broken one
    // are accepted and there is partial work to undo.
    refuse("vantorel_quote_order_item", "INSERT", "NEW.order_item_sku = 'broken'");

    // This change is valid in itself. The stored quantity must still be 2 afterwards, because the
    // save succeeds or fails as a whole.
    order->items[0]->quantity = 9;
    order->items.push_back(line("broken", 1, 1));
    EXPECT_EQ(manager->saveQuoteOrder(order), 0);
    // A serial left on the record after the failure would make the next save treat the line as
    // already stored.
    EXPECT_EQ(order->items[2]->serial, 0);
    EXPECT_EQ(lineSerials(1), (std::vector<long long>{1, 2}));
    EXPECT_EQ(column("SELECT product_quantity FROM vantorel_quote_order_item ORDER BY order_item_id"),
              (std::vector<long long>{2, 1}));
    auto stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0]->discount(), 25.5);

    // A new order that fails is not stored at all and keeps no serial or number.
    auto fresh = newOrder(6, "Bert");
    // Two good lines come before the broken one, so serials may already have been handed out when
    // the insert is refused. They must be taken back from the record as well as from the tables.
    fresh->items.push_back(line("broken", 1, 1));
    EXPECT_EQ(manager->saveQuoteOrder(fresh), 0);
    EXPECT_EQ(fresh->serial, 0);
    EXPECT_FALSE(fresh->number.has_value());
    EXPECT_EQ(fresh->items[0]->serial, 0);
    EXPECT_EQ(count("FROM vantorel_quote_order"), 1);
    EXPECT_EQ(count("FROM vantorel_quote_order_item"), 2);
    // A null order counts as a failed save and returns 0, the same answer as a refused one.
    EXPECT_EQ(manager->saveQuoteOrder(nullptr), 0);
}

TEST_F(QuoteOrderModelTest, TheSavedOrderRowHoldsTheTotalsAndTheFixedDiscount) {
    auto order = newOrder(5, "Acme");
    order->discountRat = 90;
    order->shipping = 1.1;
    order->setCustomerNote(std::nullopt);
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // Read as a raw row, so the columns are checked without the entity's own computing in between.
    auto row = db->executeQuery("SELECT * FROM vantorel_quote_order WHERE order_id = 1");
    ASSERT_TRUE(row.next());
    EXPECT_DOUBLE_EQ(row.doubleForColumn("order_total"), 25.5);
    EXPECT_DOUBLE_EQ(row.doubleForColumn("order_subtotal"), 25.5);
    // The computed 25.5 x 0.9 is written as a number. The -1 of the unsaved order does not reach
    // the store, which is why the discount is fixed once the order is read back.
    EXPECT_DOUBLE_EQ(row.doubleForColumn("order_discount"), 22.95);
    // Shipping passes through single precision, so the column holds the widened 1.1f, which
    // differs slightly from the double 1.1.
    EXPECT_DOUBLE_EQ(row.doubleForColumn("order_shipping"), static_cast<double>(1.1f));
    EXPECT_EQ(row.stringForColumn("customer_note"), "");
    EXPECT_EQ(row.stringForColumn("coupon_code"), "");
    EXPECT_EQ(row.intForColumn("vendor_id"), 0);
    EXPECT_EQ(row.stringForColumn("customer_name"), "Acme");
    // The result is closed before the manager reads the same table again.
    row.close();

    auto stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt)[0];
    EXPECT_DOUBLE_EQ(stored->discount(), 22.95);
    // Twenty pieces would bring the lines to 205.5 and a computed discount to 184.95, far from the
    // stored 22.95.
    stored->items[0]->quantity = 20;
    EXPECT_DOUBLE_EQ(stored->discount(), 22.95); // fixed from now on
    EXPECT_FALSE(stored->unsaved);
    EXPECT_EQ(stored->customer->customer_id, 5);
    EXPECT_EQ(*stored->customer->customer_name, "Acme");
    EXPECT_EQ(*stored->ipAddress, "device-1");
    EXPECT_EQ(stored->items[1]->discontRat(), 100.0f);
}

TEST_F(QuoteOrderModelTest, KindsAndSearchSelectTheOrdersNewestFirst) {
    // Compared as text, 12/31/2013 would come after 01/02/2014. The dates are picked so that only
    // sorting by year, month and day gives the expected order. The names are saved in neither date
    // nor alphabetical order.
    for (auto [name, cdate] :
         {std::pair{"O'Brien; Ltd", "12/30/2013 09:00:00"}, std::pair{"ACME corp", "01/02/2014 08:00:00"},
          std::pair{"Zed", "12/31/2013 23:59:59"}}) {
        ASSERT_GT(manager->saveQuoteOrder(newOrder(0, name, cdate)), 0);
        // One second apart, so the three order numbers end in 09, 10 and 11 and can be searched
        // for separately.
        clock->advance(1);
    }
    // Serial 3 is the third order saved, the one for Zed.
    ASSERT_TRUE(manager->setQuoteOrdersToUploaded({3}));

    // Orders are compared by customer name. With customer id 0 there is no stored customer, so the
    // name is the one kept in the order row.
    auto names = [](const QuoteOrderList& orders) {
        std::vector<std::string> out;
        for (const auto& o : orders) out.push_back(o->customer->customer_name.value_or("?"));
        return out;
    };
    // Newest first by creation date: 2 January 2014, then 31 December and 30 December 2013.
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt)),
              (std::vector<std::string>{"ACME corp", "Zed", "O'Brien; Ltd"}));
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::NotUploaded, std::string(""))),
              (std::vector<std::string>{"ACME corp", "O'Brien; Ltd"}));
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::Uploaded, std::nullopt)),
              (std::vector<std::string>{"Zed"}));

    // Bound, never part of the statement: quotes and semicolons are just text.
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("o'brien;"))),
              (std::vector<std::string>{"O'Brien; Ltd"}));
    // Spliced into the statement, this text would make the condition true for every row. As a
    // bound value it is searched literally and matches no order.
    EXPECT_TRUE(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("' OR '1'='1")).empty());
    EXPECT_TRUE(
        manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("x'; DROP TABLE vantorel_quote_order;--")).empty());
    // The table and its three rows are still there after the text with a DROP statement in it.
    EXPECT_EQ(count("FROM vantorel_quote_order"), 3);
    // The search ignores case, and part of a name is enough.
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("acme"))),
              (std::vector<std::string>{"ACME corp"}));
    // Order numbers are searched too: A7_140302140510 is the second order.
    EXPECT_EQ(names(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("a7_140302140510"))),
              (std::vector<std::string>{"ACME corp"}));
}

TEST_F(QuoteOrderModelTest, SearchFindsWildcardCharactersAsTyped) {
    // The names come in pairs that differ only if wildcards are escaped. As LIKE patterns, 50%
    // would also find NEW-50, and r_s would also find UnderXscore, since _ matches any one
    // character.
    for (const char* name : {"50% off", "NEW-50", "Under_score", "UnderXscore"})
        ASSERT_GT(manager->saveQuoteOrder(newOrder(0, name)), 0);
    auto names = [&](const std::string& typed) {
        std::vector<std::string> out;
        for (const auto& o : manager->fetchQuoteOrders(QuoteOrderModel::All, typed))
            out.push_back(o->customer->customer_name.value_or("?"));
        return out;
    };
    EXPECT_EQ(names("50%"), std::vector<std::string>{"50% off"});
    EXPECT_EQ(names("r_s"), std::vector<std::string>{"Under_score"});
}

TEST_F(QuoteOrderModelTest, OrdersReadBackWithTheirCustomerAndProducts) {
    // The customer is stored under a different name than the one the order will carry, which shows
    // below which of the two wins on reading.
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{[] {
        auto c = std::make_shared<vantorel_customer_Entity>();
        c->customer_id = 5;
        c->customer_name = std::string("Acme today");
        c->customer_publish = 0;
        return c;
    }()}));
    ASSERT_TRUE(db->executeUpdate(
        "INSERT INTO vantorel_product(product_id, product_sku, product_name) VALUES (501, 'A', 'Chair')"));
    auto order = newOrder(5, "Acme then");
    order->items[0]->attributes = std::string("Color:Red");
    // The line is saved with the id of a product that has no row. Reading must give a null product
    // and still return the line.
    order->items[1]->product->product_id = 999; // no longer stored
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // No customer row exists for -8, so the name can come only from the order itself.
    auto gone = newOrder(-8, "Deleted customer");
    ASSERT_EQ(manager->saveQuoteOrder(gone), 2);

    auto orders = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt);
    ASSERT_EQ(orders.size(), 2u);
    // Both orders have the same creation date, so their order in the list is not relied on; the
    // serial tells them apart.
    auto acme = orders[0]->serial == 1 ? orders[0] : orders[1];
    auto deleted = orders[0]->serial == 2 ? orders[0] : orders[1];
    // A stored customer's current name takes the place of the name saved with the order.
    EXPECT_EQ(*acme->customer->customer_name, "Acme today");
    ASSERT_NE(acme->items[0]->product, nullptr);
    EXPECT_EQ(*acme->items[0]->product->product_name, "Chair");
    // The product row has no attributes; those chosen on the line are put on the product that is
    // read with it.
    EXPECT_EQ(*acme->items[0]->product->attributes, "Color:Red");
    EXPECT_EQ(acme->items[1]->product, nullptr);
    // A customer that is no longer stored keeps its id and the stored name.
    EXPECT_EQ(deleted->customer->customer_id, -8);
    EXPECT_EQ(*deleted->customer->customer_name, "Deleted customer");

    // Order id 0 is not a stored order, and the answer is no value, not an empty list.
    EXPECT_FALSE(manager->fetchQuoteOrderItemsWithQuoteOrder(0).has_value());
    EXPECT_EQ(manager->fetchQuoteOrderItemsWithQuoteOrder(1)->size(), 2u);
}

TEST_F(QuoteOrderModelTest, RemovingOrdersAndLines) {
    auto first = newOrder(5, "Acme");
    auto second = newOrder(6, "Bert");
    ASSERT_EQ(manager->saveQuoteOrder(first), 1);
    ASSERT_EQ(manager->saveQuoteOrder(second), 2);
    EXPECT_TRUE(manager->removeQuoteOrderItem(first->items[0]));
    EXPECT_FALSE(manager->removeQuoteOrderItem(nullptr));
    EXPECT_EQ(lineSerials(1), std::vector<long long>{2});
    // This clears the lines and leaves the order row in place, as the count of one order at the
    // end shows.
    EXPECT_TRUE(manager->removeQuoteOrderItemsByQuoteOrderID(1));
    EXPECT_TRUE(lineSerials(1).empty());
    EXPECT_TRUE(manager->removeQuoteOrder(2));
    EXPECT_EQ(count("FROM vantorel_quote_order"), 1);
    EXPECT_EQ(count("FROM vantorel_quote_order_item"), 0);
}

// The rate goes out as the user set it, or as computed in full precision.
TEST_F(QuoteOrderModelTest, TheUploadTextCarriesALinesRateWithoutSinglePrecisionArtefacts) {
    auto order = newOrder(12, "Rates");
    ASSERT_GE(order->items.size(), 2u);
    // 10 x 100 / 13 would be 76.923..., so the 76.9 in the upload can only be the set rate. Passed
    // through a float it would come out as about 76.9000015.
    order->items[0]->price = 13;
    order->items[0]->finalPrice = 10;
    order->items[0]->setDiscontRat(76.9);
    order->items[1]->price = 3;
    order->items[1]->finalPrice = 1;
    // A stored 0 beside a charged price counts as no rate, so 1 x 100 / 3 is computed in double
    // precision.
    order->items[1]->setDiscontRat(0);
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    auto text = nlohmann::json::parse(manager->fetchQuoteOrdersDicString(0).text);
    const auto& items = text["order"][0]["order_item"]["order_items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["discount_rat"].get<double>(), 76.9);
    // The dumped text is compared, not the number, because the number of digits written is what
    // matters here.
    EXPECT_EQ(items[1]["discount_rat"].dump(), "33.33333333333334") << "16 significant digits";
}

// A line the user set to 0 % charges nothing and keeps its 0 through saving,
// reading and the upload; a row stored without a rate has it computed.
TEST_F(QuoteOrderModelTest, ARateOfZeroIsKeptAndARowWithoutARateIsComputed) {
    auto order = newOrder(12, "Zero");
    ASSERT_GE(order->items.size(), 2u);
    order->items[0]->price = 40;
    order->items[0]->finalPrice = 0;
    // Setting 0 explicitly is what separates this line from one without a rate, which would read
    // as 100 when nothing is charged.
    order->items[0]->setDiscontRat(0);
    order->items[1]->price = 40;
    order->items[1]->finalPrice = 30;
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    auto text = nlohmann::json::parse(manager->fetchQuoteOrdersDicString(0).text);
    const auto& items = text["order"][0]["order_item"]["order_items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["discount_rat"].get<double>(), 0.0);
    auto stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt).at(0);
    EXPECT_EQ(stored->items.at(0)->discontRat(), 0.0f);
    // No rate was set on this line, so it is computed: 30 x 100 / 40 = 75.
    EXPECT_EQ(stored->items.at(1)->discontRat(), 75.0f);

    // NULL is how a row without a rate looks. Reading must keep NULL and 0 apart: the first line
    // goes from 0 to 100, while the second is computed as 75 either way.
    ASSERT_TRUE(db->executeUpdate("UPDATE vantorel_quote_order_item SET discount_rat = NULL"));
    stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt).at(0);
    EXPECT_EQ(stored->items.at(0)->discontRat(), 100.0f) << "nothing charged and no rate set";
    EXPECT_EQ(stored->items.at(1)->discontRat(), 75.0f);
}

TEST_F(QuoteOrderModelTest, TheUploadTextCarriesTheOrdersNotYetUploaded) {
    // With nothing to send the text is still a valid document, an object with an empty order
    // array.
    auto empty = nlohmann::json::parse(manager->fetchQuoteOrdersDicString(0).text);
    EXPECT_EQ(empty, (nlohmann::json{{"order", nlohmann::json::array()}}));

    auto known = newOrder(3, "Known customer");
    known->shipping = 1.1;
    known->discountRat = 90;
    ASSERT_EQ(manager->saveQuoteOrder(known), 1);
    auto bare = newOrder(12, "No lines");
    // An order without lines is saved and uploaded as well, with an empty order_items array.
    bare->items.clear();
    ASSERT_EQ(manager->saveQuoteOrder(bare), 2);
    // The server does not know customer -3 yet: its order waits for the customer's upload.
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(-3, "Local customer")), 3);

    // Id 0 asks for all orders not yet uploaded. The text holds exactly the orders named in
    // orderIds, and heldBackIds names those left out because their customer still has a negative,
    // local id.
    auto upload = manager->fetchQuoteOrdersDicString(0);
    EXPECT_EQ(upload.orderIds, (std::vector<int>{1, 2}));
    EXPECT_EQ(upload.heldBackIds, std::vector<int>{3});
    auto text = nlohmann::json::parse(upload.text);
    ASSERT_EQ(text["order"].size(), 2u);
    const auto& first = text["order"][0];
    EXPECT_EQ(first["order_id"], 1);
    EXPECT_EQ(first["customer_id"], 3);
    EXPECT_EQ(first["customer_name"], "Known customer");
    // The order's vendor id is taken from the session when the text is made; the stored row holds
    // 0. The line's vendor id further down is sent as 0.
    EXPECT_EQ(first["vendor_id"], 42);
    EXPECT_EQ(first["order_number"], "A7_140302140509");
    EXPECT_EQ(first["uploaded"], false);
    EXPECT_EQ(first["discount_rats"], 90.0);
    // The rate of 90 goes out along with the discounted total it led to, 25.5 x 0.9.
    EXPECT_DOUBLE_EQ(first["order_discount"].get<double>(), 22.95);
    EXPECT_EQ(first["order_shipping"].dump(), "1.1") << "single precision: seven digits";
    EXPECT_EQ(first["customer_note"], "");
    ASSERT_EQ(first["order_item"]["order_items"].size(), 2u);
    const auto& item = first["order_item"]["order_items"][0];
    EXPECT_EQ(item["order_item_sku"], "A");
    EXPECT_EQ(item["product_id"], 501);
    // Quantity times final price, 2 x 10.
    EXPECT_EQ(item["order_item_subtotal"], 20.0);
    EXPECT_EQ(item["discount_rat"], 100.0);
    EXPECT_EQ(item["vendor_id"], 0);
    EXPECT_EQ(text["order"][1]["order_item"]["order_items"], nlohmann::json::array());

    // A non-zero id limits the text to that one order. Asking for a held back order by id does not
    // force it out: it is reported as held back and the array stays empty.
    auto one = manager->fetchQuoteOrdersDicString(2);
    EXPECT_EQ(one.orderIds, std::vector<int>{2});
    EXPECT_TRUE(one.heldBackIds.empty());
    EXPECT_EQ(nlohmann::json::parse(one.text)["order"].size(), 1u);
    auto held = manager->fetchQuoteOrdersDicString(3);
    EXPECT_TRUE(held.orderIds.empty());
    EXPECT_EQ(held.heldBackIds, std::vector<int>{3});
    EXPECT_EQ(nlohmann::json::parse(held.text), (nlohmann::json{{"order", nlohmann::json::array()}}));
    EXPECT_FALSE(model().fetchQuoteOrderItemsDicWithQuoteOrder(0).has_value());
}

TEST_F(QuoteOrderModelTest, MarkingUploadedTouchesOnlyTheOrdersThatWereSent) {
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(5, "Acme")), 1);
    // The ids are kept from the moment the text was made. Marking by this list, not by a new query
    // for unsent orders, is what leaves the later order unmarked.
    auto sent = manager->fetchQuoteOrdersDicString(0);
    // Saved while the upload is on its way: not in the text, so not marked.
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(6, "Late")), 2);
    ASSERT_TRUE(manager->setQuoteOrdersToUploaded(sent.orderIds));

    EXPECT_EQ(column("SELECT order_id FROM vantorel_quote_order WHERE uploaded = 1"), std::vector<long long>{1});
    // The later order is still waiting and goes out with the next upload.
    auto next = manager->fetchQuoteOrdersDicString(0);
    EXPECT_EQ(next.orderIds, std::vector<int>{2});
}

TEST_F(QuoteOrderModelTest, OrdersFollowTheirCustomerToItsServerId) {
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(-3, "Local")), 1);
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(4, "Server")), 2);
    auto moved = std::make_shared<vantorel_customer_Entity>();
    // pid carries the old local id and customer_id the one it is replaced by, so orders of
    // customer -3 move to 57 and the order of customer 4 is untouched.
    moved->pid = -3;
    moved->customer_id = 57;
    ASSERT_TRUE(manager->updateOrderTable(CustomerList{moved}));
    EXPECT_EQ(column("SELECT customer_id FROM vantorel_quote_order ORDER BY order_id"),
              (std::vector<long long>{57, 4}));
    // With a positive customer id the order is no longer held back, and the upload carries the new
    // id.
    EXPECT_EQ(nlohmann::json::parse(manager->fetchQuoteOrdersDicString(1).text)["order"][0]["customer_id"], 57);
    EXPECT_FALSE(manager->updateOrderTable(std::nullopt));
}

// The order tables as an early version of the program left them.
const char* const kOldTables =
    "DROP TABLE vantorel_quote_order; DROP TABLE vantorel_quote_order_item;"
    "CREATE TABLE vantorel_quote_order (order_id integer PRIMARY KEY AUTOINCREMENT, customer_id INTEGER,"
    " customer_info_id Varchar(32), order_number Varchar(32), order_total double, order_discount double,"
    " cdate Varchar(100), uploaded integer);"
    "CREATE TABLE vantorel_quote_order_item (order_item_id integer PRIMARY KEY AUTOINCREMENT, order_id integer,"
    " product_id integer, order_item_sku Varchar(64), product_quantity integer, product_final_price double);"
    "INSERT INTO vantorel_quote_order VALUES (4, 5, 'C5', 'A7_1', 30, 27, '03/02/2014 14:05:09', 1);"
    "INSERT INTO vantorel_quote_order VALUES (6, NULL, '', 'A7_2', 0, 0, '03/03/2014 10:00:00', 0);"
    "INSERT INTO vantorel_quote_order_item VALUES (9, 4, 501, 'A', 3, 10);";

// The old tables have no rate columns and no customer name. Serials 4, 6 and 9 leave gaps on
// purpose, so rows that were renumbered while being copied would be noticed.
TEST_F(QuoteOrderModelTest, TheMigrationKeepsEveryOrderAndValue) {
    ASSERT_TRUE(db->executeStatements(kOldTables));
    // Stored before the migration, because the name for order 4 is looked up from customer 5 while
    // the rows are carried over.
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{[] {
        auto c = std::make_shared<vantorel_customer_Entity>();
        c->customer_id = 5;
        c->customer_name = std::string("Acme");
        c->customer_publish = 1;
        return c;
    }()}));
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    EXPECT_TRUE(db->columnExists("vantorel_quote_order", "discount_rat"));
    EXPECT_TRUE(db->columnExists("vantorel_quote_order_item", "discount_rat"));
    EXPECT_TRUE(db->columnExists("vantorel_quote_order", "customer_name"));
    // The temporary table must be gone, or it would be in the way of a later migration.
    EXPECT_FALSE(db->tableExists("temp_vantorel_quote_order"));

    auto orders = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt);
    ASSERT_EQ(orders.size(), 2u);
    // Order 6 is dated one day later and comes first, so order 4 is at index 1.
    EXPECT_EQ(orders[1]->serial, 4);
    EXPECT_EQ(*orders[1]->number, "A7_1");
    // The stored 27 is read as a fixed total and needs no rate, which the old row does not have.
    EXPECT_DOUBLE_EQ(orders[1]->discount(), 27);
    EXPECT_TRUE(orders[1]->isUploaded());
    EXPECT_EQ(column("SELECT customer_name = 'Acme' FROM vantorel_quote_order WHERE order_id = 4"),
              std::vector<long long>{1});
    // The NULL customer id of order 6 reads as 0, meaning no customer.
    EXPECT_EQ(orders[0]->customer->customer_id, 0);
    ASSERT_EQ(orders[1]->items.size(), 1u);
    EXPECT_EQ(orders[1]->items[0]->serial, 9);
    EXPECT_EQ(orders[1]->items[0]->quantity, 3);

    // A new order still numbers on from the kept ones.
    EXPECT_EQ(manager->saveQuoteOrder(newOrder(5, "Acme")), 7);
}

TEST_F(QuoteOrderModelTest, AMigratedTemplateKeepsItsDeclaredForm) {
    // Every column with its declared type, constraint and default, and the indexes.
    auto schema = [&] {
        std::vector<std::string> form;
        for (const char* table : {"vantorel_quote_order", "vantorel_quote_order_item"}) {
            auto rows =
                db->executeQuery("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)", {table});
            // One text per column, with a dash for a missing default, so two schemas can be
            // compared as plain lists.
            while (rows.next()) {
                form.push_back(*rows.stringForColumn("name") + " " + *rows.stringForColumn("type") + " " +
                               *rows.stringForColumn("notnull") + " " +
                               rows.stringForColumn("dflt_value").value_or("-") + " " + *rows.stringForColumn("pk"));
            }
        }
        auto rows = db->executeQuery("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name LIKE "
                                     "'vantorel_quote_order%' ORDER BY name");
        while (rows.next()) form.push_back(*rows.stringForColumn("name"));
        return form;
    };
    auto before = schema();
    // 43 entries: the columns of both tables and then the indexes. The count also keeps the later
    // comparisons from passing on two empty lists.
    ASSERT_EQ(before.size(), 24u + 17u + 2u);
    // A migration of tables that are already current must still report success and change nothing
    // in their form.
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    EXPECT_EQ(schema(), before);

    // A missing table is made in the same form; the other one keeps its rows.
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(5, "Acme")), 1);
    // Just the line table is dropped, so the migration has one table to make and one to keep.
    ASSERT_TRUE(db->executeUpdate("DROP TABLE vantorel_quote_order_item"));
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(count("FROM vantorel_quote_order"), 1);
    // With both tables missing there are no rows to carry over, and both are made from nothing.
    ASSERT_TRUE(db->executeStatements("DROP TABLE vantorel_quote_order; DROP TABLE vantorel_quote_order_item"));
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    EXPECT_EQ(schema(), before);
    // The remade order table starts numbering at 1 again. Saving and reading back two lines shows
    // that the new tables work and not just look right.
    EXPECT_EQ(manager->saveQuoteOrder(newOrder(5, "Acme")), 1);
    EXPECT_EQ(manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt).at(0)->items.size(), 2u);
}

TEST_F(QuoteOrderModelTest, AVersionChangeKeepsTheStoredRates) {
    auto order = newOrder(5, "Acme");
    // Neither rate could come from computing: the order would be at 100, and the first line, with
    // equal prices, would be at 100 too. Reading 85 and 70 afterwards proves that the stored
    // values survived.
    order->discountRat = 85;
    order->items[0]->setDiscontRat(70);
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // The rate columns exist already: they are left as they are.
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    // The manager's own version update runs on top of the model's, so the rates must survive two
    // passes.
    manager->updateVersion();
    auto stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(stored[0]->discountRat, 85);
    EXPECT_EQ(stored[0]->items[0]->discontRat(), 70.0f);
    EXPECT_EQ(stored[0]->items.size(), 2u);
}

TEST_F(QuoteOrderModelTest, AManagerWithoutModelsAnswersNothing) {
    // The shared manager has to be released first; otherwise the next call would return the one
    // already made for the earlier client ID.
    DataAccessManager::releaseDataModel();
    LoginMode::sharedInstance()->clientID = "../escape";
    auto empty = DataAccessManager::sharedDataModel();
    ASSERT_FALSE(empty->hasModels());
    // Without models each call gives its failure or empty value: 0, an empty list, empty text or
    // false. Callers need no null check on the models before calling.
    EXPECT_EQ(empty->saveQuoteOrder(newOrder(1, "x")), 0);
    EXPECT_TRUE(empty->fetchQuoteOrders(QuoteOrderModel::All, std::nullopt).empty());
    EXPECT_TRUE(empty->fetchQuoteOrdersDicString(0).text.empty());
    EXPECT_FALSE(empty->setQuoteOrdersToUploaded({1}));
    EXPECT_EQ(empty->retriveMaxOrderItemID(), 0);
}

} // namespace

namespace {

// Numbers of the upload text: at most 16 significant digits (7 for the
// single-precision columns), no trailing zeros, whole values without a point.
TEST(QuoteOrderUploadNumbers, AreWrittenInTheirShortestGeneralForm) {
    // digits is the limit of significant digits, not of decimals: 1234567 uses up all seven before
    // any point.
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // Values are rounded to the digit limit first, so 0.1 + 0.2 becomes 0.3 and negative zero
    // loses its sign. The same float gives 7.751937866210938 at 16 digits and 7.751938 at 7. From
    // 1e20 on view the exponent form appears, while 1e15 is still written out. Infinity and NaN
    // have no JSON form and become 0.
    const Case cases[] = {
        {323.0, 16, "323"},
        {12.5, 16, "12.5"},
        {0.0, 16, "0"},
        {-0.0, 16, "0"},
        {-1.0, 16, "-1"},
        {100.0, 16, "100"},
        {1234.5, 16, "1234.5"},
        {0.1 + 0.2, 16, "0.3"},
        {100.0 / 3, 16, "33.33333333333334"},
        {static_cast<double>(7.751938f), 16, "7.751937866210938"}, // a rate kept in single precision
        {static_cast<double>(1.1f), 7, "1.1"},                     // shipping, a single-precision column
        {static_cast<double>(7.751938f), 7, "7.751938"},
        {1234567.0f, 7, "1234567"},
        {999999999999.99, 16, "999999999999.99"},
        {1e15, 16, "1000000000000000"},
        {9999999999999998.0, 16, "9999999999999998"},
        {1e20, 16, "1e+20"},
        {std::numeric_limits<double>::infinity(), 16, "0"},
        {std::nan(""), 16, "0"},
    };
    for (const Case& c : cases) {
        // dump() gives the characters that would go into the upload, which a comparison of numeric
        // values would not show.
        EXPECT_EQ(QuoteOrderModel::uploadNumber(c.value, c.digits).dump(), c.text) << c.value << " at " << c.digits;
    }
}

} // namespace

TEST_F(QuoteOrderModelTest, TheUploadTextWritesItsNumbersInTheShortForm) {
    auto order = newOrder(12, "Numbers");
    // The first line charges 2 x 161.5 = 323 and the second 3 x 10 = 30, together 353. At list
    // prices the second is 3 x 12.5 = 37.5, which gives the subtotal of 360.5. Its rate is 10 x
    // 100 / 12.5 = 80.
    order->items = {line("A", 2, 161.5), line("B", 3, 12.5)};
    order->items[1]->finalPrice = 10;
    order->shipping = 1.1;
    order->discountRat = 100;
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // The raw text is searched here, because parsing it would make 353 and 353.0 look alike.
    const std::string text = manager->fetchQuoteOrdersDicString(0).text;
    for (const char* expected :
         {"\"order_total\":353", "\"order_subtotal\":360.5", "\"order_discount\":353", "\"discount_rats\":100",
          "\"order_tax\":0", "\"order_shipping\":1.1", "\"order_shipping_tax\":0", "\"coupon_discount\":0",
          "\"product_item_price\":161.5", "\"product_final_price\":10", "\"order_item_subtotal\":323",
          "\"order_item_subtotal\":30", "\"discount_rat\":80"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    }
    // No whole number may end in .0, whether another member or the end of an object follows it.
    EXPECT_EQ(text.find(".0,"), std::string::npos) << text;
    EXPECT_EQ(text.find(".0}"), std::string::npos) << text;
}

// Deleting a stored line leaves the order row with the totals of the lines it
// still has, its discounted total following the order's rate.
TEST_F(QuoteOrderModelTest, DeletingAStoredLineStoresTheTotalsOfTheLinesLeft) {
    auto order = newOrder(12, "Totals");
    // 2 x 74.5 + 149 + 4 x 25 = 398, and the rate of 50 makes it 199.
    order->items = {line("A", 2, 74.5), line("B", 1, 149), line("C", 4, 25)};
    order->discountRat = 50;
    ASSERT_EQ(manager->saveQuoteOrder(order), 1);
    // A second order is there to show that storing new totals is limited to the order the deleted
    // line belonged to.
    auto other = newOrder(13, "Other");
    ASSERT_EQ(manager->saveQuoteOrder(other), 2);
    auto stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("Totals")).at(0);
    ASSERT_EQ(stored->items.size(), 3u);
    EXPECT_DOUBLE_EQ(stored->discount(), 199);

    // Taking out the line of 149 leaves 398 - 149 = 249. The discount was fixed at 199 by the
    // save, so the deletion itself has to store a new one from the order's rate.
    ASSERT_TRUE(manager->removeQuoteOrderItem(stored->items[1]));
    stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("Totals")).at(0);
    ASSERT_EQ(stored->items.size(), 2u);
    EXPECT_DOUBLE_EQ(stored->discount(), 124.5) << "half of 249";
    // Asking for the order by its id checks that the row's columns were rewritten, not just the
    // values an entity computes on reading.
    auto sent = nlohmann::json::parse(manager->fetchQuoteOrdersDicString(1).text)["order"].at(0);
    EXPECT_EQ(sent["order_total"], 249);
    EXPECT_EQ(sent["order_subtotal"], 249);
    EXPECT_EQ(sent["order_discount"], 124.5);
    EXPECT_EQ(sent["order_item"]["order_items"].size(), 2u);

    // The other order keeps its rows and totals.
    auto untouched = manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("Other")).at(0);
    EXPECT_EQ(untouched->items.size(), 2u);
    EXPECT_DOUBLE_EQ(untouched->discount(), 25.5);

    // The last line gone: nothing to charge.
    for (const auto& left : stored->items) ASSERT_TRUE(manager->removeQuoteOrderItem(left));
    stored = manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("Totals")).at(0);
    EXPECT_TRUE(stored->items.empty());
    // The stored total is a fixed 0 or computed from no lines; either way the earlier 124.5 must
    // not remain.
    EXPECT_DOUBLE_EQ(stored->discount(), 0);
}

// A local customer renamed after its order was saved: the history finds the
// order by the new name, and the upload sends the new name.
TEST_F(QuoteOrderModelTest, OrdersFollowTheCurrentNameOfTheirCustomer) {
    // The id is positive, so the order is not held back from the upload at the end.
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->customer_id = 31;
    customer->customer_name = "Old Tea Shop";
    customer->customer_publish = 1;
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer}));
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(31, "Old Tea Shop")), 1);
    // Customer id 0 has no customer row, so this order depends on the name saved with it.
    ASSERT_EQ(manager->saveQuoteOrder(newOrder(0, "Walk-in Buyer")), 2);

    // Saving the same id again replaces the stored name. The order is not saved again, so its new
    // name below has to come through the customer.
    customer->customer_name = "Jade Garden";
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer}));

    auto found = manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("jade"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->serial, 1);
    EXPECT_EQ(found[0]->customer->customer_name, "Jade Garden");
    // The former name must stop matching, or the search would find an order by a name its result
    // no longer shows.
    EXPECT_TRUE(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("old tea")).empty());
    // An order without a stored customer is still found by the name it kept.
    ASSERT_EQ(manager->fetchQuoteOrders(QuoteOrderModel::All, std::string("walk-in")).size(), 1u);

    auto sent = nlohmann::json::parse(manager->fetchQuoteOrdersDicString(0).text)["order"];
    ASSERT_EQ(sent.size(), 2u);
    // The names are collected and looked up, so the check does not depend on the order in which
    // the upload lists them.
    std::vector<std::string> names;
    for (const auto& o : sent) names.push_back(o["customer_name"]);
    EXPECT_NE(std::find(names.begin(), names.end(), "Jade Garden"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Walk-in Buyer"), names.end());
}
