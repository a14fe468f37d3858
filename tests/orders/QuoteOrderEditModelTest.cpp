// The rules of editing a quote order, without any screen: discounts from the
// discounted total and from the rate, lines changed and deleted, the customer a
// name stands for and what has to happen before a submit; each refusal is told
// through its own callback.
#include "Classes/Order/QuoteOrderEditModel.h"

#include "Classes/Login/CustomerDataModel.h"
#include "tests/orders_tables/OrdersTablesFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>

namespace {

class QuoteOrderEditModelTest : public OrdersTablesTest {
protected:
    void SetUp() override {
        OrdersTablesTest::SetUp();
        order = std::make_shared<QuoteOrderEntity>();
        order->discountRat = 100;
        order->currency = std::string("USD");
        // Charged 2 × 40 + 1 × 25 = 105 against a list total of 2 × 50 + 1 × 25 = 125.
        order->items = {line("A", 2, 50, 40), line("B", 1, 25, 25)};
        model.setOrder(order);
        model.onDiscountOverTotal = [this] { ++told["DISCOUNTOVERTOTAL"]; };
        model.onAmountTooLarge = [this] { ++told["AMOUNTTOOLARGE"]; };
        model.onCustomerNotExist = [this] { ++told["CUSTOMERNOTEXIST"]; };
        model.onCustomerDeleted = [this] { ++told["CUSTOMERDELETED"]; };
        model.onAskToUploadCustomer = [this] { ++told["SUBMITORDERALERT"]; };
        model.onDemoRefused = [this] { ++told["DEMOMODELOGIN"]; };
        model.onSaveFailed = [this] { ++told["FAILED"]; };
    }
    void TearDown() override {
        CustomerDataModel::freeInstance();
        OrdersTablesTest::TearDown();
    }

    static std::shared_ptr<QuoteOrderItemEntity> line(const std::string& sku, int quantity, double price,
                                                      double finalPrice) {
        auto item = std::make_shared<QuoteOrderItemEntity>();
        item->sku = sku;
        item->quantity = quantity;
        item->price = price;
        item->finalPrice = finalPrice;
        item->currency = std::string("USD");
        item->attributes = std::string("Colour:Red");
        item->product = std::make_shared<vantorel_product_Entity>();
        item->product->product_sku = sku;
        return item;
    }

    void storeCustomer(int id, const std::string& name) {
        auto customer = std::make_shared<vantorel_customer_Entity>();
        customer->customer_id = id;
        customer->customer_name = name;
        customer->customer_publish = 1;
        ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer}));
    }

    int toldCount() const {
        int n = 0;
        for (const auto& [key, count] : told) n += count;
        return n;
    }

    std::shared_ptr<QuoteOrderEntity> order;
    QuoteOrderEditModel model;
    std::map<std::string, int> told;
};

// A typed discounted total may reach the charged total to the cent; one cent
// more is refused and leaves the order as it was.
TEST_F(QuoteOrderEditModelTest, ATypedDiscountedTotalMayReachTheTotalButNotGoBeyondIt) {
    ASSERT_DOUBLE_EQ(order->total(), 105);
    const struct {
        double typed;
        bool taken;
        double rate;
    } cases[] = {
        {105.00, true, 100},
        {105.01, false, 0},
        {104.99, true, 104.99 * 100 / 105},
        {84.00, true, 80},
        {0.00, true, 0},
        {125.00, false, 0}, // the list total is no limit
        {105.004, true, 105.004 * 100 / 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        order->setDiscount(-1);
        order->discountRat = 100;
        told.clear();
        EXPECT_EQ(model.setDiscountedTotal(c.typed), c.taken);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(order->discount(), c.typed);
            EXPECT_NEAR(order->discountRat, c.rate, 1e-9);
            EXPECT_EQ(toldCount(), 0);
        } else {
            EXPECT_DOUBLE_EQ(order->discount(), 105) << "unchanged";
            EXPECT_DOUBLE_EQ(order->discountRat, 100);
            EXPECT_EQ(told["DISCOUNTOVERTOTAL"], 1);
            EXPECT_EQ(toldCount(), 1);
        }
    }
    // On an order that charges nothing any figure is taken and the rate stays.
    order->items = {line("C", 1, 10, 0)};
    order->discountRat = 100;
    EXPECT_TRUE(model.setDiscountedTotal(5));
    EXPECT_DOUBLE_EQ(order->discount(), 5);
    EXPECT_DOUBLE_EQ(order->discountRat, 100);
}

// The popover's rate charges that share of the charged total, without an upper limit.
TEST_F(QuoteOrderEditModelTest, ARateSetsTheDiscountedTotalFromTheChargedTotal) {
    const struct {
        double rate;
        bool taken;
        double discounted;
    } cases[] = {
        {80, true, 84},
        {100, true, 105},
        {150, true, 157.5},
        {0, true, 0},
        {12.34, true, 105 * 12.34 / 100},
        {1e300, false, 84},
        {std::numeric_limits<double>::infinity(), false, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        ASSERT_TRUE(model.setDiscountRate(80));
        told.clear();
        EXPECT_EQ(model.setDiscountRate(c.rate), c.taken);
        EXPECT_NEAR(order->discount(), c.discounted, 1e-9);
        EXPECT_DOUBLE_EQ(order->discountRat, c.taken ? c.rate : 80);
        EXPECT_EQ(told["AMOUNTTOOLARGE"], c.taken ? 0 : 1);
    }
}

// After any change of the lines the discounted total follows the rate again, a typed one too.
TEST_F(QuoteOrderEditModelTest, ChangedLinesBringTheDiscountedTotalBackToTheRate) {
    ASSERT_TRUE(model.setDiscountedTotal(52.5)); // half
    order->items[1]->quantity = 3;               // charged 80 + 75 = 155
    EXPECT_DOUBLE_EQ(order->discount(), 52.5) << "a typed figure stands until the lines change";
    model.linesChanged();
    EXPECT_DOUBLE_EQ(order->discount(), 77.5);

    // The product screen's change of a line: its quantity and attributes.
    ASSERT_TRUE(model.setDiscountedTotal(10));
    const double rate = order->discountRat;
    vantorel_product_Entity changed;
    changed.product_sku = std::string("B");
    changed.attributes = std::string("Colour:Blue");
    changed.count = 4;
    model.takeLineFromProductScreen(changed, 1);
    ASSERT_EQ(order->items.size(), 2u);
    EXPECT_EQ(order->items[1]->quantity, 4);
    EXPECT_EQ(order->items[1]->attributes, "Colour:Blue");
    EXPECT_NEAR(order->discount(), order->total() * rate / 100, 1e-9);

    // The same SKU and attributes as another line: the two become one.
    ASSERT_TRUE(model.setDiscountedTotal(10));
    vantorel_product_Entity same;
    same.product_sku = std::string("A");
    same.attributes = std::string("Colour:Red");
    same.count = 3;
    model.takeLineFromProductScreen(same, 1);
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_EQ(order->items[0]->quantity, 5);
    EXPECT_EQ(order->items[0]->product->count, 5);
    EXPECT_NEAR(order->discount(), order->total() * order->discountRat / 100, 1e-9);
}

// A deleted line of a stored order leaves the stored order with the totals of
// the lines it still has.
TEST_F(QuoteOrderEditModelTest, ADeletedLineOfAStoredOrderLeavesItsStoredTotalsRight) {
    ASSERT_TRUE(model.setDiscountRate(50));
    const int serial = manager->saveQuoteOrder(order);
    ASSERT_GT(serial, 0);
    ASSERT_TRUE(model.removeLine(0));
    ASSERT_EQ(order->items.size(), 1u);
    EXPECT_DOUBLE_EQ(order->discount(), 12.5);
    auto stored = manager->fetchQuoteOrders(0, std::nullopt).at(0);
    EXPECT_EQ(stored->items.size(), 1u);
    EXPECT_DOUBLE_EQ(stored->discount(), 12.5);
    EXPECT_FALSE(model.removeLine(5));
}

// What a submit has to do first, by login and customer; each refusal is told once.
TEST_F(QuoteOrderEditModelTest, ASubmitKnowsWhatHasToHappenFirst) {
    storeCustomer(8, "Server Customer");
    storeCustomer(-2, "Local Customer");
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(-2, 1)); // hidden from the list
    using Step = QuoteOrderEditModel::SubmitStep;
    const struct {
        const char* name;
        int loginType;
        std::string typed;
        int pickedId; // 0: none picked
        Step step;
        const char* told;
    } cases[] = {
        {"demo", LoginMode::Demo, "Server Customer", 0, Step::Refused, "DEMOMODELOGIN"},
        {"no such name", LoginMode::Online, "Nobody", 0, Step::Refused, "CUSTOMERNOTEXIST"},
        {"empty name", LoginMode::Online, "", 0, Step::Refused, "CUSTOMERNOTEXIST"},
        {"server customer", LoginMode::Online, "Server Customer", 0, Step::Upload, nullptr},
        {"hidden local customer", LoginMode::Offline, "Local Customer", 0, Step::UploadCustomerFirst,
         "SUBMITORDERALERT"},
        {"deleted local customer", LoginMode::Online, "Gone Shop", -9, Step::Refused, "CUSTOMERDELETED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        model.forgetPickedCustomer();
        if (c.pickedId != 0) model.pickCustomer(c.pickedId, c.typed);
        EXPECT_EQ(model.prepareSubmit(c.typed, true, c.loginType), c.step);
        if (c.told) {
            EXPECT_EQ(told[c.told], 1);
        }
        EXPECT_EQ(toldCount(), c.told ? 1 : 0);
    }
    EXPECT_TRUE(QuoteOrderEditModel::localCustomersAwaitUpload() == false) << "no stored order waits yet";
    order->customer->customer_id = -2;
    ASSERT_GT(manager->saveQuoteOrder(order), 0);
    EXPECT_TRUE(QuoteOrderEditModel::localCustomersAwaitUpload()) << "a hidden customer is still awaited";
}

// A save under a name that is no customer is refused; an empty name is allowed.
TEST_F(QuoteOrderEditModelTest, ASaveChecksTheCustomerFirst) {
    storeCustomer(8, "Server Customer");
    EXPECT_EQ(model.save("Nobody", true), 0);
    EXPECT_EQ(told["CUSTOMERNOTEXIST"], 1);
    EXPECT_EQ(manager->fetchQuoteOrders(0, std::nullopt).size(), 0u);
    const int serial = model.save("Server Customer", true);
    EXPECT_GT(serial, 0);
    EXPECT_EQ(order->customer->customer_id, 8);
    EXPECT_EQ(model.save("", true), serial);
    EXPECT_EQ(toldCount(), 1);
}

} // namespace
