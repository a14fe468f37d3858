// The customer tab on the demo client, as a person uses it: grouping with
// pinyin, folding, searching, making, editing, hiding and deleting a customer.
#include "tests/customer/CustomerScreenFixture.h"

#include "Classes/Common/SkinManager.h"
#include "Classes/Customer/PinyinKeys.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/Image.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/TestHome.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

bool hasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

int pixelsNear(const gfx::Image& image, gfx::Rect area, gfx::Color colour) {
    int n = 0;
    for (int y = int(area.origin.y); y < int(area.origin.y + area.size.height); ++y) {
        for (int x = int(area.origin.x); x < int(area.origin.x + area.size.width); ++x) {
            auto p = image.pixelAt(x, y);
            if (std::abs(p.red - colour.red) + std::abs(p.green - colour.green) + std::abs(p.blue - colour.blue) < 0.08)
                ++n;
        }
    }
    return n;
}

using CustomerTabDemo = customertest::DemoCustomerTest;

TEST_F(CustomerTabDemo, GroupsTheDemoCustomersByPinyinContactAndStateAndFoldsGroups) {
    ASSERT_FALSE(list().arraypersons().empty());
    // Every Chinese name sits under the initial of its pinyin; keys are single capitals, "#" last.
    int chinese = 0;
    for (const auto& group : list().customerlist()) {
        ASSERT_EQ(group->prefex.size(), 1u) << group->prefex;
        for (const auto& row : group->arrayPersons) {
            const std::string& name = row->personInfo->name;
            if (!hasNonAscii(name)) continue;
            ++chinese;
            const std::string pinyin = GbkTextToPinyin(*fnd::toGB18030(name));
            EXPECT_EQ(std::string(1, char(std::toupper(pinyin.front()))), group->prefex) << name;
        }
    }
    EXPECT_GT(chinese, 0);
    auto keys = groupKeys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end() - (keys.back() == "#" ? 1 : 0)));
    auto listShot = gfx::Image::imageWithContentsOfFile(screenshot(home, "customer-list.png"));
    // The list panel's background and the rows' name colour are on screen.
    EXPECT_GT(pixelsNear(listShot, {0, 44, 360, 90}, gfx::Color::rgb255(225, 228, 233)), 5000);
    EXPECT_GT(pixelsNear(listShot, {0, 133, 360, 549}, gfx::Color::rgb255(53, 107, 168)), 200);

    // Folding the first group takes its rows out; unfolding brings them back.
    const int rows = listTable().numberOfRowsInSection(0);
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(automation->tap(listTable().headerViewForSection(0)));
    EXPECT_EQ(listTable().numberOfRowsInSection(0), 0);
    ASSERT_TRUE(automation->tap(listTable().headerViewForSection(0)));
    EXPECT_EQ(listTable().numberOfRowsInSection(0), rows);

    // A group whose first row is scrolled away comes back into view instead of folding.
    int section = -1;
    for (int s = 0; s < listTable().numberOfSections() && section < 0; ++s) {
        if (listTable().numberOfRowsInSection(s) >= 2) section = s;
    }
    ASSERT_GE(section, 0);
    const auto firstRow = listTable().rectForRowAtIndexPath({section, 0});
    listTable().setContentOffset({0, firstRow.origin.y + firstRow.size.height / 2});
    automation->runPending();
    auto* header = listTable().headerViewForSection(section);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(automation->tap(header));
    automation->advance(0.5);
    EXPECT_EQ(listTable().numberOfRowsInSection(section), int(list().customerlist()[section]->arrayPersons.size()));
    EXPECT_LE(listTable().contentOffset().y, firstRow.origin.y);
    listTable().setContentOffset({0, 0});

    // By contact: a row per contact, keyed by its last name's pinyin.
    chooseSegment(1);
    EXPECT_EQ(list().currentSoryByType(), 1);
    for (const auto& group : list().customerlist()) {
        for (const auto& row : group->arrayPersons) {
            if (group->prefex == "#" || row->lastName->empty()) continue;
            const std::string pinyin = GbkTextToPinyin(*fnd::toGB18030(*row->lastName));
            EXPECT_EQ(std::string(1, char(std::toupper(pinyin.front()))), group->prefex) << *row->lastName;
        }
    }
    // By state: the demo's states as keys.
    chooseSegment(2);
    EXPECT_EQ(list().currentSoryByType(), 2);
    std::size_t listed = 0;
    for (const auto& group : list().customerlist()) listed += group->arrayPersons.size();
    EXPECT_EQ(listed, list().arraypersons().size());
    // Each demo customer under the state of its main address, none under "#".
    std::size_t underItsState = 0;
    for (const auto& group : list().customerlist()) {
        EXPECT_NE(group->prefex, "#");
        for (const auto& row : group->arrayPersons) {
            const auto& addresses = row->personInfo->address;
            ASSERT_FALSE(addresses.empty()) << row->personInfo->name;
            EXPECT_EQ(addresses.front()->customerState.value_or(""), group->prefex) << row->personInfo->name;
            ++underItsState;
        }
    }
    EXPECT_EQ(underItsState, listed);
    EXPECT_GE(list().customerlist().size(), 5u);
    screenshot(home, "customer-list-by-state.png");
}

TEST_F(CustomerTabDemo, SearchShowsMatchesAndTheSearchKeyChoosesTheOnlyOne) {
    const auto& someone = list().arraypersons().front();
    auto* field = tab->customerList()->searchBar->textField();
    ASSERT_TRUE(automation->type(field, someone->name));
    ASSERT_TRUE(tab->popResult()->isPopoverVisible());
    ASSERT_GE(tab->tableResult()->resultCount(), 1u);
    EXPECT_EQ(tab->tableResult()->textOfRow(0), someone->name);
    screenshot(home, "customer-search.png");
    if (tab->tableResult()->resultCount() == 1) {
        automation->pressReturn();
        EXPECT_FALSE(tab->popResult()->isPopoverVisible());
        ASSERT_TRUE(editor().personInfo());
        EXPECT_EQ(editor().personInfo()->pid, someone->pid);
    }
    // Searching by a contact's last name in contact grouping finds the contact.
    field->setText("");
    tab->customerList()->textDidChange(tab->customerList()->searchBar.get(), "");
    chooseSegment(1);
    auto withContact = std::find_if(list().arraypersons().begin(), list().arraypersons().end(),
                                    [](const auto& p) { return !p->contact.empty(); });
    ASSERT_NE(withContact, list().arraypersons().end());
    const std::string last = (*withContact)->contact.front()->last_name.value_or("");
    ASSERT_TRUE(automation->type(field, last));
    ASSERT_TRUE(tab->tableResult()->byContact);
    ASSERT_GE(tab->tableResult()->resultCount(), 1u);
    automation->tap(tab->tableResult()->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_FALSE(tab->popResult()->isPopoverVisible());
    ASSERT_TRUE(editor().personInfo());
}

} // namespace

namespace {

class CustomerTabEditing : public CustomerTabDemo {
protected:
    CustomerGroup companyGroup(std::size_t i) const {
        return editor().customerInfoGroupData().customerCompanyData.at(i);
    }
    std::size_t companyGroups() const { return editor().customerInfoGroupData().customerCompanyData.size(); }
    // Enters a new customer with two addresses (the second default) and a contact.
    void enterNewCustomer(const std::string& name) {
        ASSERT_TRUE(tapText("NEW"));
        ASSERT_TRUE(tab->customerList()->isEditType());
        ASSERT_EQ(editor().customerType(), 1);
        ASSERT_TRUE(typeInForm(1, 0, name));
        for (int added = 0; added < 2; ++added) {
            const int addAddressSection = int(companyGroups()) + 1;
            ASSERT_TRUE(tapHeaderButton(addAddressSection, "ADDADDRESS"));
        }
        const int n = int(companyGroups());
        ASSERT_EQ(n, 4);
        ASSERT_TRUE(typeInForm(3, 0, "1 Main St"));
        ASSERT_TRUE(typeInForm(3, 1, "Lyon"));
        ASSERT_TRUE(typeInForm(4, 0, "2 Side St"));
        ASSERT_TRUE(tapHeaderButton(n + 2, "ADDCONTACTS"));
        ASSERT_TRUE(typeInForm(n + 2, 0, "Ann"));
        ASSERT_TRUE(typeInForm(n + 2, 1, "Berg"));
        // The second further address becomes the default, in the form only.
        auto* header = groupHeader(4);
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(automation->tap(header->btnSelect.get()));
        EXPECT_TRUE(companyGroup(3)->isDefault);
        EXPECT_FALSE(companyGroup(1)->isDefault);
    }
};

TEST_F(CustomerTabEditing, MakesEditsHidesShowsAndDeletesALocalCustomer) {
    ASSERT_FALSE(CustomerDataModel::sharedInstance()->allAttributes().empty());
    const std::size_t before = data->getAllCustomers(true).size();

    // The name is required: DONE with none stores nothing.
    ASSERT_TRUE(tapText("NEW"));
    ASSERT_TRUE(tapText("DONE"));
    EXPECT_NE(shown(Language::text("NEEDINPUTNAME")), nullptr);
    EXPECT_EQ(editor().customerType(), 1);
    automation->advance(5); // the toast floats away
    ASSERT_TRUE(tapText("CANCEL"));
    EXPECT_FALSE(tab->customerList()->isEditType());
    EXPECT_EQ(form().numberOfSections(), 0);

    enterNewCustomer("Test Shop");
    const auto formShot = gfx::Image::imageWithContentsOfFile(screenshot(home, "customer-editor.png"));
    EXPECT_NE(shown("Ann"), nullptr);
    ASSERT_TRUE(tapText("DONE"));
    ASSERT_FALSE(tab->customerList()->isEditType());

    auto all = data->getAllCustomers(true);
    ASSERT_EQ(all.size(), before + 1);
    const int id = all.begin()->first; // the new local id is the smallest
    ASSERT_LT(id, 0);
    const auto& stored = *all.at(id);
    EXPECT_EQ(stored.customer_name, "Test Shop");
    ASSERT_EQ(stored.address.size(), 2u);
    int defaults = 0;
    for (const auto& a : stored.address) defaults += a->isDefault && a->customerAddress == "2 Side St";
    EXPECT_EQ(defaults, 1);
    ASSERT_EQ(stored.contact.size(), 1u);
    EXPECT_EQ(stored.contact[0]->last_name, "Berg");
    // The list chose it and the editor shows it, with EDIT and SUBMIT.
    ASSERT_TRUE(editor().personInfo());
    EXPECT_EQ(editor().personInfo()->pid, id);
    EXPECT_EQ(list().selectedPID(), id);
    EXPECT_TRUE(automation->isShown(editor().editButton.get()));
    auto* local = dynamic_cast<CustomerListCell*>(listRowOf(id));
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(automation->isShown(local->tagLocal.get()));
    screenshot(home, "customer-editor-viewing.png");

    // The demo uploads nothing: SUBMIT offers the sign-up instead.
    auto* submitHeader = dynamic_cast<CustomerInfoViewHiddenCell*>(headerInView(0));
    ASSERT_NE(submitHeader, nullptr);
    ASSERT_TRUE(automation->tap(submitHeader->submitButton.get()));
    auto* demoAlert = ui::AlertView::currentAlert();
    ASSERT_NE(demoAlert, nullptr);
    EXPECT_EQ(demoAlert->message(), Language::text("DEMOMODELOGIN"));
    EXPECT_EQ(demoAlert->tag(), CustomerViewController::kDemoAlertTag);
    ASSERT_TRUE(automation->tap(demoAlert->buttonAtIndex(0)));
    automation->advance(1);
    EXPECT_FALSE(CustomerDataModel::sharedInstance()->isUploading());

    // Editing keeps the id, so its quote orders still point at it.
    auto order = std::make_shared<QuoteOrderEntity>();
    order->customer->customer_id = id;
    const int orderSerial = data->saveQuoteOrder(order);
    ASSERT_GT(orderSerial, 0);
    ASSERT_TRUE(automation->tap(editor().editButton.get()));
    ASSERT_TRUE(typeInForm(1, 0, " Two"));
    // Return moves to the next row at once; no keyboard covers the form, which keeps its height.
    automation->pressReturn();
    auto* next = dynamic_cast<CustomerAttributeCell*>(form().cellForRowAtIndexPath({1, 1}));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->txtAttributeValue->isFirstResponder());
    automation->advance(0.4);
    EXPECT_EQ(form().frame(), CustomerInfoView::tableFrame());
    ASSERT_TRUE(tapText("DONE"));
    all = data->getAllCustomers(true);
    ASSERT_EQ(all.count(id), 1u);
    EXPECT_EQ(all.at(id)->customer_name, "Test Shop Two");
    EXPECT_EQ(all.size(), before + 1);
    EXPECT_TRUE(data->isInUnsubmitOrder(id));

    // Hidden with hidden customers not shown: it leaves the list; the switch brings it back.
    ConfigManager::sharedInstance()->setIsShowAllCustomer(false);
    auto* hiddenHeader = dynamic_cast<CustomerInfoViewHiddenCell*>(form().headerViewForSection(0));
    ASSERT_NE(hiddenHeader, nullptr);
    ASSERT_TRUE(automation->tap(hiddenHeader->switchView.get()));
    EXPECT_TRUE(data->getAllCustomers(true).at(id)->hidden);
    EXPECT_EQ(listRowOf(id), nullptr);
    EXPECT_FALSE(editor().personInfo());
    ConfigManager::sharedInstance()->setIsShowAllCustomer(true);
    fnd::NotificationCenter::defaultCenter().post("SETTINGS_SWITCH_CHANGE_NOTIFATION");
    auto* back = dynamic_cast<CustomerListCell*>(listRowOf(id));
    ASSERT_NE(back, nullptr);
    // Still the chosen customer of the list, so shown again, with its mark.
    ASSERT_TRUE(editor().personInfo());
    EXPECT_TRUE(editor().personInfo()->hidden);

    // A swipe offers the delete button of a local customer; while its quote order waits
    // to be sent the deletion is refused, with the reason.
    ASSERT_TRUE(automation->swipe(back, ui::SwipeGestureRecognizer::Left));
    auto* deleteButton = listTable().deleteConfirmationButton();
    ASSERT_NE(deleteButton, nullptr);
    automation->advance(0.5);
    EXPECT_EQ(back->tagLocal->frame(), CustomerListCell::localBadgeFrameBesideDelete()); // out of the button's way
    ASSERT_TRUE(automation->tap(deleteButton));
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::currentAlert()->message(), Language::text("CUSTOMERHASORDERS"));
    ASSERT_TRUE(testsupport::tapAlertButton(*automation, Language::text("OK")));
    EXPECT_EQ(data->getAllCustomers(true).count(id), 1u);
    EXPECT_TRUE(data->isInUnsubmitOrder(id));
    ASSERT_NE(listRowOf(id), nullptr);
    // Without the order it asks first; CANCEL keeps the customer, DELETE removes its rows.
    ASSERT_TRUE(data->removeQuoteOrder(orderSerial));
    for (const char* answer : {"CANCEL", "DELETE"}) {
        back = dynamic_cast<CustomerListCell*>(listRowOf(id));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(automation->swipe(back, ui::SwipeGestureRecognizer::Left));
        ASSERT_NE(listTable().deleteConfirmationButton(), nullptr);
        ASSERT_TRUE(automation->tap(listTable().deleteConfirmationButton()));
        ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
        EXPECT_EQ(ui::AlertView::currentAlert()->message(), Language::text("AREYOUSUREWANTTODELETE"));
        EXPECT_EQ(data->getAllCustomers(true).count(id), 1u) << "nothing is deleted before the answer";
        ASSERT_TRUE(testsupport::tapAlertButton(*automation, Language::text(answer)));
    }
    EXPECT_EQ(data->getAllCustomers(true).count(id), 0u);
    EXPECT_EQ(listRowOf(id), nullptr);
    // A customer from the server offers no deletion.
    const int serverId = data->getAllCustomers(true).rbegin()->first;
    ASSERT_GT(serverId, 0);
    auto* synced = listRowOf(serverId);
    ASSERT_NE(synced, nullptr);
    automation->swipe(synced, ui::SwipeGestureRecognizer::Left);
    EXPECT_TRUE(listTable().deleteConfirmationButton() == nullptr ||
                !automation->isShown(listTable().deleteConfirmationButton()));
}

TEST_F(CustomerTabEditing, ACancelledEditStoresNeitherValuesNorDefaultMarks) {
    enterNewCustomer("Kept Shop");
    ASSERT_TRUE(tapText("DONE"));
    const int id = editor().personInfo()->pid;
    ASSERT_TRUE(automation->tap(editor().editButton.get()));
    // Back to the primary address as default, and a new name, then CANCEL.
    auto* header = groupHeader(2);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(automation->tap(header->btnSelect.get()));
    ASSERT_TRUE(typeInForm(1, 0, " Lost"));
    ASSERT_TRUE(tapText("CANCEL"));
    const auto stored = data->getAllCustomers(true).at(id);
    EXPECT_EQ(stored->customer_name, "Kept Shop");
    int defaults = 0;
    for (const auto& a : stored->address) defaults += a->isDefault;
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(editor().customerInfoGroupData().customerCompanyData.at(0)->customerAttributes.at(0)->value(),
              "Kept Shop");

    // Viewing, a default mark is stored at once.
    header = groupHeader(2);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(automation->tap(header->btnSelect.get()));
    defaults = 0;
    const auto marked = data->getAllCustomers(true).at(id);
    for (const auto& a : marked->address) defaults += a->isDefault;
    EXPECT_EQ(defaults, 0);
}

} // namespace

namespace {

TEST_F(CustomerTabDemo, ShowsTheGroupedListInARealWindow) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    const std::string path = home + "/customer-window.png";
    ASSERT_TRUE(testsupport::pictureOfRealWindow(*window, "Vantorel customers", path));
    customertest::keepScreenshot(path);
    auto shown = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shown.pixelWidth(), 1024);
    EXPECT_GT(pixelsNear(shown, {0, 64, 360, 90}, gfx::Color::rgb255(225, 228, 233)), 5000); // the panel
    EXPECT_GT(pixelsNear(shown, {0, 153, 360, 549}, CustomerTable::nameColor()), 200);       // the names
}

} // namespace

namespace {

TEST_F(CustomerTabDemo, ASyncWhileAwayAndALanguageChangeRefreshTheTab) {
    const int someone = list().arraypersons().front()->pid;
    ASSERT_TRUE(automation->tap(listRowOf(someone)));
    ASSERT_TRUE(editor().personInfo());
    chooseSegment(2);

    // The sync stored customers while another tab was shown.
    ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "YES";
    tab->viewWillAppear(false);
    EXPECT_FALSE(editor().personInfo());
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"], "NO");

    LanguageManager::sharedInstance().setCurrentLanguage(2);
    auto* panel = tab->customerList();
    EXPECT_EQ(panel->addNewCustomerButton->currentTitle(), Language::text("NEW"));
    EXPECT_EQ(panel->lblCustomer->text(), Language::text("CUSTOMER"));
    EXPECT_EQ(panel->sortSegmentedCtrl->titleForSegmentAtIndex(1), Language::text("BYCONTACT"));
    EXPECT_EQ(panel->searchBar->placeholder(), Language::text("CUSTOMERSEARCHHOLD"));
    EXPECT_EQ(panel->sortSegmentedCtrl->selectedSegmentIndex(), 2);
    EXPECT_EQ(editor().titleLabel->text(), Language::text("CUSTOMERDETAIL"));
    EXPECT_FALSE(listTable().indexPathForSelectedRow()); // nothing chosen, nothing highlighted
    screenshot(home, "customer-list-chinese.png");
    LanguageManager::sharedInstance().setCurrentLanguage(1);
}

} // namespace
