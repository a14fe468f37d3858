// A customer made in the customer tab, uploaded to the test back end through
// SUBMIT: its rows and its quote orders take the server's ids.
#include "tests/customer/CustomerScreenFixture.h"

#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/session/SessionFixture.h"

#include <gtest/gtest.h>

namespace {

class CustomerTabUpload : public sessiontest::SessionTest, public customertest::CustomerScreen {
protected:
    // Login and the field definitions come before the tab, so that its form finds them when a
    // customer is entered.
    void SetUp() override {
        SessionTest::SetUp();
        data = loggedInOnline();
        CustomerFieldList fields;
        int id = 0;
        // Ids count from 1 in this order: Phone 1, Active 2, Address 3, City 4. The return key
        // test looks up stored values by these numbers.
        for (const char* name : {"Phone", "Active", "Address", "City"}) {
            auto f = std::make_shared<vantorel_fields_customer_attribute_Entity>();
            f->field_id = ++id;
            f->field_name = std::string(name);
            f->display = f->published = 1;
            fields.push_back(f);
        }
        ASSERT_TRUE(data->saveToDatabaseFieldsCustomerAttribute(fields));
        fnd::NotificationCenter::defaultCenter().addObserver(this, kUploadCustomerRespond, [this](const auto& n) {
            // The cast throws if the notification carries anything but a bool.
            answers.push_back(std::any_cast<bool>(n.userInfo));
        });
        // The tab as the shell makes it.
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        auto tabs = std::make_shared<UITabBarControllerExt>();
        // The shell's factory makes the controller here, in place of the bare one that open()
        // would make; the cast gives null if it returns another kind of screen.
        tab = std::dynamic_pointer_cast<CustomerViewController>(programScreens().customer(*tabs));
        ASSERT_TRUE(tab);
        window->setRootViewController(tab);
        automation = std::make_unique<host::Automation>(*window);
        automation->runPending();
    }
    // The observer captures this fixture, so it is removed before anything is taken down; a late
    // answer then can't reach it.
    void TearDown() override {
        fnd::NotificationCenter::defaultCenter().removeObserver(this);
        close();
        SyncModel::freeInstance();
        SessionTest::TearDown();
    }
    std::shared_ptr<DataAccessManager> data;
    // One entry for each upload answer, true for success, so the size also shows how often an
    // answer came.
    std::vector<bool> answers;
};

TEST_F(CustomerTabUpload, SubmitSendsTheLocalCustomerAndReKeysItsRowsAndOrders) {
    EXPECT_TRUE(SyncModel::sharedInstance()->reloadCustomerData); // the sync's stored customers reach the cache
    ASSERT_TRUE(tapText("NEW"));
    ASSERT_TRUE(typeInForm(1, 0, "Harbour Shop"));
    // Sections are 0 for the submit header, 1 base info, 2 primary address, then the header that
    // adds addresses, then the contacts. Each new address takes the place of the adding header and
    // pushes it down by one: 3 becomes 4, then 5, which leaves the contacts at 6.
    ASSERT_TRUE(tapHeaderButton(3, "ADDADDRESS"));
    ASSERT_TRUE(typeInForm(3, 0, "1 Quay"));
    ASSERT_TRUE(tapHeaderButton(4, "ADDADDRESS"));
    ASSERT_TRUE(typeInForm(4, 0, "2 Pier"));
    ASSERT_TRUE(tapHeaderButton(6, "ADDCONTACTS"));
    ASSERT_TRUE(typeInForm(6, 0, "Ann"));
    ASSERT_TRUE(typeInForm(6, 1, "Berg"));
    ASSERT_TRUE(tapText("DONE"));
    const int localId = editor().personInfo()->pid;
    // A customer not yet uploaded has a negative id; the server's ids are positive, which the
    // checks after the upload rely on.
    ASSERT_LT(localId, 0);
    auto order = std::make_shared<QuoteOrderEntity>();
    // The order points at the local id, so the upload has to move it along with the customer.
    order->customer->customer_id = localId;
    order->customer->customer_name = std::string("Harbour Shop");
    const int serial = data->saveQuoteOrder(order);
    ASSERT_GT(serial, 0);

    // SUBMIT, confirmed in the alert.
    auto* header = dynamic_cast<CustomerInfoViewHiddenCell*>(headerInView(0));
    ASSERT_NE(header, nullptr);
    waitBox.clear(); // the login's own
    ASSERT_TRUE(automation->tap(header->submitButton.get()));
    auto* alert = ui::AlertView::currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), Language::text("CUSTOMERSUBMIT"));
    ASSERT_TRUE(automation->tap(alert->buttonAtIndex(1)));
    // The answer arrives later than the tap, so the test waits for the notification before it
    // looks at any data.
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    automation->advance(1); // the wait box fades out
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The whole sequence is compared, so a box opened twice or left open would fail.
    EXPECT_EQ(waitBox, (std::vector<std::string>{"begin:" + Language::text("UPLOADCUSTOMER"), "end"}));
    ASSERT_EQ(backend.uploads().size(), 1u);

    auto all = data->getAllCustomers(true);
    // One customer in all means the local entry was replaced; a copy beside it would make two.
    ASSERT_EQ(all.size(), 1u);
    const int serverId = all.begin()->first;
    EXPECT_GT(serverId, 0);
    const auto& entry = *all.begin()->second;
    EXPECT_EQ(entry.customer_name, "Harbour Shop");
    ASSERT_EQ(entry.address.size(), 2u);
    for (const auto& a : entry.address) EXPECT_GT(a->indexId, 0);
    ASSERT_EQ(entry.contact.size(), 1u);
    EXPECT_GT(entry.contact[0]->contactID, 0);
    for (const auto& v : data->getCustomerAttributes(serverId)) EXPECT_GT(v->attribute_id, 0);
    // Both halves matter: the order is found under the new id and no longer under the old one.
    EXPECT_TRUE(data->isInUnsubmitOrder(serverId));
    EXPECT_FALSE(data->isInUnsubmitOrder(localId));

    // The editor is empty; the list shows the customer without its LOCAL mark and without EDIT.
    EXPECT_EQ(form().numberOfSections(), 0);
    // Finding the row by the server's id shows that the list was loaded again after the upload.
    auto* row = dynamic_cast<CustomerListCell*>(listRowOf(serverId));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(automation->isShown(row->tagLocal.get()));
    ASSERT_TRUE(automation->tap(row));
    ASSERT_TRUE(editor().personInfo());
    EXPECT_EQ(editor().personInfo()->pid, serverId);
    EXPECT_FALSE(automation->isShown(editor().editButton.get()));
    screenshot(home, "customer-uploaded.png");
}

TEST_F(CustomerTabUpload, TheReturnKeyWalksTheFormOverTheActiveSwitchAndEndsWithDone) {
    ASSERT_TRUE(tapText("NEW"));
    // Base info: NAME, PHONE, ACTIVE (a switch); primary address: STREETADDRESS, CITY.
    ASSERT_EQ(form().numberOfRowsInSection(1), 3);
    ASSERT_TRUE(typeInForm(1, 0, "Quay Shop"));
    automation->pressReturn();
    automation->advance(0.4);
    // Looks the cell up anew at each call, since the table may exchange its cells, and gives null
    // if the row has no text cell at hand.
    auto fieldAt = [&](int section, int row) {
        auto* cell = dynamic_cast<CustomerAttributeCell*>(form().cellForRowAtIndexPath({section, row}));
        return cell ? cell->txtAttributeValue.get() : nullptr;
    };
    ASSERT_NE(fieldAt(1, 1), nullptr);
    EXPECT_TRUE(fieldAt(1, 1)->isFirstResponder());
    // Typed without naming a field, so it lands in whichever has the focus; the stored Phone value
    // at the end confirms it was the second row.
    automation->typeText("555");
    automation->pressReturn(); // jumps over the Active switch to the primary address
    automation->advance(0.4);
    ASSERT_NE(fieldAt(2, 0), nullptr);
    EXPECT_TRUE(fieldAt(2, 0)->isFirstResponder());
    // With no further address the adding header stays at 3 and the contacts are at 4.
    ASSERT_TRUE(tapHeaderButton(4, "ADDCONTACTS"));
    ASSERT_TRUE(typeInForm(4, 0, "Ann"));
    ASSERT_TRUE(typeInForm(4, 1, "Berg"));
    // Row 7 is the contact's last one and is stored as its note.
    ASSERT_TRUE(typeInForm(4, 7, "call first"));
    EXPECT_EQ(fieldAt(4, 7)->returnKeyType, ui::TextField::ReturnKeyType::Done);
    automation->pressReturn(); // the last row of the form stores the customer
    // DONE was not tapped, so a stored customer can only come from the return key.
    auto all = data->getAllCustomers(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.begin()->second->customer_name, "Quay Shop");
    ASSERT_EQ(all.begin()->second->contact.size(), 1u);
    EXPECT_EQ(all.begin()->second->contact[0]->note, "call first");
    std::map<int, std::string> values;
    for (const auto& v : data->getCustomerAttributes(all.begin()->first))
        values[v->attribute_fields_id] = *v->attribute_value;
    EXPECT_EQ(values[1], "555"); // Phone
    // No step touched the switch, so YES is what a new customer starts with.
    EXPECT_EQ(values[2], "YES"); // Active, as the switch stood
}

} // namespace
