// The customer form as a person fills it on a desktop: every field of a new
// customer with two addresses and two contacts tapped, typed into and left by
// Escape, Tab, Return or a tap elsewhere; groups deleted while typing; the
// address that reaches the quotes; choosing a contact from the search; the list
// row being swiped.
#include "tests/customer/CustomerScreenFixture.h"

#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/Host/SdlHost.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestHome.h"
#include "tests/support/Programs.h"
#include "tests/support/VirtualDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

class CustomerForm : public customertest::DemoCustomerTest {
protected:

    std::size_t companyGroups() const { return editor().customerInfoGroupData().customerCompanyData.size(); }
    std::size_t contactGroups() const { return editor().customerInfoGroupData().customerContactData.size(); }
    // The row value the form holds for a table section and row.
    std::string formValue(int section, int row) const {
        const auto& d = editor().customerInfoGroupData();
        const int n = int(d.customerCompanyData.size());
        const auto& group = section - 1 < n ? d.customerCompanyData.at(section - 1)
                                            : d.customerContactData.at(section - n - 2);
        return group->customerAttributes.at(row)->value();
    }
    std::string keyOf(int section, int row) const {
        const auto& d = editor().customerInfoGroupData();
        const int n = int(d.customerCompanyData.size());
        const auto& group = section - 1 < n ? d.customerCompanyData.at(section - 1)
                                            : d.customerContactData.at(section - n - 2);
        return group->customerAttributes.at(row)->labelKey;
    }
    // The text field of a form row once a person has scrolled it into sight (the wheel).
    ui::TextField* fieldAt(int section, int row) {
        form().scrollToRowAtIndexPath({section, row}, ui::TableView::ScrollPosition::None, false);
        automation->runPending();
        auto* cell = dynamic_cast<CustomerAttributeCell*>(form().cellForRowAtIndexPath({section, row}));
        return cell ? cell->txtAttributeValue.get() : nullptr;
    }
    ui::TextField* editingField() const {
        auto* f = dynamic_cast<ui::TextField*>(window->firstResponder());
        return f;
    }
    // Whether the field with the caret is the one of that row.
    bool editingRow(int section, int row) {
        auto* cell = dynamic_cast<CustomerAttributeCell*>(form().cellForRowAtIndexPath({section, row}));
        return cell && editingField() == cell->txtAttributeValue.get();
    }
    // The row lies wholly inside the form's visible part, inside the window.
    bool rowInSight(int section, int row) {
        auto* cell = form().cellForRowAtIndexPath({section, row});
        if (!cell) return false;
        gfx::Rect inForm = cell->convertRectToView(cell->bounds(), &form());
        gfx::Rect visible = form().bounds();
        gfx::Rect inWindow = cell->convertRectToView(cell->bounds(), nullptr);
        return inForm.minY() >= visible.minY() - 0.5 && inForm.maxY() <= visible.maxY() + 0.5 &&
               inWindow.maxY() <= window->bounds().maxY();
    }
    void startNewCustomerWithGroups(int addresses, int contacts) {
        ASSERT_TRUE(tapText("NEW"));
        ASSERT_EQ(editor().customerType(), 1);
        for (int i = 0; i < addresses; ++i) ASSERT_TRUE(tapHeaderButton(int(companyGroups()) + 1, "ADDADDRESS"));
        for (int i = 0; i < contacts; ++i)
            ASSERT_TRUE(tapHeaderButton(int(companyGroups() + contactGroups()) + 2, "ADDCONTACTS"));
    }
};

TEST_F(CustomerForm, EveryFieldOfANewCustomerKeepsWhatIsTypedAndTabAndReturnWalkTheForm) {
    startNewCustomerWithGroups(2, 2);
    const int n = int(companyGroups());
    ASSERT_EQ(n, 4);
    ASSERT_EQ(contactGroups(), 2u);
    // Every text row of the form, in its order.
    std::vector<ui::IndexPath> rows;
    for (int s = 1; s < form().numberOfSections(); ++s) {
        for (int r = 0; r < form().numberOfRowsInSection(s); ++r) {
            if (keyOf(s, r) != "ACTIVE") rows.push_back({s, r});
        }
    }
    ASSERT_EQ(rows.size(), 5u + 1u + 8u + 16u); // base info, the state field, two addresses, two contacts

    // Each field tapped, typed into and left in turn by Escape, a tap on the title bar,
    // Tab and Return: nothing is lost, the caret is always in the tapped field.
    std::map<std::pair<int, int>, std::string> typed;
    int i = 0;
    for (const auto& p : rows) {
        SCOPED_TRACE(std::to_string(p.section) + "/" + std::to_string(p.row));
        ui::TextField* field = fieldAt(p.section, p.row);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(automation->tap(field)) << "the field is within reach";
        ASSERT_TRUE(field->isFirstResponder()) << "a caret in the tapped field";
        EXPECT_TRUE(rowInSight(p.section, p.row));
        EXPECT_EQ(form().frame(), CustomerInfoView::tableFrame()) << "the form keeps its whole height";
        const std::string text = (i % 3 == 0 ? "杭州 " : "v") + std::to_string(p.section) + "-" + std::to_string(p.row);
        automation->typeText(text);
        typed[{p.section, p.row}] = text;
        EXPECT_EQ(field->text(), text);
        switch (i++ % 4) {
        case 0: automation->pressKey("Escape"); break;
        case 1: ASSERT_TRUE(automation->tap(editor().titleLabel.get())); break;
        case 2: automation->pressKey("Tab"); break;
        case 3: automation->pressReturn(); break;
        }
        automation->advance(0.5);
        EXPECT_EQ(formValue(p.section, p.row), text);
    }
    if (auto* still = window->firstResponder()) still->resignFirstResponder();
    for (const auto& [place, text] : typed) EXPECT_EQ(formValue(place.first, place.second), text);

    // Tab and Shift+Tab follow the form's order, over the add buttons and from the base
    // info into the state field; past the last field the walk starts again at the name.
    const struct {
        ui::IndexPath from;
        const char* key;
        ui::IndexPath to;
    } walks[] = {
        {{3, 0}, "Tab", {3, 1}},         // Street Address to City, not to the name
        {{3, 1}, "shift+Tab", {3, 0}},   //
        {{1, 4}, "Tab", {2, 0}},         // the last base-info row to the state field
        {{4, 3}, "Tab", {n + 2, 0}},     // the last address row to the first contact
        {{n + 3, 7}, "Tab", {1, 0}},     // the last field back to the name
        {{1, 0}, "shift+Tab", {n + 3, 7}},
        {{3, 3}, "Return", {4, 0}},      // Return walks the same way
        {{2, 0}, "Return", {3, 0}},
    };
    for (const auto& w : walks) {
        SCOPED_TRACE(std::string(w.key) + " from " + std::to_string(w.from.section) + "/" +
                     std::to_string(w.from.row));
        ui::TextField* field = fieldAt(w.from.section, w.from.row);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(automation->tap(field));
        automation->pressKey(w.key);
        ASSERT_TRUE(editingRow(w.to.section, w.to.row)) << "at once, before any pause";
        EXPECT_TRUE(rowInSight(w.to.section, w.to.row));
        automation->typeText("+");
        typed[{w.to.section, w.to.row}] += "+";
        automation->pressKey("Escape");
    }
    for (const auto& [place, text] : typed) EXPECT_EQ(formValue(place.first, place.second), text);

    // The form filled to its last contact, as it is seen.
    form().scrollToRowAtIndexPath({n + 3, 7}, ui::TableView::ScrollPosition::Bottom, false);
    automation->runPending();
    screenshot(home, "customer-form-filled.png");

    // DONE stores every value where it belongs.
    ASSERT_TRUE(tapText("DONE"));
    auto all = data->getAllCustomers(true);
    const int id = all.begin()->first;
    ASSERT_LT(id, 0);
    const auto& stored = *all.at(id);
    EXPECT_EQ(stored.customer_name, typed.at({1, 0}));
    std::vector<std::string> values;
    for (const auto& v : data->getCustomerAttributes(id)) values.push_back(v->attribute_value.value_or(""));
    for (int r = 1; r < 5; ++r) {
        EXPECT_NE(std::find(values.begin(), values.end(), typed.at({1, r})), values.end()) << r;
    }
    EXPECT_NE(std::find(values.begin(), values.end(), typed.at({2, 0})), values.end()) << "the state field";
    ASSERT_EQ(stored.address.size(), 2u);
    // Local rows come highest id first, and the groups take ids downwards from -1.
    const auto& first = *stored.address[0];
    const auto& second = *stored.address[1];
    EXPECT_EQ(first.customerAddress, typed.at({3, 0}));
    EXPECT_EQ(first.customerCity, typed.at({3, 1}));
    EXPECT_EQ(first.customerState, typed.at({3, 2}));
    EXPECT_EQ(first.customerZipCode, typed.at({3, 3}));
    EXPECT_EQ(second.customerAddress, typed.at({4, 0}));
    EXPECT_EQ(second.customerZipCode, typed.at({4, 3}));
    ASSERT_EQ(stored.contact.size(), 2u);
    for (int c = 0; c < 2; ++c) {
        const auto& k = *stored.contact[c];
        const int s = n + 2 + c;
        const std::optional<std::string>* fields[] = {&k.first_name, &k.last_name,    &k.job_title, &k.work_phone,
                                                      &k.mobile_phone, &k.email,      &k.im,        &k.note};
        for (int r = 0; r < 8; ++r) EXPECT_EQ(fields[r]->value_or(""), typed.at({s, r})) << s << "/" << r;
    }
}

// The form scrolled with the wheel while a field is typed in: the field keeps the
// caret out of sight, the typing goes on into it, and it is there when scrolled back.
TEST_F(CustomerForm, TypingGoesOnWhileTheEditedRowIsScrolledAway) {
    startNewCustomerWithGroups(2, 2);
    ui::TextField* name = fieldAt(1, 0);
    ASSERT_TRUE(automation->type(name, "Scroll"));
    for (int i = 0; i < 40; ++i) form().scrollBy({0, 120}); // what the wheel does, three notches each
    automation->runPending();
    ASSERT_GT(form().contentOffset().y, 600);
    EXPECT_FALSE(rowInSight(1, 0));
    automation->typeText(" Tea Shop");
    EXPECT_EQ(formValue(1, 0), "Scroll Tea Shop");
    form().setContentOffset({0, 0});
    automation->runPending();
    ui::TextField* back = fieldAt(1, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isFirstResponder());
    EXPECT_EQ(back->text(), "Scroll Tea Shop");
    automation->pressKey("Escape");
    EXPECT_EQ(formValue(1, 0), "Scroll Tea Shop");
}

// The group deleted lies before the one being typed in: the typing still reaches
// the row it was typed into, which moves up.
TEST_F(CustomerForm, DeletingAGroupWhileAnotherIsTypedInKeepsTheTyping) {
    startNewCustomerWithGroups(2, 2);
    ASSERT_TRUE(automation->type(fieldAt(1, 0), "Delete Test Shop"));
    ASSERT_TRUE(automation->type(fieldAt(4, 0), "9 Kept Road")); // the second further address, still edited
    ASSERT_TRUE(fieldAt(4, 0)->isFirstResponder());
    auto* header = groupHeader(3); // the first further address
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(automation->tap(header->deleteButton.get()));
    ASSERT_EQ(companyGroups(), 3u);
    EXPECT_EQ(formValue(3, 0), "9 Kept Road");
    // The same for a contact deleted while the other contact's name is typed.
    const int n = int(companyGroups());
    ASSERT_TRUE(automation->type(fieldAt(n + 3, 0), "Lin"));
    ASSERT_TRUE(automation->type(fieldAt(n + 3, 1), "Wu"));
    auto* contactHeader = groupHeader(n + 2);
    ASSERT_NE(contactHeader, nullptr);
    ASSERT_TRUE(automation->tap(contactHeader->deleteButton.get()));
    ASSERT_EQ(contactGroups(), 1u);
    EXPECT_EQ(formValue(n + 2, 0), "Lin");
    EXPECT_EQ(formValue(n + 2, 1), "Wu");
    ASSERT_TRUE(tapText("DONE"));
    auto all = data->getAllCustomers(true);
    const auto& stored = *all.begin()->second;
    ASSERT_EQ(stored.address.size(), 1u);
    EXPECT_EQ(stored.address[0]->customerAddress, "9 Kept Road");
    ASSERT_EQ(stored.contact.size(), 1u);
    EXPECT_EQ(stored.contact[0]->last_name, "Wu");
}

// The client defines no street field, so the primary address has no street row:
// the address typed into the first further address is the customer's default, and
// it is the address the quotes read.
TEST_F(CustomerForm, TheAddressTypedForANewCustomerReachesItsQuotes) {
    startNewCustomerWithGroups(1, 0);
    const auto& company = editor().customerInfoGroupData().customerCompanyData;
    ASSERT_EQ(company.size(), 3u);
    EXPECT_EQ(company[1]->rowWithKey("STREETADDRESS"), nullptr);
    EXPECT_FALSE(company[1]->isDefault);
    EXPECT_TRUE(company[2]->isDefault) << "the first further address stands for the customer's address";
    ASSERT_TRUE(automation->type(fieldAt(1, 0), "Address Tea Shop"));
    ASSERT_TRUE(automation->type(fieldAt(3, 0), "西湖区龙井路 88 号"));
    ASSERT_TRUE(automation->type(fieldAt(3, 1), "杭州"));
    ASSERT_TRUE(tapText("DONE"));
    const int id = data->getAllCustomers(true).begin()->first;
    ASSERT_LT(id, 0);
    auto address = CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(id);
    EXPECT_EQ(address["Address"], "西湖区龙井路 88 号");
    EXPECT_EQ(address["City"], "杭州");
    // The editor shows the stored customer with that address as its default.
    ASSERT_TRUE(editor().personInfo());
    EXPECT_TRUE(editor().customerInfoGroupData().customerCompanyData.at(2)->isDefault);
}

// Two customers with a contact of the same name: the one chosen in the search is
// the one shown.
TEST_F(CustomerForm, AContactChosenFromTheSearchShowsItsOwnCustomer) {
    // A second customer with a contact named as one of a demo customer's.
    const auto cache = CustomerDataModel::sharedInstance();
    std::shared_ptr<PersonInfo> owner;
    for (const auto& p : cache->allSearchPersonList()) {
        if (!p->contact.empty()) owner = p;
    }
    ASSERT_NE(owner, nullptr);
    const auto& same = *owner->contact.front();
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->customer_id = -1;
    customer->customer_name = "同名联系人茶社";
    customer->customer_publish = 1;
    ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{customer}));
    auto contact = std::make_shared<vantorel_customer_contact_entity>();
    contact->contactID = -1;
    contact->customerID = -1;
    contact->first_name = same.first_name;
    contact->last_name = same.last_name;
    ASSERT_TRUE(data->saveToDatabaseCustomerContact(CustomerContactList{contact}));
    cache->reloadCustomerData();
    tab->customerList()->setAllCustomerdic(cache->customerInfoDic());
    chooseSegment(1);

    const std::string joined = same.last_name.value_or("") + same.first_name.value_or("");
    auto found = cache->customerSearchByContact(joined);
    int twins = 0;
    for (const auto& mode : found) {
        if (mode->fristName != same.first_name || mode->lastName != same.last_name) continue;
        ++twins;
        SCOPED_TRACE(mode->personInfo->name);
        tab->didSelectCellByConatct(mode);
        automation->runPending();
        ASSERT_TRUE(editor().personInfo());
        EXPECT_EQ(editor().personInfo()->pid, mode->personInfo->pid);
        EXPECT_EQ(tab->curPersonInfo()->pid, mode->personInfo->pid);
    }
    EXPECT_EQ(twins, 2);
}

// Swiping the chosen local customer's row: its name is never drawn on the highlight.
TEST_F(CustomerForm, ASwipedRowShowsItsNameOffTheHighlight) {
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->customer_id = -1;
    customer->customer_name = "Swipe Shop";
    customer->customer_publish = 1;
    ASSERT_TRUE(data->saveToDatabaseCustomer(CustomerList{customer}));
    auto cache = CustomerDataModel::sharedInstance();
    cache->reloadCustomerData();
    tab->customerList()->setAllCustomerdic(cache->customerInfoDic());
    auto* row = dynamic_cast<CustomerListCell*>(listRowOf(-1));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(automation->tap(row));
    row = dynamic_cast<CustomerListCell*>(listRowOf(-1));
    ASSERT_TRUE(row->isSelected());
    ASSERT_TRUE(automation->swipe(row, ui::SwipeGestureRecognizer::Left));
    automation->advance(0.5);
    ASSERT_NE(listTable().deleteConfirmationButton(), nullptr);
    row = dynamic_cast<CustomerListCell*>(listRowOf(-1));
    const auto shot = gfx::Image::imageWithContentsOfFile(screenshot(home, "customer-row-swiped.png"));
    const gfx::Rect name = row->lbcustomer_name->convertRectToView(row->lbcustomer_name->bounds(), nullptr);
    int highlight = 0, nameColour = 0;
    for (int y = int(name.minY()); y < int(name.maxY()); ++y) {
        for (int x = int(name.minX()); x < int(name.maxX()); ++x) {
            const auto p = shot.pixelAt(x, y);
            if (p.blue > 0.8 && p.red < 0.15 && p.green > 0.3 && p.green < 0.6) ++highlight;
            const auto c = CustomerTable::nameColor();
            if (std::abs(p.red - c.red) + std::abs(p.green - c.green) + std::abs(p.blue - c.blue) < 0.1) ++nameColour;
        }
    }
    EXPECT_LT(highlight, 50) << "no highlight behind the name";
    EXPECT_GT(nameColour, 20) << "the name drawn in its colour";
}

// The same form in a real window on an X display, typed into by xdotool as the
// X server delivers keys: a click into the name, then every field's text and Tab.
TEST_F(CustomerForm, EveryFieldTypedInARealWindowKeepsItsText) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no X display and no Xvfb";
    if (!testsupport::hasProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    if (!testsupport::inFreshProcess()) return testsupport::runThisTestInFreshProcess();
    startNewCustomerWithGroups(2, 2);
    std::vector<ui::IndexPath> rows;
    for (int s = 1; s < form().numberOfSections(); ++s) {
        for (int r = 0; r < form().numberOfRowsInSection(s); ++r) {
            if (keyOf(s, r) != "ACTIVE") rows.push_back({s, r});
        }
    }
    ASSERT_EQ(rows.size(), 30u);
    std::vector<std::string> texts;
    for (const auto& p : rows) texts.push_back("f" + std::to_string(p.section) + "x" + std::to_string(p.row));
    ui::TextField* name = fieldAt(1, 0);
    ASSERT_NE(name, nullptr);
    const gfx::Point click = name->convertPointToView(name->bounds().center(), nullptr);

    host::SdlHost sdl(*window, "Vantorel customer form");
    ASSERT_TRUE(sdl.open());
    std::atomic<bool> stopped{false}, nameEditing{false};
    std::atomic<int> frames{0};
    std::thread driver([&] {
        for (int i = 0; i < 500 && frames < 3; ++i) usleep(10000);
        // A click on a window the X server has not mapped yet is lost: tried again.
        for (int attempt = 0; attempt < 5 && !nameEditing; ++attempt) {
            testsupport::runProgram({"xdotool", "search", "--sync", "--name", "Vantorel customer form", "windowfocus", "%1", "mousemove",
                 "--window", "%1", std::to_string(int(click.x)), std::to_string(int(click.y)), "click", "1"});
            for (int i = 0; i < 100 && !nameEditing; ++i) usleep(20000);
        }
        usleep(200000);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            testsupport::runProgram({"xdotool", "type", "--delay", "30", texts[i]});
            if (i + 1 < texts.size()) testsupport::runProgram({"xdotool", "key", "--delay", "30", "Tab"});
            usleep(150000);
        }
        usleep(300000);
        stopped = true;
    });
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stopped && std::chrono::steady_clock::now() < end && sdl.runFrame()) {
        nameEditing = nameEditing || name->isFirstResponder();
        ++frames;
        SDL_Delay(5);
    }
    driver.join();
    sdl.runFor(0.3);
    const std::string path = home + "/customer-form-real-window.png";
    ASSERT_TRUE(sdl.readScreen().writePNG(path));
    customertest::keepScreenshot(path);
    ASSERT_TRUE(nameEditing) << "the click put the caret into the name";
    // The last field still has the caret and is in sight; every field holds its own text.
    EXPECT_TRUE(editingRow(rows.back().section, rows.back().row));
    EXPECT_TRUE(rowInSight(rows.back().section, rows.back().row));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(formValue(rows[i].section, rows[i].row), texts[i]) << rows[i].section << "/" << rows[i].row;
    }
    const auto shot = gfx::Image::imageWithContentsOfFile(path);
    ASSERT_EQ(shot.pixelWidth(), 1024);
}

} // namespace
