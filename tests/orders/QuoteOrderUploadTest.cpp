#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Foundation/Log.h"

#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using sessiontest::DelegateRecorder;
using testbackend::Fault;

struct UploadScreen : QuoteOrderStoreDelegate {
    void finishedUploadQuoteOrders(const std::string& status, const std::string&) override { heard.push_back(status); }
    std::vector<std::string> heard;
};

class QuoteOrderUploadTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        loggedInOnline();
        store = QuoteOrderStore::sharedQuoteOrderStore();
        store->setDelegate(&screen);
    }
    void TearDown() override {
        fnd::setLogSink(nullptr);
        store.reset();
        QuoteOrderStore::freeInstance();
        SessionTest::TearDown();
    }

    int saveOrder(int customerId, double price = 5) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_id = customerId;
        order->customer->customer_name = "Customer " + std::to_string(customerId);
        auto line = std::make_shared<QuoteOrderItemEntity>();
        line->product = std::make_shared<vantorel_product_Entity>();
        line->quantity = 2;
        line->price = line->finalPrice = price;
        order->items = {line};
        return DataAccessManager::sharedDataModel()->saveQuoteOrder(order);
    }
    bool uploaded(int serial) {
        for (const auto& order : store->fetchQuoteOrders(1, std::nullopt)) {
            if (order->serial == serial) return true;
        }
        return false;
    }
    // The orders of the last upload text the back end received.
    nlohmann::json lastUpload() const {
        auto texts = backend.uploads();
        return texts.empty() ? nlohmann::json() : nlohmann::json::parse(texts.back())["order"];
    }
    void upload(int serial) {
        const std::size_t before = screen.heard.size();
        store->startUploadQuoteOrder(serial);
        // A failed message is sent again after a pause on the test clock.
        ASSERT_TRUE(driveUntil([&] { return screen.heard.size() > before; }));
    }

    std::shared_ptr<QuoteOrderStore> store;
    UploadScreen screen;
};

TEST_F(QuoteOrderUploadTest, OneOrderThenAllTheRestAreSentAndMarked) {
    // A price that needs seventeen digits to come back as itself: sent with sixteen.
    const double price = 0.1 + 0.2;
    const int first = saveOrder(5, price);
    const int second = saveOrder(7);
    const int vendor = LoginMode::sharedInstance()->vendorId; // the vendor of the login that uploads
    ASSERT_NE(vendor, 0);
    // The text carries customers and prices: nothing of it reaches the log.
    std::vector<std::string> logged;
    fnd::setLogSink([&](const std::string& line) { logged.push_back(line); });

    upload(first);
    auto sent = lastUpload();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["order_id"], first);
    EXPECT_EQ(sent[0]["customer_id"], 5);
    EXPECT_EQ(sent[0]["vendor_id"], vendor);
    ASSERT_EQ(sent[0]["order_item"]["order_items"].size(), 1u);
    EXPECT_EQ(sent[0]["order_item"]["order_items"][0]["product_final_price"].dump(), "0.3");
    EXPECT_EQ(sent[0]["order_total"].dump(), "0.6000000000000001"); // 2 × 0.30000000000000004
    EXPECT_TRUE(uploaded(first));
    EXPECT_FALSE(uploaded(second));
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);

    upload(0);
    sent = lastUpload();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["order_id"], second);
    EXPECT_TRUE(uploaded(second));
    EXPECT_EQ(screen.heard, (std::vector<std::string>{"200", "200"}));
    fnd::setLogSink(nullptr);
    for (const auto& line : logged) {
        EXPECT_EQ(line.find("Customer 5"), std::string::npos) << line;
        EXPECT_EQ(line.find("order_item"), std::string::npos) << line;
    }
}

// The server knows nothing of a customer made on the device: its order goes out
// only once the customer's upload has given the order the server's id.
TEST_F(QuoteOrderUploadTest, AnOrderOfALocalCustomerWaitsForItsCustomer) {
    const int local = saveOrder(-5);
    backend.clearRequests();
    upload(local);
    EXPECT_TRUE(backend.uploads().empty()) << "nothing is sent for that order alone";
    EXPECT_EQ(screen.heard, std::vector<std::string>{QuoteOrderStore::kCustomerNotUploadedStatus});
    EXPECT_FALSE(uploaded(local));
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(store->currentQuoteOrderId(), -1);

    // All: the others go out and are marked; the screen still hears of the held-back order.
    const int known = saveOrder(7);
    upload(0);
    auto sent = lastUpload();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["order_id"], known);
    EXPECT_TRUE(uploaded(known));
    EXPECT_FALSE(uploaded(local));
    EXPECT_EQ(screen.heard.back(), QuoteOrderStore::kCustomerNotUploadedStatus);

    // A refused upload is told as refused, not as a held-back order.
    const int refused = saveOrder(8);
    backend.injectFault(Fault::of(Fault::Status, 518).answering("500"));
    upload(0);
    EXPECT_EQ(screen.heard.back(), "500");
    EXPECT_FALSE(uploaded(refused));
    backend.clearFaults();

    // The customer's upload re-keys the order; then it is sent with the server's id.
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->pid = -5;
    customer->customer_id = 512;
    store->updateOrderTable({customer});
    for (const auto& text : backend.uploads()) {
        EXPECT_EQ(text.find("\"customer_id\":0"), std::string::npos) << text;
        EXPECT_EQ(text.find("\"customer_id\":-5"), std::string::npos) << text;
    }
    upload(0);
    sent = lastUpload();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["order_id"], local);
    EXPECT_EQ(sent[0]["customer_id"], 512);
    EXPECT_EQ(screen.heard.back(), "200");
    EXPECT_TRUE(uploaded(local));
    EXPECT_TRUE(uploaded(refused));
}

TEST_F(QuoteOrderUploadTest, ARefusedUploadMarksNothingAndALockedAccountGoesToTheLockHandling) {
    const int serial = saveOrder(7);
    backend.injectFault(Fault::of(Fault::Status, 518).answering("500"));
    upload(serial);
    EXPECT_EQ(screen.heard, std::vector<std::string>{"500"});
    EXPECT_FALSE(uploaded(serial));
    EXPECT_FALSE(store->submitting());

    backend.injectFault(Fault::of(Fault::Status, 518).answering("207"));
    store->startUploadQuoteOrder(serial);
    ASSERT_TRUE(waitFor([&] { return !lockStatuses.empty(); }));
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"207"});
    EXPECT_EQ(screen.heard.size(), 1u); // the screen is not told
    EXPECT_FALSE(uploaded(serial));
}

TEST_F(QuoteOrderUploadTest, AnOfflineSessionLogsInFirstAndTheDemoSendsNothing) {
    const int serial = saveOrder(7);
    auto session = LoginMode::sharedInstance();
    session->loginType = LoginMode::Offline;
    backend.clearRequests();
    upload(serial);
    EXPECT_EQ(commands(), (std::vector<int>{258, 518}));
    EXPECT_EQ(session->loginType, LoginMode::Online);
    EXPECT_TRUE(uploaded(serial));

    const int later = saveOrder(8);
    session->loginType = LoginMode::Offline;
    backend.stop(); // the server is still away
    upload(later);
    EXPECT_EQ(screen.heard.back(), "999");
    EXPECT_EQ(session->loginType, LoginMode::Offline);
    EXPECT_FALSE(store->submitting());
    EXPECT_FALSE(uploaded(later));

    session->loginType = LoginMode::Demo;
    store->startUploadQuoteOrder(later);
    EXPECT_FALSE(store->submitting());
    EXPECT_EQ(network->pendingCount(), 0u);
}

} // namespace
