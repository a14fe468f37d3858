/*
 * Runs the shared QuoteOrderStore against the order tables and checks how added products become
 * order lines and how saving, dropping and freeing treat the order. A test adds products to the
 * pending order, saves it if it needs a stored one, fetches that back and makes it current;
 * results are read from the order in memory, from SQL counts or from recorded callbacks. Prices
 * must be stored before a product is added, because a new line takes its price and currency from
 * the price table. The store is shared, so the fixture frees it after each test.
 */
#include "Classes/Login/QuoteOrderStore.h"

#include "tests/orders_tables/OrdersTablesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuoteOrderStoreTest : public OrdersTablesTest {
protected:
    void SetUp() override {
        OrdersTablesTest::SetUp();
        // Badge changes are kept as "tag:value", so text 1 on tag 5 reads "5:1"; the third
        // argument is not recorded.
        LoginMode::sharedInstance()->hooks.application.setBadgeValue = [this](const std::string& value, int tag, bool) {
            badges.push_back(std::to_string(tag) + ":" + value);
        };
        // Products 1 and 2 share a currency and 3 differs, which the currency test relies on.
        // Product 99 in that test works because no price row is stored for it here.
        price(1, 10, "USD");
        price(2, 20, "USD");
        price(3, 30, "CNY");
        store = QuoteOrderStore::sharedQuoteOrderStore();
    }
    void TearDown() override {
        // The fixture's own pointer goes first, or it would keep the old store alive past
        // freeInstance().
        store.reset();
        QuoteOrderStore::freeInstance();
        OrdersTablesTest::TearDown();
    }

    // A failed save ends just this helper: SetUp runs on, and gtest then skips the test body
    // because of the fatal failure.
    void price(int productId, double amount, const char* currency) {
        auto row = std::make_shared<vantorel_product_price_Entity>();
        row->price_id = productId;
        row->product_id = productId;
        row->price = amount;
        row->currency = std::string(currency);
        ASSERT_TRUE(manager->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{row}));
    }

    // The count becomes the quantity of the line, or is added to the quantity of the line it
    // merges into.
    static std::shared_ptr<vantorel_product_Entity> product(int id, int count, std::optional<std::string> attributes) {
        auto p = std::make_shared<vantorel_product_Entity>();
        p->product_id = id;
        p->product_sku = "SKU-" + std::to_string(id);
        p->product_name = "Product " + std::to_string(id);
        p->count = count;
        p->attributes = std::move(attributes);
        return p;
    }

    // Needs a current order, since the result of curQuoteOrder() is used without a null check.
    std::vector<int> quantities() const {
        std::vector<int> out;
        for (const auto& line : store->curQuoteOrder()->items) out.push_back(line->quantity);
        return out;
    }

    std::shared_ptr<QuoteOrderStore> store;
    std::vector<std::string> badges;
};

struct Popped : QuoteOrderStoreDelegate {
    void popSelfView() override { ++pops; }
    int pops = 0;
};

// The adds of a case carry the counts 1, 2, 3, so the quantities tell which adds met in one line:
// {3} is 1+2 merged, {6} is 1+2+3 merged, and {1, 2} is two separate lines.
TEST_F(QuoteOrderStoreTest, AddsMergeIntoALineOfTheSameProductAndAttributes) {
    const struct {
        const char* name;
        std::vector<std::pair<int, std::optional<std::string>>> adds; // product id, attribute text
        std::vector<int> quantities;
    } cases[] = {
        {"same attributes merge", {{1, "Size:M"}, {1, "Size:M"}}, {3}},
        {"a line without attributes takes every later add", {{1, std::nullopt}, {1, "Size:L"}, {1, "Size:M"}}, {6}},
        {"an empty attribute text counts as none", {{1, ""}, {1, "Size:L"}}, {3}},
        {"other attributes make a new line", {{1, "Size:M"}, {1, "Size:L"}}, {1, 2}},
        {"attribute texts are compared with their case", {{1, "Size:M"}, {1, "size:m"}}, {1, 2}},
        {"another product makes a new line", {{1, "Size:M"}, {2, "Size:M"}}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines left from the previous case would merge with this one's adds and spoil the sums.
        store->removeCurrentQuoteOrder();
        int count = 1;
        for (const auto& [id, attributes] : c.adds) EXPECT_TRUE(store->addToOrder(product(id, count++, attributes)));
        EXPECT_EQ(quantities(), c.quantities);
    }
}

TEST_F(QuoteOrderStoreTest, ANewLineTakesThePriceAndEveryAddResetsTheOrderDiscount) {
    ASSERT_TRUE(store->addToOrder(product(2, 3, "Size:M")));
    auto order = store->curQuoteOrder();
    ASSERT_EQ(order, store->addQuoteOrder()); // the first add starts the pending order
    // Both discount values are set away from their defaults, so that the second add has something
    // to reset even though it merges into the existing line.
    order->discountRat = 80;
    order->setDiscount(12);
    ASSERT_TRUE(store->addToOrder(product(2, 1, "Size:M")));
    const auto& line = *order->items.at(0);
    EXPECT_EQ(line.currency, "USD");
    EXPECT_EQ(order->currency, "USD");
    EXPECT_EQ(line.price, 20);
    EXPECT_EQ(line.finalPrice, 20);
    // 3 and 1 merged give quantity 4, and 4 × 20 is 80.
    EXPECT_EQ(line.subtotal(), 80);
    EXPECT_EQ(line.sku, "SKU-2");
    EXPECT_EQ(order->discountRat, 100);
    // A stored discount of -1 means none was set; discount() then answers the total, as the next
    // check shows.
    EXPECT_EQ(order->storedDiscount(), -1);
    EXPECT_EQ(order->discount(), order->total());
    // Only a new line of an order never stored moves the badge.
    EXPECT_EQ(badges, std::vector<std::string>{"5:1"});
}

TEST_F(QuoteOrderStoreTest, TheCurrencyQuestionComparesEveryLineWithTheProductsPrice) {
    EXPECT_FALSE(store->diffItemCYExist(*product(3, 1, {}))); // no order yet
    // With one USD line, product 2 (USD) raises no question and product 3 (CNY) does.
    store->addToOrder(product(1, 1, {}));
    EXPECT_FALSE(store->diffItemCYExist(*product(2, 1, {})));
    EXPECT_TRUE(store->diffItemCYExist(*product(3, 1, {})));
    EXPECT_TRUE(store->diffItemCYExist(*product(99, 1, {}))); // no price row: no currency

    // The unpriced line is still added, with price 0 and no currency. From then on even USD
    // product 1 differs from one of the lines, though it matches the first.
    store->addToOrder(product(99, 1, {}));
    const auto& unpriced = *store->curQuoteOrder()->items.back();
    EXPECT_EQ(unpriced.price, 0);
    EXPECT_EQ(unpriced.currency, std::nullopt);
    EXPECT_TRUE(store->diffItemCYExist(*product(1, 1, {})));
}

TEST_F(QuoteOrderStoreTest, ALineAddedToAStoredOrderTakesASerialNoOtherLineUses) {
    // Another order's lines hold the largest serials of the line table.
    store->addToOrder(product(1, 1, {}));
    store->addToOrder(product(2, 1, {}));
    ASSERT_TRUE(store->saveCurrentQuoteOrder());
    auto stored = store->fetchQuoteOrders(0, std::nullopt);
    ASSERT_EQ(stored.size(), 1u);
    // Taken before the second order exists, so it holds just the two line serials of the first.
    const std::vector<long long> otherLines = column("SELECT order_item_id FROM vantorel_quote_order_item");

    store->addToOrder(product(3, 1, {}));
    ASSERT_TRUE(store->saveCurrentQuoteOrder());
    auto editing = store->fetchQuoteOrders(0, std::nullopt).at(0);
    // Guards the at(0) above: the later order has to come first in the fetched list, or the test
    // would edit the wrong one.
    ASSERT_NE(editing->serial, stored[0]->serial);
    editing->unsaved = false;
    // Making the fetched order current sends the next add to it instead of starting a new pending
    // order.
    store->setCurQuoteOrder(editing);
    store->addToOrder(product(1, 2, {}));
    // The serial is checked before the save: the line already belongs to the stored order and has
    // to lie above the line serials of both orders.
    const auto& added = *editing->items.back();
    EXPECT_EQ(added.orderID, editing->serial);
    for (long long serial : column("SELECT order_item_id FROM vantorel_quote_order_item"))
        EXPECT_GT(added.serial, serial);

    ASSERT_TRUE(store->saveCurrentQuoteOrder());
    // A reused serial would show up here as a line of the first order that was lost or moved to
    // the other one.
    for (long long serial : otherLines) {
        EXPECT_EQ(count("FROM vantorel_quote_order_item WHERE order_item_id = ? AND order_id = ?",
                        {serial, stored[0]->serial}),
                  1);
    }
    // The line it was stored with, for product 3, and the one added later for product 1.
    EXPECT_EQ(count("FROM vantorel_quote_order_item WHERE order_id = ?", {editing->serial}), 2);
    EXPECT_EQ(badges.size(), 3u); // stored orders move no badge
}

// curQuoteOrder() is the order being worked on and addQuoteOrder() the pending one. Dropping the
// pending order clears both and leaves the editor open; with nothing pending, the delegate is told
// to close.
TEST_F(QuoteOrderStoreTest, SavingOrDroppingClosesAnOpenEditorOnlyWhenNothingIsPending) {
    Popped editor;
    store->setDelegate(&editor);
    store->addToOrder(product(1, 1, {}));
    ASSERT_TRUE(store->saveCurrentQuoteOrder()); // pending order: dropped with it
    EXPECT_EQ(editor.pops, 0);
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_FALSE(store->addQuoteOrder());

    store->setCurQuoteOrder(store->fetchQuoteOrders(0, std::nullopt).at(0)); // an editor shows a stored order
    store->removeCurrentQuoteOrder();
    EXPECT_EQ(editor.pops, 1);
    // The save answers false, yet the editor is still told to close, which makes the second pop.
    EXPECT_FALSE(store->saveCurrentQuoteOrder()); // nothing to save
    EXPECT_EQ(editor.pops, 2);
}

TEST_F(QuoteOrderStoreTest, ARefusedSaveAnswersNoAndKeepsTheOrderOpen) {
    // The refusal hits the order lines and not the order row, so the save fails part way through.
    refuse("vantorel_quote_order_item", "INSERT", "1");
    store->addToOrder(product(1, 2, {}));
    auto order = store->curQuoteOrder();
    EXPECT_FALSE(store->saveCurrentQuoteOrder());
    EXPECT_EQ(store->curQuoteOrder(), order);
    EXPECT_EQ(store->addQuoteOrder(), order);
    EXPECT_EQ(quantities(), std::vector<int>{2});
    // Serial 0 and an empty order table show that nothing of the half-made save stayed, so the
    // order is still a new one.
    EXPECT_EQ(order->serial, 0);
    EXPECT_EQ(count("FROM vantorel_quote_order"), 0);
}

TEST_F(QuoteOrderStoreTest, ARefusedSaveOfAStoredOrderKeepsItsStoredLines) {
    store->addToOrder(product(1, 1, {}));
    ASSERT_TRUE(store->saveCurrentQuoteOrder());
    auto stored = store->fetchQuoteOrders(0, std::nullopt).at(0);
    store->setCurQuoteOrder(stored);
    store->addToOrder(product(2, 1, {}));
    refuse("vantorel_quote_order_item", "INSERT", "1");
    EXPECT_FALSE(store->saveCurrentQuoteOrder());
    EXPECT_EQ(store->curQuoteOrder(), stored);
    // The count stays 1, the line of the first save: whatever the failed save did to the stored
    // lines has to be undone with it.
    EXPECT_EQ(count("FROM vantorel_quote_order_item"), 1);
}

TEST_F(QuoteOrderStoreTest, UploadedCustomersAreReKeyedInTheOrdersInMemory) {
    store->addToOrder(product(1, 1, {}));
    store->curQuoteOrder()->customer->customer_id = -3;
    auto uploaded = std::make_shared<vantorel_customer_Entity>();
    // In an uploaded record pid is the id the customer had on the device and customer_id the new
    // one, so -3 turns into 812 without fetching the order again.
    uploaded->pid = -3;
    uploaded->customer_id = 812;
    store->updateOrderTable({uploaded});
    EXPECT_EQ(store->curQuoteOrder()->customer->customer_id, 812);
}

TEST_F(QuoteOrderStoreTest, AFreedStoreLosesItsPendingOrder) {
    store->addToOrder(product(1, 1, {}));
    // Dropped here as in TearDown, so that the store fetched below is a new one and not the old
    // one still held by the fixture.
    store.reset();
    QuoteOrderStore::freeInstance();
    store = QuoteOrderStore::sharedQuoteOrderStore();
    EXPECT_FALSE(store->curQuoteOrder());
    EXPECT_FALSE(store->addQuoteOrder());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);
}

} // namespace
