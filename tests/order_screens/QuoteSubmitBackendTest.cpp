// Submitting quotes from the editor and the history against the test back end:
// an order of a customer made on the device goes out only after that customer
// was uploaded and with the server's id; submit all; the rows turn submitted.
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "tests/order_screens/OrderScreensFixture.h"
#include "tests/session/SessionFixture.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class QuoteSubmitBackend : public sessiontest::SessionTest, public ordertest::ScreenHarness {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        data = loggedInOnline();
        startScreens(home);
        auto customer = std::make_shared<vantorel_customer_Entity>();
        customer->customer_id = -1;
        customer->customer_name = "Local Shop";
        customer->customer_publish = 1;
        ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{customer}));
        localOrder = saveOrder(-1, "Local Shop");
        knownOrder = saveOrder(7, "Known Buyer");
        CustomerDataModel::sharedInstance()->reloadCustomerData();
    }
    void TearDown() override {
        stopScreens();
        SessionTest::TearDown();
    }

    int saveOrder(int customerId, const std::string& name) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_id = customerId;
        order->customer->customer_name = name;
        auto line = std::make_shared<QuoteOrderItemEntity>();
        line->product = std::make_shared<vantorel_product_Entity>();
        line->name = "Desk";
        line->currency = "USD";
        line->quantity = 2;
        line->price = line->finalPrice = 12.5;
        order->items = {line};
        const int serial = data->saveQuoteOrder(order);
        EXPECT_GT(serial, 0);
        return serial;
    }
    // The orders of every order upload the back end received, in order.
    std::vector<json> orderUploads() const {
        std::vector<json> sent;
        for (const auto& text : backend.uploads()) {
            json body = json::parse(text);
            if (body.contains("order")) sent.push_back(body["order"]);
        }
        return sent;
    }
    bool uploaded(int serial) {
        for (const auto& order : data->fetchQuoteOrders(1, std::nullopt)) {
            if (order->serial == serial) return true;
        }
        return false;
    }
    int rowOf(QuoteOrderHistoryController* history, int serial) {
        for (std::size_t i = 0; i < history->selectOrders().size(); ++i) {
            if (history->selectOrders()[i]->serial == serial) return int(i);
        }
        return -1;
    }
    // Runs the loop (and the test clock) until an alert with that message shows.
    bool waitForAlert(const std::string& message) {
        return driveUntil([&] { return alertMessage() == message; });
    }
    // Submit All in the history as a person does it: the question, Submit, then
    // the success alert, which stays up.
    void submitAllFromHistory(std::shared_ptr<QuoteOrderHistoryController>& history) {
        history = std::make_shared<QuoteOrderHistoryController>(links);
        showInNavigation(history);
        ASSERT_TRUE(tap(history->btnSubmitAll()));
        EXPECT_EQ(alertMessage(), Language::text("SUBMITALLORDERALERT"));
        answerAlertKey("SUBMIT");
        ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();
    }
    int serverIdOfLocalShop() {
        auto found = data->customerModel->getCustomerByCustomerName(std::string("Local Shop"));
        return found ? found->customer_id : 0;
    }

    std::shared_ptr<DataAccessManager> data;
    int localOrder = 0, knownOrder = 0;
};

TEST_F(QuoteSubmitBackend, TheEditorUploadsTheLocalCustomerFirstThenTheOrderWithItsServerId) {
    auto history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    ASSERT_EQ(history->selectOrders().size(), 2u);
    const int row = rowOf(history.get(), localOrder);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, row})));
    auto* editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state, QuoteOrderViewController::StoredOrder);
    ASSERT_TRUE(editor->submitButton()->isEnabled());

    ASSERT_TRUE(tap(editor->submitButton()));
    EXPECT_EQ(alertMessage(), Language::text("SUBMITORDERALERT"));
    EXPECT_TRUE(backend.uploads().empty()) << "nothing goes before the answer";
    answerAlertKey("SUBMIT");
    ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();

    const int serverId = serverIdOfLocalShop();
    ASSERT_GT(serverId, 0);
    ASSERT_EQ(backend.uploads().size(), 2u);
    EXPECT_TRUE(json::parse(backend.uploads()[0]).contains("vantorel_customer")); // the customer first
    auto sent = orderUploads();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 1u);
    EXPECT_EQ(sent[0][0]["order_id"], localOrder);
    EXPECT_EQ(sent[0][0]["customer_id"], serverId);
    EXPECT_TRUE(uploaded(localOrder));
    EXPECT_FALSE(uploaded(knownOrder));

    answerAlertKey("OK");
    ASSERT_EQ(top(), history.get());
    const int after = rowOf(history.get(), localOrder);
    ASSERT_GE(after, 0);
    auto* cell =
        dynamic_cast<QuoteOrderHistoryTableViewCell*>(history->historyOrderTable()->cellForRowAtIndexPath({0, after}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->btnSubmit->isHidden()) << "a submitted order has no submit button";
    screenshot("quote-history-submitted");

    // Submit all sends the one order left, at once: no local customer is in use.
    ASSERT_FALSE(history->btnSubmitAll()->isHidden());
    ASSERT_TRUE(tap(history->btnSubmitAll()));
    ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();
    sent = orderUploads();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[1].size(), 1u);
    EXPECT_EQ(sent[1][0]["order_id"], knownOrder);
    EXPECT_TRUE(uploaded(knownOrder));
    answerAlertKey("OK");
    EXPECT_TRUE(history->btnSubmitAll()->isHidden());

    // The filter of submitted orders with a search text.
    history->searchBar()->setText("known");
    history->sortSegmentedCtrl()->setSelectedSegmentIndex(1);
    history->Selectbutton();
    ASSERT_EQ(history->selectOrders().size(), 1u);
    EXPECT_EQ(history->selectOrders()[0]->serial, knownOrder);
}

TEST_F(QuoteSubmitBackend, SubmitAllAsksThenUploadsTheLocalCustomersAndEveryOrder) {
    std::shared_ptr<QuoteOrderHistoryController> history;
    ASSERT_NO_FATAL_FAILURE(submitAllFromHistory(history));
    const int serverId = serverIdOfLocalShop();
    ASSERT_GT(serverId, 0);
    auto sent = orderUploads();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 2u);
    for (const auto& order : sent[0]) EXPECT_GT(order["customer_id"].get<int>(), 0) << order.dump();
    EXPECT_TRUE(uploaded(localOrder));
    EXPECT_TRUE(uploaded(knownOrder));
    answerAlertKey("OK");
    EXPECT_TRUE(history->btnSubmitAll()->isHidden());
}

TEST_F(QuoteSubmitBackend, ARefusedUploadIsToldAndTheOrderStaysUnsubmitted) {
    backend.injectFault(testbackend::Fault::of(testbackend::Fault::Status, 518).answering("500"));
    auto history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    const int row = rowOf(history.get(), knownOrder);
    auto* cell =
        dynamic_cast<QuoteOrderHistoryTableViewCell*>(history->historyOrderTable()->cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(tap(cell->btnSubmit.get()));
    // The wait box goes; the answer's alert (no tag) stays.
    ASSERT_TRUE(driveUntil([&] { return alert() && alert()->tag() == 0 && !alertMessage().empty(); }));
    // A status without a text of its own is told as the general failure.
    EXPECT_EQ(alertMessage(), Language::text("115"));
    EXPECT_FALSE(uploaded(knownOrder));
    answerAlertKey("OK");
    EXPECT_FALSE(history->btnSubmitAll()->isHidden());
}

// A quantity typed into a line of a stored order and left by tapping SUBMIT
// (no Return) is the one the server receives and the one stored.
TEST_F(QuoteSubmitBackend, AQuantityStillBeingTypedIsTheOneSubmitted) {
    auto history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, rowOf(history.get(), knownOrder)})));
    auto* editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(editor->saveButton())); // EDIT
    auto* line = dynamic_cast<QuoteOrderItemsTableViewCell*>(editor->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(automation->tap(line->quantityTextField.get()));
    automation->pressKey("ctrl+a");
    automation->typeText("9");
    automation->runPending();
    ASSERT_TRUE(tap(editor->submitButton()));
    ASSERT_TRUE(waitForAlert(Language::text("SUCCESSFULLYSUBMIT"))) << alertMessage();
    auto sent = orderUploads();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 1u);
    EXPECT_EQ(sent[0][0]["order_item"]["order_items"][0]["product_quantity"], 9);
    EXPECT_EQ(sent[0][0]["order_total"], 9 * 12.5);
    answerAlertKey("OK");
    for (const auto& order : data->fetchQuoteOrders(0, std::nullopt)) {
        if (order->serial == knownOrder) {
            EXPECT_EQ(order->items.at(0)->quantity, 9);
        }
    }
}

// A local customer hidden from the list ("show all" off) is uploaded with Submit
// All all the same, and its order goes out with the server's id.
TEST_F(QuoteSubmitBackend, SubmitAllUploadsAHiddenLocalCustomerFirst) {
    ASSERT_TRUE(data->updateCustomerTableHiddenWithCustomerId(-1, 1));
    ConfigManager::sharedInstance()->setIsShowAllCustomer(false);
    CustomerDataModel::sharedInstance()->reloadCustomerData();
    std::shared_ptr<QuoteOrderHistoryController> history;
    ASSERT_NO_FATAL_FAILURE(submitAllFromHistory(history));
    EXPECT_GT(serverIdOfLocalShop(), 0);
    auto sent = orderUploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 2u);
    EXPECT_TRUE(uploaded(localOrder));
    answerAlertKey("OK");
}

// The order of a local customer deleted since: the submit says what blocks it and sends nothing.
TEST_F(QuoteSubmitBackend, TheOrderOfADeletedLocalCustomerTellsWhatBlocksIt) {
    ASSERT_TRUE(data->deleteCustomerTableWithID(-1));
    CustomerDataModel::sharedInstance()->reloadCustomerData();
    auto history = std::make_shared<QuoteOrderHistoryController>(links);
    showInNavigation(history);
    const int row = rowOf(history.get(), localOrder);
    ASSERT_GE(row, 0);
    auto* cell =
        dynamic_cast<QuoteOrderHistoryTableViewCell*>(history->historyOrderTable()->cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(tap(cell->btnSubmit.get()));
    EXPECT_EQ(alertMessage(), Language::text("CUSTOMERDELETED"));
    answerAlertKey("OK");

    ASSERT_TRUE(tap(history->historyOrderTable()->cellForRowAtIndexPath({0, row})));
    auto* editor = topAs<QuoteOrderViewController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(editor->submitButton()));
    EXPECT_EQ(alertMessage(), Language::text("CUSTOMERDELETED"));
    answerAlertKey("OK");
    settle();
    EXPECT_TRUE(backend.uploads().empty());
    EXPECT_FALSE(uploaded(localOrder));
    EXPECT_EQ(MessageBox::sharedInstance().waitMsgBoxtag(), 0) << "no wait box";
}

} // namespace
