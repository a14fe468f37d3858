#include "Classes/Common/Language.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Window.h"

#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using testbackend::Fault;

class CustomerUploadTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The database handle must exist before storeLocalCustomer runs, because every save there
        // goes through it.
        data = loggedInOnline();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        // The observer is registered under this, which is also the key TearDown removes it by. The
        // any_cast throws if the notification carries anything but a bool.
        fnd::NotificationCenter::defaultCenter().addObserver(this, kUploadCustomerRespond, [this](const auto& n) {
            answers.push_back(std::any_cast<bool>(n.userInfo));
        });
        storeLocalCustomer();
    }
    void TearDown() override {
        // The observer goes first because its lambda writes into answers, a member of this
        // fixture. The alert and the two shared instances would otherwise outlive the test and be
        // found by the next one.
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        if (auto* alert = ui::AlertView::currentAlert()) alert->dismissWithClickedButtonIndex(0, false);
        CustomerDataModel::freeInstance();
        QuoteOrderStore::freeInstance();
        window.reset();
        SessionTest::TearDown();
    }

    // A customer made on the device: two addresses, an "Active" value "NO" and
    // another attribute, one contact, hidden, and used by a stored quote order.
    void storeLocalCustomer() {
        auto customer = std::make_shared<vantorel_customer_Entity>();
        customer->customer_id = -1;
        customer->customer_name = "Local Shop";
        customer->customer_publish = 1;
        // A failed ASSERT leaves this helper at once, which works because it returns void.
        // GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{customer}));
        CustomerAddressList addresses;
        for (int id : {-1, -2}) {
            auto a = std::make_shared<vantorel_customer_address_Entity>();
            a->indexId = id;
            a->customerId = -1;
            // The sign is turned for the text, so the ids -1 and -2 give "Street 1" and "Street
            // 2".
            a->customerAddress = "Street " + std::to_string(-id);
            addresses.push_back(a);
        }
        ASSERT_TRUE(data->saveToDatabaseCustomerAddress(addresses));
        auto fields = CustomerFieldList{};
        // The attribute values below point at these field ids, so the value "NO" for field 3
        // belongs to "Active" and "555" for field 4 to "Phone".
        for (auto [id, name] : {std::pair{3, "Active"}, std::pair{4, "Phone"}}) {
            auto f = std::make_shared<vantorel_fields_customer_attribute_Entity>();
            f->field_id = id;
            f->field_name = std::string(name);
            f->display = f->published = 1;
            fields.push_back(f);
        }
        ASSERT_TRUE(data->saveToDatabaseFieldsCustomerAttribute(fields));
        CustomerAttributeList values;
        for (auto [id, field, value] : {std::tuple{-1, 3, "NO"}, std::tuple{-2, 4, "555"}}) {
            auto v = std::make_shared<vantorel_customer_attribute_Entity>();
            v->attribute_id = id;
            v->customer_id = -1;
            v->attribute_fields_id = field;
            v->attribute_value = std::string(value);
            values.push_back(v);
        }
        ASSERT_TRUE(data->saveToDatabaseCustomerAttribute(values));
        auto contact = std::make_shared<vantorel_customer_contact_entity>();
        contact->contactID = -1;
        contact->customerID = -1;
        contact->first_name = "Tom";
        ASSERT_TRUE(data->saveToDatabaseCustomerContact(CustomerContactList{contact}));
        // Hiding is an update by customer id, so the customer has to be stored before it.
        ASSERT_TRUE(data->updateCustomerTableHiddenWithCustomerId(-1, 1));
        auto order = std::make_shared<QuoteOrderEntity>();
        order->customer->customer_id = -1;
        orderSerial = data->saveQuoteOrder(order);
        ASSERT_GT(orderSerial, 0);
    }

    // Holds one entry for each upload notification, in order of arrival, so an empty vector means
    // no answer yet.
    std::vector<bool> answers;
    std::shared_ptr<DataAccessManager> data;
    std::unique_ptr<ui::Window> window;
    int orderSerial = 0;
};

TEST_F(CustomerUploadTest, AHiddenLocalCustomerIsSentWholeAndReKeyedEverywhere) {
    ConfigManager::sharedInstance()->setIsShowAllCustomer(false); // the list leaves the customer out
    auto cache = CustomerDataModel::sharedInstance();
    // The empty cache shows that the upload can't rely on the loaded list and has to find the
    // customer elsewhere.
    ASSERT_TRUE(cache->customerInfoDic().empty());
    ASSERT_TRUE(cache->submitAllLocalCustomer());
    // Nothing has been waited for since the first call, so that upload is still under way and the
    // second is refused.
    EXPECT_FALSE(cache->submitAllLocalCustomer()); // one upload at a time
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});

    ASSERT_EQ(backend.uploads().size(), 1u);
    json sent = json::parse(backend.uploads()[0]);
    ASSERT_EQ(sent["vantorel_customer"].size(), 1u);
    EXPECT_EQ(sent["vantorel_customer"][0]["customer_id"], -1);
    EXPECT_EQ(sent["vantorel_customer_address"].size(), 2u);
    EXPECT_EQ(sent["vantorel_customer_contact"].size(), 1u);
    std::map<int, json> values;
    // The values are keyed by field id, so the checks don't depend on the order of the array.
    for (const auto& v : sent["vantorel_customer_attribute"]) values[v["attribute_fields_id"]] = v["attribute_value"];
    // A JSON number never equals a JSON string, so "0" or "NO" would fail here.
    EXPECT_EQ(values[3], 0);     // "Active" travels as a number
    EXPECT_EQ(values[4], "555"); // other attributes keep their text

    auto stored = data->getAllCustomers(true);
    // One customer in total means that the row was re-keyed, not copied beside the one with the id
    // -1.
    ASSERT_EQ(stored.size(), 1u);
    const int serverId = stored.begin()->first;
    EXPECT_GT(serverId, 0);
    const auto& entry = *stored.begin()->second;
    EXPECT_EQ(entry.address.size(), 2u);
    for (const auto& a : entry.address) EXPECT_GT(a->indexId, 0);
    ASSERT_EQ(entry.contact.size(), 1u);
    EXPECT_GT(entry.contact[0]->contactID, 0);
    EXPECT_EQ(data->getCustomerAttributes(serverId).size(), 2u);
    // The stored quote order must follow its customer to the new id, or it would point at a
    // customer that is gone.
    EXPECT_TRUE(data->isInUnsubmitOrder(serverId));
    EXPECT_FALSE(data->isInUnsubmitOrder(-1));
}

TEST_F(CustomerUploadTest, UnknownCustomersAreRefusedAndARefusalLeavesTheCustomerLocal) {
    auto cache = CustomerDataModel::sharedInstance();
    // No customer has the id -42, so the call answers false at once and sends no request.
    EXPECT_FALSE(cache->submitCustomer(-42)); // nothing sent as if done
    EXPECT_TRUE(backend.uploads().empty());

    // The fault has to be in place before the submit, as it shapes the reply to that request.
    backend.injectFault(Fault::of(Fault::Status, 520).answering("101"));
    ASSERT_TRUE(cache->submitCustomer(-1));
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(data->getAllCustomers(true).count(-1));
    auto* alert = ui::AlertView::currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), CustomerDataModel::kRelogin101AlertTag);
    // Sends the event of a tap, which should lead from the alert to exactly one login page.
    alert->buttonAtIndex(alert->firstOtherButtonIndex())
        ->sendActionsForControlEvents(ui::Control::Event::TouchUpInside);
    EXPECT_EQ(loginPagesShown, 1);
}

// The server's id for the customer is held here already (a customer synced in
// meanwhile): the database refuses the re-key, and the upload is a failure.
TEST_F(CustomerUploadTest, AReKeyTheDatabaseRefusesIsAFailureThatChangesNothing) {
    auto synced = std::make_shared<vantorel_customer_Entity>();
    synced->customer_id = 5000; // the id the back end gives the next customer it takes
    synced->customer_name = "Already Here";
    synced->customer_publish = 1;
    ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{synced}));
    auto cache = CustomerDataModel::sharedInstance();
    ASSERT_TRUE(cache->submitCustomer(-1));
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    auto* alert = ui::AlertView::currentAlert();
    ASSERT_NE(alert, nullptr);
    // The message tells this failure apart from a refusal by the server, since both answer false.
    EXPECT_EQ(alert->message(), Language::text("CUSTOMERREKEYFAILED"));

    // The local customer is whole under its local ids, its order still with it.
    auto stored = data->getAllCustomers(true);
    ASSERT_TRUE(stored.count(-1));
    const auto& local = *stored.at(-1);
    EXPECT_EQ(local.customer_name, "Local Shop");
    ASSERT_EQ(local.address.size(), 2u);
    for (const auto& a : local.address) EXPECT_LT(a->indexId, 0);
    ASSERT_EQ(local.contact.size(), 1u);
    EXPECT_EQ(local.contact[0]->contactID, -1);
    EXPECT_EQ(data->getCustomerAttributes(-1).size(), 2u);
    EXPECT_TRUE(data->isInUnsubmitOrder(-1));
    EXPECT_FALSE(data->isInUnsubmitOrder(5000));
    ASSERT_TRUE(stored.count(5000));
    EXPECT_EQ(stored.at(5000)->customer_name, "Already Here");
    // The customer already stored under 5000 must not pick up addresses or attributes from the
    // refused re-key.
    EXPECT_TRUE(stored.at(5000)->address.empty());
    EXPECT_TRUE(data->getCustomerAttributes(5000).empty());
    // It can be sent again.
    EXPECT_FALSE(cache->isUploading());
    // The list may be empty or hold just -1. A server id or a second entry fails.
    EXPECT_TRUE(cache->allLocalCustomers().empty() || cache->allLocalCustomers() == std::vector<int>{-1});
}

// A reply with "207" ends in lockStatuses instead of a notification, so the test waits on that
// vector. The uploading flag must still be cleared, or later submits would be refused.
TEST_F(CustomerUploadTest, ALockedAccountGoesToTheLockHandlingWithoutAnAnswer) {
    backend.injectFault(Fault::of(Fault::Status, 520).answering("207"));
    ASSERT_TRUE(CustomerDataModel::sharedInstance()->submitCustomer(-1));
    ASSERT_TRUE(waitFor([&] { return !lockStatuses.empty(); }));
    EXPECT_EQ(lockStatuses, std::vector<std::string>{"207"});
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(CustomerDataModel::sharedInstance()->isUploading());
}

} // namespace
