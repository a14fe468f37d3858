/*
 * Checks how the customer cache answers searches, picks a customer's default address and decides
 * which customers to list. Most tests hand it a ready-made customer map through setCustomerInfoDic
 * and so test the matching rules without a database. The fixture at the end stores customers and
 * orders first and lets the shared cache load them, which brings in hidden customers and the
 * show-all setting. Results come back as people or contacts, and small helpers reduce them to ids
 * or names for comparison.
 */
#include "Classes/Common/ConfigManager.h"
#include "Classes/Login/CustomerDataModel.h"

#include "tests/orders_tables/OrdersTablesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Text = std::optional<std::string>;

std::shared_ptr<customer_attribute_cell_Entity> cell(const char* name, const char* value) {
    auto c = std::make_shared<customer_attribute_cell_Entity>();
    c->fieldName = std::string(name);
    c->attributeValue = std::string(value);
    return c;
}

// An absent street or city stays absent instead of turning into an empty text. The address is not
// the default unless asked for.
std::shared_ptr<vantorel_customer_address_Entity> address(Text street, Text city, bool isDefault = false) {
    auto a = std::make_shared<vantorel_customer_address_Entity>();
    a->customerAddress = std::move(street);
    a->customerCity = std::move(city);
    a->isDefault = isDefault;
    return a;
}

// Each name part may be absent, which matters to the contact search: it joins names only when both
// parts are there.
std::shared_ptr<vantorel_customer_contact_entity> contact(Text first, Text last, Text phone = std::nullopt) {
    auto c = std::make_shared<vantorel_customer_contact_entity>();
    c->first_name = std::move(first);
    c->last_name = std::move(last);
    c->work_phone = std::move(phone);
    return c;
}

// Four customers held only in memory: the searches never read the database.
CustomerListStructure fourCustomers() {
    CustomerListStructure customers;
    // Hands back the entry itself so that the caller can go on filling it. The map shares the same
    // entry, so later additions reach it too.
    auto add = [&](int id, const char* name) -> CustomerListEntry& {
        auto entry = std::make_shared<CustomerListEntry>();
        entry->customer_name = name;
        entry->customer_publish = 1;
        customers[id] = entry;
        return *entry;
    };
    // The two contacts differ on purpose: one has both names and a phone, the other a last name
    // only.
    auto& acme = add(1, "ACME Trading");
    acme.contact = {contact("Li", "Wei", "555 0101"), contact(std::nullopt, "Zhang")};
    acme.attribute = {cell("Region", "North Shore")};
    auto& bare = add(2, "Bare Goods"); // no contacts
    // The second city begins with a capital non-ASCII letter, to be searched for in small letters.
    bare.address = {address("1 Main St", "Lyon"), address("2 Side St", "\u00C5rhus")};
    auto& twoStreets = add(3, "Twin Halls");
    // Both streets contain "Harbour", so one search word matches this customer twice.
    twoStreets.address = {address("Harbour Road", "Oslo"), address("Harbour Lane", "Oslo")};
    twoStreets.contact = {contact("Ann", "Berg")};
    // Customers kept only on this device have negative ids; they are searched like the others.
    auto& plain = add(-1, "Local Shop");
    plain.contact = {contact("Tom", "Lee")};
    return customers;
}

// Collected in a set, so the comparison does not depend on the order of the people found.
std::set<int> ids(const std::vector<std::shared_ptr<PersonInfo>>& people) {
    std::set<int> out;
    for (const auto& p : people) out.insert(p->pid);
    return out;
}

// Writes each contact as first/last with an empty part for a missing name, so the one without a
// first name becomes "/Zhang". Sorting makes the expected lists independent of the search order.
std::vector<std::string> names(const std::vector<std::shared_ptr<ContactMode>>& contacts) {
    std::vector<std::string> out;
    for (const auto& c : contacts) out.push_back(c->fristName.value_or("") + "/" + c->lastName.value_or(""));
    std::sort(out.begin(), out.end());
    return out;
}

// A customer is found when the text occurs, regardless of case, inside one of its names, attribute
// values, addresses or contact details. No text and empty text find nobody, while a single blank
// is a real search text. Blanks are not trimmed either: "Trading " misses "ACME Trading", which
// ends without one.
TEST(CustomerSearch, FindsCustomersByNameAttributesAddressesAndContacts) {
    CustomerDataModel cache;
    cache.setCustomerInfoDic(fourCustomers());
    const struct {
        Text text;
        std::set<int> found;
    } cases[] = {
        {std::nullopt, {}},   {"", {}}, {"acme", {1}}, // case does not matter
        {"north shore", {1}},                          // a shown attribute value
        {"lyon", {2}},                                 // an address
        {"\u00E5RHUS", {2}},                           // non-ASCII letters fold too
        {"harbour", {3}},                              // two matching addresses, listed once
        {"555 01", {1}},                               // a contact's phone, blank included
        {"WeiLi", {}},                                 // joined names count only in the contact search
        {"Trading ", {}},                              // the blank must match too
        {" ", {-1, 1, 2, 3}},                          // blanks in names, addresses and phones
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(cache.customerSearch(c.text)), c.found) << c.text.value_or("<none>");
    }
}

// A match on the customer itself, by name or address, lists all its contacts; a match on one
// contact lists just that contact, so "Zhang" does not bring in Li Wei of the same customer. Names
// are joined both ways: "liwei" is first plus last, "Wei Li" is last, blank, first.
TEST(CustomerSearch, ContactSearchJoinsNamesAndListsEveryContactOfAMatchingCustomer) {
    CustomerDataModel cache;
    cache.setCustomerInfoDic(fourCustomers());
    const struct {
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"acme", {"/Zhang", "Li/Wei"}}, // the customer's name: all its contacts
        {"Wei Li", {"Li/Wei"}},         // last name, blank, first name
        {"liwei", {"Li/Wei"}},
        {"Zhang", {"/Zhang"}},  // a last name alone is found by itself
        {"ZhangLi", {}},        // never joined without a first name
        {"lyon", {}},           // a customer without contacts is never listed
        {"Oslo", {"Ann/Berg"}}, // an address of the customer
        {"  ", {}},             // blanks only: no joined name matches
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(cache.customerSearchByContact(std::string(c.text))), c.found) << c.text;
    }
}

// Customer 1 has a marked default address and customer 2 has none but does have an "Address"
// attribute, so the two take different ways to their result.
TEST(CustomerDefaultAddress, ComesFromTheDefaultAddressElseFromTheAttributesOfThoseNames) {
    CustomerDataModel cache;
    CustomerListStructure customers;
    auto withDefault = std::make_shared<CustomerListEntry>();
    withDefault->address = {address("Side St", "Rome"), address("Main St", "Turin", true)};
    // The attributes compete with the address and with each other: the city here loses to the
    // default address's Turin, the later phone 456 wins over 123, and the fax is left out of the
    // result.
    withDefault->attribute = {cell("City", "Milan"), cell("Phone", "123"), cell("Fax", "9"), cell("Phone", "456")};
    auto withoutDefault = std::make_shared<CustomerListEntry>();
    withoutDefault->address = {address("Side St", "Rome")};
    withoutDefault->attribute = {cell("Address", "Via Roma 1"), cell("City", "Milan"), cell("Active", "yes")};
    customers[1] = withDefault;
    customers[2] = withoutDefault;
    cache.setCustomerInfoDic(customers);

    using Fields = std::map<std::string, std::string>;
    // Taken from an address record, the result holds all four address keys, with empty texts for
    // the missing state and zip code.
    EXPECT_EQ(cache.getDefaultAddressByCustomer(1), (Fields{{"Address", "Main St"},
                                                            {"City", "Turin"},
                                                            {"State/Province/Region", ""},
                                                            {"Zip Code", ""},
                                                            {"Phone", "456"}}));
    // Taken from the attributes, it holds just the names that are there. Rome, from the unmarked
    // address, is not used.
    EXPECT_EQ(cache.getDefaultAddressByCustomer(2),
              (Fields{{"Address", "Via Roma 1"}, {"City", "Milan"}, {"Active", "yes"}}));
    // An unknown customer id gives an empty result, not an error.
    EXPECT_TRUE(cache.getDefaultAddressByCustomer(99).empty());

    // No mark (the server sends none) and no street field: the first address, as the
    // editor shows it as the default; a state field alone does not stand for the address.
    CustomerListStructure unmarked;
    for (int id : {3, 4}) {
        unmarked[id] = std::make_shared<CustomerListEntry>();
        unmarked[id]->address = {address("1 Main St", "Springfield"), address("2 Side St", "Shelbyville")};
    }
    // Customer 3 has no address attribute at all and customer 4 only a state; both have to fall
    // back to the first of their two addresses.
    unmarked[3]->attribute = {cell("Active", "1")};
    unmarked[4]->attribute = {cell("State/Province/Region", "浙江")};
    CustomerDataModel fallback;
    fallback.setCustomerInfoDic(unmarked);
    EXPECT_EQ(fallback.getDefaultAddressByCustomer(3), (Fields{{"Address", "1 Main St"},
                                                               {"City", "Springfield"},
                                                               {"State/Province/Region", ""},
                                                               {"Zip Code", ""},
                                                               {"Active", "1"}}));
    // Reading with at() makes a missing key fail the test, where the index operator would quietly
    // add an empty one.
    EXPECT_EQ(fallback.getDefaultAddressByCustomer(4).at("Address"), "1 Main St");

    // The call takes the customer's id and then the hidden mark, here 1 for hidden.
    cache.updateCustomerInfoDic(2, 1);
    EXPECT_TRUE(cache.customerInfoDic().at(2)->hidden);
    // The index is a position in the list, not an id: customer 2 comes second.
    EXPECT_FALSE(cache.allSearchPersonList().at(1)->hidden); // the people shown keep their own mark
}

// Works on the shared cache and a real database instead of a cache filled by hand.
class CustomerCacheTest : public OrdersTablesTest {
protected:
    void TearDown() override {
        // Both shared objects would otherwise survive into the next test with this one's customers
        // and settings. They are freed before the base fixture is taken down.
        CustomerDataModel::freeInstance();
        ConfigManager::freeInstance();
        OrdersTablesTest::TearDown();
    }
    static std::shared_ptr<vantorel_customer_Entity> customer(int id, const std::string& name) {
        auto c = std::make_shared<vantorel_customer_Entity>();
        c->customer_id = id;
        c->customer_name = name;
        c->customer_publish = 1;
        return c;
    }
};

// Covers one server customer and three local ones: -1 used in an order, -2 unused, and -3 used in
// an order but hidden. They show that being hidden and being used in an order are judged
// separately.
TEST_F(CustomerCacheTest, LoadsTheClientsCustomersAndLeavesHiddenOnesOutUnlessAllAreShown) {
    ASSERT_TRUE(
        manager->saveToDatabaseCustomer(CustomerList{customer(5, "Server"), customer(-1, "Local in an order"),
                                                     customer(-2, "Local unused"), customer(-3, "Local hidden")}));
    // The hidden mark is set by a separate update, which needs the customer to be stored already.
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(-3, 1));
    // Orders for -1 and -3 make these two local customers count as in use; -2 gets none.
    auto order = std::make_shared<QuoteOrderEntity>();
    order->customer->customer_id = -1;
    ASSERT_GT(manager->saveQuoteOrder(order), 0);
    auto order2 = std::make_shared<QuoteOrderEntity>();
    order2->customer->customer_id = -3;
    ASSERT_GT(manager->saveQuoteOrder(order2), 0);

    // Set before the cache is first asked for, because the cache reads the customers and applies
    // this setting when it loads.
    ConfigManager::sharedInstance()->setIsShowAllCustomer(false);
    auto cache = CustomerDataModel::sharedInstance();
    EXPECT_EQ(ids(cache->allSearchPersonList()), (std::set<int>{-2, -1, 5}));
    // A hidden customer is left out of the search as well as the list, although its name contains
    // the text.
    EXPECT_TRUE(cache->customerSearch(std::string("hidden")).empty());
    // Lists local customers that an order refers to: -2 has no order, -3 is hidden for now, and 5
    // is not local.
    EXPECT_EQ(cache->allLocalCustomers(), std::vector<int>{-1});

    ConfigManager::sharedInstance()->setIsShowAllCustomer(true);
    // The cache does not follow the setting by itself; it has to load again before -3 appears.
    cache->reloadCustomerData();
    EXPECT_EQ(ids(cache->allSearchPersonList()), (std::set<int>{-3, -2, -1, 5}));
    // With all shown, the hidden -3 is back because it has an order, while -2 is still missing for
    // want of one.
    EXPECT_EQ(cache->allLocalCustomers(), (std::vector<int>{-3, -1}));
}

} // namespace

namespace {

// Guards against a search that joins a customer's fields into one text: "ab" next to "cd" must not
// be found by "bc".
TEST(CustomerSearch, MatchesWithinOneFieldOnlyAndKeepsTheCustomersOrder) {
    CustomerListStructure customers;
    auto add = [&](int id, const char* name, std::vector<std::pair<const char*, const char*>> values) {
        auto entry = std::make_shared<CustomerListEntry>();
        entry->customer_name = name;
        for (auto [field, value] : values) entry->attribute.push_back(cell(field, value));
        customers[id] = entry;
    };
    // Added in the order 3, 1, 2, so that results in the order 2, 3 show the cache's order and not
    // that of adding.
    add(3, "ab", {{"Phone", "cd"}});
    add(1, "\u00C5SA Shop", {});
    add(2, "Other", {{"Region", "ab"}});
    CustomerDataModel cache;
    cache.setCustomerInfoDic(customers);
    // The last case gives its length of 3 explicitly; without it the text would end at the zero
    // byte and become a plain "b".
    const struct {
        std::string text;
        std::vector<int> ids;
    } cases[] = {
        {"bc", {}},                   // "ab" then "cd": no match across two fields
        {"ab", {2, 3}},               // in the cache's order
        {"\u00E5sa", {1}},            // non-ASCII letters fold too
        {std::string("b\0c", 3), {}}, // a zero byte in the text takes the field-by-field way
    };
    for (const auto& c : cases) {
        // Kept as a list, not a set, because the order of the results is part of what is checked.
        std::vector<int> found;
        for (const auto& p : cache.customerSearch(c.text)) found.push_back(p->pid);
        EXPECT_EQ(found, c.ids) << c.text;
    }
}

} // namespace
