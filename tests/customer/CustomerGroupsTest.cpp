// The grouping of the customer list, the editor's groups and the writing of a
// customer from them, as tables of cases.
#include "Classes/Customer/CustomerInfoGroupData.h"
#include "Classes/Customer/CustomerInfoList.h"
#include "Classes/Customer/CustomerWriter.h"
#include "Classes/Common/Language.h"

#include "tests/orders_tables/OrdersTablesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// A value of std::nullopt makes a field with no value at all, which is how fields() builds bare
// field definitions; an empty string is a value that happens to be blank.
std::shared_ptr<customer_attribute_cell_Entity> cell(const std::string& name, Text value) {
    auto c = std::make_shared<customer_attribute_cell_Entity>();
    c->fieldName = name;
    c->attributeValue = std::move(value);
    return c;
}

std::shared_ptr<vantorel_customer_contact_entity> contact(Text first, Text last, bool isDefault = false, int id = 0) {
    auto c = std::make_shared<vantorel_customer_contact_entity>();
    c->first_name = std::move(first);
    c->last_name = std::move(last);
    c->isDeful = isDefault;
    c->contactID = id;
    return c;
}

std::shared_ptr<vantorel_customer_address_Entity> address(const std::string& street, bool isDefault, int id) {
    auto a = std::make_shared<vantorel_customer_address_Entity>();
    a->customerAddress = street;
    a->isDefault = isDefault;
    a->indexId = id;
    return a;
}

// An empty state leaves the attribute list empty, so such a customer has no state field at all
// rather than a blank one.
std::shared_ptr<PersonInfo> person(int id, const std::string& name, const std::string& state = {}) {
    auto p = std::make_shared<PersonInfo>();
    p->pid = id;
    p->name = name;
    if (!state.empty()) p->attribute = {cell("State/Province/Region", state)};
    return p;
}

// "KEY: row, row | KEY: row" in display order; rows by name, or last name in contact grouping.
std::string layout(const std::vector<std::shared_ptr<CustomerInfoList>>& groups, CustomerGrouping mode) {
    // Each row is written with a leading space, so an empty name still leaves a trace: the rows
    // "d" and "" under # come out as "#: d " with a trailing space.
    std::string out;
    for (const auto& g : groups) {
        if (!out.empty()) out += " | ";
        out += g->prefex + ":";
        for (const auto& row : g->arrayPersons) {
            // A contact row without a last name would print "?". No expected text contains one, so
            // a customer without contacts must carry its own name as last name, as "Lonely" does.
            out += " " + (mode == CustomerGrouping::ByContact ? row->lastName.value_or("?") : row->personInfo->name);
        }
    }
    return out;
}

// Within a group the expected rows keep the order in which the customers were passed in; only the
// groups themselves are sorted.
TEST(CustomerGrouping, GroupsByNameContactAndStateWithPinyinAndHashLast) {
    // Returns the same pointer it was given, so a customer with contacts can be written inline in
    // the table below.
    auto withContacts = [](std::shared_ptr<PersonInfo> p, CustomerContactList contacts) {
        p->contact = std::move(contacts);
        return p;
    };
    const struct {
        const char* title;
        CustomerGrouping mode;
        std::vector<std::shared_ptr<PersonInfo>> persons;
        const char* expected;
    } cases[] = {
        {"latin names by capital initial",
         CustomerGrouping::ByName,
         {person(1, "Alice"), person(2, "Bob"), person(3, "alan")},
         "A: Alice alan | B: Bob"},
        {"chinese names by pinyin initial among latin ones",
         CustomerGrouping::ByName,
         {person(1, "\u5F20\u4E09"), person(2, "Zoe"), person(3, "\u674E\u56DB"), person(4, "\u884C\u5BB6")},
         "H: \u884C\u5BB6 | L: \u674E\u56DB | Z: \u5F20\u4E09 Zoe"},
        {"digits, full-width digits, circled numbers and blanks go to # last",
         CustomerGrouping::ByName,
         {person(1, "7 Eleven"), person(2, "\uFF11\u53F7\u5E97"), person(3, "\u2460 Shop"), person(4, "   "),
          person(5, "Zed"), person(6, "")},
         "Z: Zed | #: 7 Eleven \uFF11\u53F7\u5E97 \u2460 Shop    "},
        {"states by text, case kept, chinese by pinyin, empty and digits under #",
         CustomerGrouping::ByState,
         {person(1, "a", "guangdong"), person(2, "b", "Beijing"), person(3, "c", "\u6C5F\u82CF"), person(4, "d"),
          person(5, "", "9 Region"), person(6, "f", "Beijing")},
         "Beijing: b f | guangdong: a | \u6C5F\u82CF: c | #: d "},
        {"contacts by last-name initial; a customer without contacts once under #",
         CustomerGrouping::ByContact,
         {withContacts(person(1, "Shop"), {contact("Ann", "Berg"), contact("Li", "\u738B"), contact("X", "")}),
          person(2, "Lonely"), withContacts(person(3, ""), {contact("Jo", "\uFF15th")})},
         "5: \uFF15th | B: Berg | W: \u738B | #:  Lonely"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout(groupCustomers(c.persons, c.mode), c.mode), c.expected) << c.title;
    }
}

TEST(CustomerGrouping, TheKeyOrderIsTheSameWhateverOrderTheCustomersComeIn) {
    std::vector<std::shared_ptr<PersonInfo>> persons;
    const char* states[] = {"Beijing", "beijing", "\u5317\u4EAC", "\u5317", "B", "b", "", "1x", "Zhejiang", "#", "z"};
    int id = 0;
    for (const char* s : states) persons.push_back(person(++id, "n", s));
    // Only the headings are compared, since the rows inside a group may well follow the input
    // order and change with each shuffle.
    auto keys = [](const std::vector<std::shared_ptr<CustomerInfoList>>& groups) {
        std::vector<std::string> out;
        for (const auto& g : groups) out.push_back(g->prefex);
        return out;
    };
    const auto expected = keys(groupCustomers(persons, CustomerGrouping::ByState));
    EXPECT_EQ(expected.back(), "#");
    // The fixed seed makes a failing order repeatable with the same standard library. Each round
    // shuffles the result of the round before.
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
        std::shuffle(persons.begin(), persons.end(), random);
        EXPECT_EQ(keys(groupCustomers(persons, CustomerGrouping::ByState)), expected);
    }
}

// "KEY=value" rows of each group, "*" after a default group's heading.
std::vector<std::string> shape(const std::vector<CustomerGroup>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) {
        std::string line = g->groupName + (g->isDefault ? "*" : "") + ":";
        for (const auto& row : g->customerAttributes) {
            // A row without a label key is shown by its raw field name in brackets, so "[Fax]"
            // marks a field the editor has no label for and "PHONE" one it recognises.
            line += " " + (row->labelKey.empty() ? "[" + row->fieldName.value_or("") + "]" : row->labelKey) + "=" +
                    row->value();
        }
        out.push_back(line);
    }
    return out;
}

TEST(CustomerEditorGroups, SpreadsTheCustomerOverBaseInfoAddressesAndContacts) {
    const std::string base = Language::text("BASEINFO"), primary = Language::text("PRIMARYADDRESS"),
                      further = Language::text("ALTERNATEADDRESS"), first = Language::text("PRIMARYCONTACT"),
                      other = Language::text("ALTERNATECONTACT");
    // Name comes from the customer itself, yet it is expected as the first base row. The "Address"
    // field moves out to the primary address group as STREETADDRESS, a blank "Active" reads as
    // YES, and the lower-case "phone" stays an unlabelled row of its own.
    auto customer = person(-3, "Shop");
    customer->attribute = {cell("Phone", "555"), cell("Fax", "556"), cell("Address", "1 Main"), cell("Active", ""),
                           cell("phone", "x")};
    // The same object is reused for every case below, so each update must replace the groups of
    // the customer before it; leftovers would show up as extra entries.
    CustomerInfoGroupData data;
    data.updateCustomerInfoData(customer);
    EXPECT_EQ(shape(data.customerCompanyData),
              (std::vector<std::string>{base + ": NAME=Shop PHONE=555 [Fax]=556 ACTIVE=YES [phone]=x",
                                        primary + "*: STREETADDRESS=1 Main"}));
    EXPECT_TRUE(data.customerContactData.empty());

    struct Case {
        const char* title;
        CustomerAddressList addresses;
        CustomerContactList contacts;
        // One mark per group: base info, primary address, then each further address. {false,
        // false, false, true} therefore means that the second further address is the default.
        std::vector<bool> companyDefaults;
        std::vector<std::string> contactHeadings;
        bool streetField = true; // the client defines the "Address" field
    };
    // When no address is marked, the default falls to the primary one, or stays there if no
    // further address exists. Contact headings go by position and not by the mark, so a default
    // second contact still has the alternate heading.
    const Case cases[] = {
        {"second address default",
         {address("a", false, -1), address("b", true, -2)},
         {},
         {false, false, false, true},
         {}},
        {"no address default", {address("a", false, -1), address("b", false, -2)}, {}, {false, true, false, false}, {}},
        // Without a street field the primary address can hold no address: the first further one stands for it.
        {"no address default, no street field",
         {address("a", false, -1), address("b", false, -2)},
         {},
         {false, false, true, false},
         {},
         false},
        {"no further address, no street field", {}, {}, {false, true}, {}, false},
        {"no contact default: the first",
         {},
         {contact("A", "a"), contact("B", "b"), contact("C", "c")},
         {false, true},
         {first + "*", other, other}},
        {"a later contact default stays",
         {},
         {contact("A", "a"), contact("B", "b", true)},
         {false, true},
         {first, other + "*"}},
    };
    for (const auto& c : cases) {
        auto p = person(-1, "X");
        // The field is present but blank: what counts for the default is that the client has a
        // street field, not that it is filled.
        if (c.streetField) p->attribute = {cell("Address", "")};
        p->address = c.addresses;
        p->contact = c.contacts;
        data.updateCustomerInfoData(p);
        std::vector<bool> defaults;
        for (const auto& g : data.customerCompanyData) defaults.push_back(g->isDefault);
        EXPECT_EQ(defaults, c.companyDefaults) << c.title;
        std::vector<std::string> headings;
        for (const auto& g : data.customerContactData) headings.push_back(g->groupName + (g->isDefault ? "*" : ""));
        EXPECT_EQ(headings, c.contactHeadings) << c.title;
    }
}

TEST(CustomerEditorGroups, SectionsOfTheEditingTableAndTheActiveSwitch) {
    auto p = person(-1, "X");
    p->attribute = {cell("Active", "NO"), cell("City", "Lyon")};
    p->contact = {contact("A", "a")};
    CustomerInfoGroupData data;
    data.updateCustomerInfoData(p);
    // sections: 0 header, 1 base, 2 primary, 3 add address, 4 contact, 5 add contact
    const int expected[] = {0, 2, 1, 0, 8, 0, 0};
    // Base info has NAME and ACTIVE, the primary address only City. The contact shows 8 rows
    // though just two names were given, so unfilled contact fields count too. Section 6 lies past
    // the last one and must give 0.
    for (int s = 0; s < 7; ++s) EXPECT_EQ(data.numberOfRowsInSection(s), expected[s]) << s;
    // The stored value is "NO", so reading YES afterwards proves that the switch wrote to the row.
    data.switchActivi(true);
    EXPECT_EQ(data.customerCompanyData[0]->rowWithKey("ACTIVE")->value(), "YES");

    data.updateCustomerInfoData(person(-1, "Y"));
    data.switchActivi(true); // no Active row: nothing changes
    EXPECT_EQ(shape(data.customerCompanyData).front(), Language::text("BASEINFO") + ": NAME=Y");
    // A null customer is accepted and empties the groups, so even the base section has no rows
    // left.
    data.updateCustomerInfoData(nullptr);
    EXPECT_EQ(data.numberOfRowsInSection(1), 0);
}

// Builds the editor's groups in memory, writes them with storeCustomerFromGroups and reads the
// result back through the manager that comes from the base fixture.
class CustomerWriterTest : public OrdersTablesTest {
protected:
    // Ids follow the list order: Phone 1, Active 2, Address 3, Fax 4. The tests below expect these
    // numbers. Each call makes new cells, so the groups and the list handed to the writer share
    // none.
    CustomerAttributeCellList fields() {
        CustomerAttributeCellList out;
        int id = 0;
        for (const char* name : {"Phone", "Active", "Address", "Fax"}) {
            auto f = cell(name, std::nullopt);
            f->field_id = ++id;
            out.push_back(f);
        }
        return out;
    }
    // A new customer as the editor hands it over: base info, primary address,
    // an empty and a filled further address, two contacts.
    CustomerInfoGroupData newCustomer(const std::string& name) {
        auto p = std::make_shared<PersonInfo>();
        p->attribute = fields();
        CustomerInfoGroupData data;
        data.updateCustomerInfoData(p);
        // Relies on NAME being the first row of the first group. The person itself has no name, so
        // the stored one can only come from the group.
        data.customerCompanyData[0]->customerAttributes[0]->attributeValue = name;
        // The number passed is the position the group takes in the list: base info is 0 and the
        // primary address 1, so the further ones are 2 and 3.
        data.customerCompanyData.push_back(CustomerInfoGroupData::newAddressGroup(2));
        auto filled = CustomerInfoGroupData::newAddressGroup(3);
        filled->rowWithKey("CITY")->attributeValue = "Lyon";
        filled->isDefault = true;
        // With no further address the update marked the primary one as default. The mark is
        // cleared by hand here so that only the filled group carries it.
        data.customerCompanyData[1]->isDefault = false;
        data.customerCompanyData.push_back(filled);
        for (const char* last : {"Berg", "Lee"}) {
            auto c = CustomerInfoGroupData::newContactGroup(int(data.customerContactData.size()));
            c->rowWithKey("FIRSTNAME")->attributeValue = "A";
            c->rowWithKey("LASTNAME")->attributeValue = last;
            data.customerContactData.push_back(c);
        }
        // Has to follow the loop, because before it there is no first contact to mark.
        data.setFirstContactToPromary();
        return data;
    }
};

TEST_F(CustomerWriterTest, ANewCustomerTakesTheNextLocalIdsAndTheDefaultMarksOfItsGroups) {
    // Passing 0 asks for a new customer. Local ids are negative and count downwards, so the first
    // is -1 and the next -2.
    const int id = storeCustomerFromGroups(0, newCustomer("New Shop"), fields());
    ASSERT_EQ(id, -1);
    auto all = manager->getAllCustomers(true);
    ASSERT_EQ(all.count(-1), 1u);
    const auto& entry = *all.at(-1);
    EXPECT_EQ(entry.customer_name, "New Shop");
    ASSERT_EQ(entry.address.size(), 1u); // the empty group wrote nothing but used up -1
    EXPECT_EQ(entry.address[0]->indexId, -2);
    EXPECT_TRUE(entry.address[0]->isDefault);
    ASSERT_EQ(entry.contact.size(), 2u);
    // Sorted before comparing, so the test does not depend on the order in which rows are read.
    // Berg, the first contact, is -1 and the default; Lee is -2.
    std::vector<std::pair<int, bool>> contacts;
    for (const auto& c : entry.contact) contacts.push_back({c->contactID, c->isDeful});
    std::sort(contacts.begin(), contacts.end());
    EXPECT_EQ(contacts, (std::vector<std::pair<int, bool>>{{-2, false}, {-1, true}}));
    std::vector<std::pair<int, int>> values; // attribute id, field id
    // Nothing was typed into Phone, Fax or the street, yet each gets a row. Ids are handed out
    // group by group, which is why Address has -5 although its field id 3 comes before the 4 of
    // Fax.
    for (const auto& v : manager->getCustomerAttributes(-1))
        values.push_back({v->attribute_id, v->attribute_fields_id});
    std::sort(values.begin(), values.end());
    // NAME used -1; Phone -2, Active -3, Fax -4 (base info), Address -5 (primary address)
    EXPECT_EQ(values, (std::vector<std::pair<int, int>>{{-5, 3}, {-4, 4}, {-3, 2}, {-2, 1}}));

    EXPECT_EQ(storeCustomerFromGroups(0, newCustomer("Second"), fields()), -2);
}

TEST_F(CustomerWriterTest, AnEditedLocalCustomerKeepsItsIdItsOrdersAndItsHiddenMark) {
    ASSERT_EQ(storeCustomerFromGroups(0, newCustomer("One"), fields()), -1);
    ASSERT_EQ(storeCustomerFromGroups(0, newCustomer("Two"), fields()), -2);
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(-1, 1));
    auto order = std::make_shared<QuoteOrderEntity>();
    // The order refers to the customer by id alone, so a rewrite that gave the customer another id
    // would cut it off from its order.
    order->customer->customer_id = -1;
    ASSERT_GT(manager->saveQuoteOrder(order), 0);

    // A full set of groups with one contact less. The write must replace the stored contacts:
    // adding to them would give three instead of one.
    auto edited = newCustomer("One, renamed");
    edited.customerContactData.pop_back();
    ASSERT_EQ(storeCustomerFromGroups(-1, edited, fields()), -1);
    // Called with true, this also returns the customer hidden above.
    auto all = manager->getAllCustomers(true);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(-1)->customer_name, "One, renamed");
    EXPECT_TRUE(all.at(-1)->hidden);
    EXPECT_EQ(all.at(-1)->contact.size(), 1u);
    EXPECT_EQ(all.at(-2)->contact.size(), 2u); // the other customer's rows are untouched
    EXPECT_TRUE(manager->isInUnsubmitOrder(-1));
}

TEST_F(CustomerWriterTest, AFailedWriteLeavesTheStoredCustomerAsItWas) {
    ASSERT_EQ(storeCustomerFromGroups(0, newCustomer("Kept"), fields()), -1);
    // A contact table that refuses every row makes the last step fail.
    refuse("vantorel_customer_contact", "INSERT", "1");
    // The result 0 means that nothing was stored; it cannot be mistaken for a local id, since
    // those are negative.
    EXPECT_EQ(storeCustomerFromGroups(-1, newCustomer("Lost"), fields()), 0);
    auto all = manager->getAllCustomers(true);
    ASSERT_EQ(all.count(-1), 1u);
    // The new name and addresses were valid and only the contacts were refused, so finding "Kept"
    // with its two contacts and one address shows that the whole write is undone, including any
    // removal of old rows.
    EXPECT_EQ(all.at(-1)->customer_name, "Kept");
    EXPECT_EQ(all.at(-1)->contact.size(), 2u);
    EXPECT_EQ(all.at(-1)->address.size(), 1u);
}

} // namespace
