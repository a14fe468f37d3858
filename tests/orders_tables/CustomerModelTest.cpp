/*
 * Exercises the customer part of DataAccessManager on real tables: storing, listing and looking up
 * customers with their addresses, attribute values and contacts, and moving customers made on the
 * device to the ids a server gives them. Small builders make the records, the manager stores them,
 * and results are read back through the customer model or by SQL. Records made on the device have
 * negative ids, which the id counters and the re-keying rest on. Storing a customer deletes its
 * dependent rows, so the tests store customers first and everything that refers to them
 * afterwards.
 */
#include "tests/orders_tables/OrdersTablesFixture.h"

namespace {

// A customer with a negative id gets an empty info id, others "C" and the id. Just publish 1
// counts as published in these tests; 0 and -1 both keep a customer out of the list.
std::shared_ptr<vantorel_customer_Entity> customer(int id, const std::string& name, int publish = 1, int ordering = 0) {
    auto c = std::make_shared<vantorel_customer_Entity>();
    c->customer_id = id;
    c->customer_info_id = id < 0 ? std::string() : "C" + std::to_string(id);
    c->customer_name = name;
    c->customer_publish = publish;
    c->customer_ordering = ordering;
    c->discount = 2.5f;
    return c;
}

// The first id is the address's own and the second its customer's; the signs of the two are
// independent, so a test has to pass matching ones itself.
std::shared_ptr<vantorel_customer_address_Entity> address(int id, int customerId, const std::string& street) {
    auto a = std::make_shared<vantorel_customer_address_Entity>();
    a->indexId = id;
    a->customerId = customerId;
    a->customerAddress = street;
    a->customerCity = std::string("Lyon");
    return a;
}

std::shared_ptr<vantorel_customer_contact_entity> contact(int id, int customerId, const std::string& first) {
    auto c = std::make_shared<vantorel_customer_contact_entity>();
    c->contactID = id;
    c->customerID = customerId;
    c->first_name = first;
    c->email = first + "@example.com";
    return c;
}

// The third argument is the id of a field definition. A value whose field is not displayed or not
// published is stored like the others, but the customer list leaves it out.
std::shared_ptr<vantorel_customer_attribute_Entity> value(int id, int customerId, int field, const std::string& text) {
    auto a = std::make_shared<vantorel_customer_attribute_Entity>();
    a->attribute_id = id;
    a->customer_id = customerId;
    a->attribute_fields_id = field;
    a->attribute_value = text;
    return a;
}

// The two switches act differently: display 0 keeps the field's values out of the customer list
// but leaves the field in getAllAttributes(), while published 0 removes it from both.
std::shared_ptr<vantorel_fields_customer_attribute_Entity> field(int id, const std::string& name, int display = 1,
                                                                 int published = 1) {
    auto f = std::make_shared<vantorel_fields_customer_attribute_Entity>();
    f->field_id = id;
    f->field_name = name;
    f->display = display;
    f->published = published;
    return f;
}

class CustomerModelTest : public OrdersTablesTest {
protected:
    // Needs a manager that has models; the test of a manager without them does not go through
    // here.
    CustomerModel& model() { return *manager->customerModel; }
};

// Each counter answers the smallest local id in use, or 0 if there is none, and the caller
// subtracts 1 to get a free one. So the first local record gets -1, and once -2 is the smallest
// the next gets -3.
TEST_F(CustomerModelTest, LocalIdsCountDownFromTheSmallestInUse) {
    EXPECT_EQ(manager->getLastLocalCustomerId(), 0);
    EXPECT_EQ(manager->getLastLocalCustomerAddressId(), 0);
    EXPECT_EQ(manager->getLastLocalCustomerAttributesId(), 0);
    EXPECT_EQ(manager->getLastLocalCustomerContactsId(), 0);
    EXPECT_EQ(manager->getLastLocalCustomerId() - 1, -1);

    // Positive ids do not take part in the counting, which is why server rows are mixed in with
    // the local ones.
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{
        customer(-1, "One"), customer(-2, "Two"), customer(30, "Server"), customer(-5, "Deleted by the server", -1)}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(
        CustomerAddressList{address(-1, -1, "a"), address(-4, -2, "b"), address(9, 30, "c")}));
    ASSERT_TRUE(
        manager->saveToDatabaseCustomerAttribute(CustomerAttributeList{value(-3, -1, 1, "x"), value(4, 30, 1, "y")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{contact(-7, -2, "Eve")}));

    // The unpublished -5 is not counted.
    EXPECT_EQ(manager->getLastLocalCustomerId(), -2);
    EXPECT_EQ(manager->getLastLocalCustomerId() - 1, -3);
    // The smallest of -1, -4 and 9. Each table counts for itself, so an address, an attribute
    // value and a contact may have the same local id.
    EXPECT_EQ(manager->getLastLocalCustomerAddressId(), -4);
    EXPECT_EQ(manager->getLastLocalCustomerAttributesId(), -3);
    EXPECT_EQ(manager->getLastLocalCustomerContactsId(), -7);
}

TEST_F(CustomerModelTest, TheListShowsPublishedCustomersWithTheirDisplayedAttributes) {
    // Stored with City (2) before Name (1), and the values below also put City first, so the Name,
    // City order checked later can come neither from the order of storing nor from the value ids.
    ASSERT_TRUE(manager->saveToDatabaseFieldsCustomerAttribute(
        CustomerFieldList{field(2, "City"), field(1, "Name"), field(3, "Secret", 0), field(4, "Draft", 1, 0)}));
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(10, "Acme", 1, 2), customer(11, "Bare", 1, 1),
                                                             customer(12, "Gone", 0), customer(13, "Hidden")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAttribute(
        CustomerAttributeList{value(1, 10, 2, "Lyon"), value(2, 10, 1, "Acme SA"), value(3, 10, 3, "not shown"),
                              value(4, 11, 4, "draft"), value(5, 13, 1, "Hidden Ltd")}));
    // The mark is set by a call of its own, after the customer is stored.
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(13, 1));

    auto all = manager->getAllCustomers(true);
    // Customers 10, 11 and 13: number 12 is unpublished, and passing true lets the hidden 13 in.
    ASSERT_EQ(all.size(), 3u);
    // Checked before all[10] is dereferenced, because [] on a map adds an empty entry for a
    // missing key instead of failing.
    ASSERT_TRUE(all.count(10));
    const auto& acme = *all[10];
    EXPECT_EQ(acme.customer_name, "Acme");
    EXPECT_EQ(acme.customer_info_id, "C10");
    EXPECT_EQ(acme.customer_ordering, 2);
    EXPECT_EQ(acme.customer_publish, 1);
    EXPECT_FLOAT_EQ(acme.discount, 2.5f);
    EXPECT_FALSE(acme.hidden);
    // Customer 10 has three values, but the one for field 3 is left out because that field is not
    // displayed.
    ASSERT_EQ(acme.attribute.size(), 2u);
    EXPECT_EQ(*acme.attribute[0]->fieldName, "Name");
    EXPECT_EQ(*acme.attribute[0]->attributeValue, "Acme SA");
    EXPECT_EQ(*acme.attribute[1]->fieldName, "City");

    // Without displayed attributes: one cell of two empty texts.
    ASSERT_EQ(all[11]->attribute.size(), 1u);
    EXPECT_EQ(*all[11]->attribute[0]->fieldName, "");
    EXPECT_EQ(*all[11]->attribute[0]->attributeValue, "");
    EXPECT_TRUE(all[13]->hidden);

    auto shown = manager->getAllCustomers(false);
    // Without hidden customers just 10 and 11 remain.
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown.count(13));

    auto fields = manager->getAllAttributes();
    // Fields 1, 2 and 3 in the order of their ids; the unpublished 4 is missing.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->field_id, 1);
    EXPECT_EQ(*fields[0]->fieldName, "Name");
    EXPECT_EQ(fields[2]->field_id, 3); // shown or not, every published field
}

TEST_F(CustomerModelTest, AddressesAndContactsOfLocalCustomersComeNewestFirst) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(-1, "Local"), customer(20, "Server")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{
        address(-1, -1, "first"), address(-2, -1, "second"), address(5, 20, "five"), address(3, 20, "three")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{
        contact(-1, -1, "Ann"), contact(-2, -1, "Ben"), contact(8, 20, "Cy"), contact(6, 20, "Di")}));

    // In the list, the rows of customer -1 come by descending id, -1 before -2.
    auto local = manager->getAllCustomers(true)[-1];
    ASSERT_EQ(local->address.size(), 2u);
    EXPECT_EQ(*local->address[0]->customerAddress, "first"); // id -1 before -2: descending
    EXPECT_EQ(local->address[1]->indexId, -2);
    ASSERT_EQ(local->contact.size(), 2u);
    EXPECT_EQ(local->contact[0]->contactID, -1);

    // Asked directly, the contacts of customer 20 come by ascending id: 6 before 8, although 8 was
    // stored first. Code that picks a contact by its index depends on this.
    auto server = model().getCustomerContact(20);
    ASSERT_EQ(server.size(), 2u);
    EXPECT_EQ(server[0]->contactID, 6);
    EXPECT_EQ(*server[0]->email, "Di@example.com");
}

TEST_F(CustomerModelTest, ACustomerStoredAgainKeepsItsHiddenMark) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(7, "Kept hidden")}));
    EXPECT_EQ(model().getCustomerByCustomerId(7)->hidden, 0);
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(7, 1));

    auto again = customer(7, "Kept hidden, renamed");
    // The record itself says "not hidden", and the stored mark still wins. A save therefore cannot
    // show a hidden customer again; updateCustomerTableHiddenWithCustomerId does that, as at the
    // end of this test.
    again->hidden = 0;
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{again}));
    auto stored = model().getCustomerByCustomerId(7);
    EXPECT_EQ(stored->hidden, 1);
    EXPECT_EQ(*stored->customer_name, "Kept hidden, renamed");
    EXPECT_FALSE(manager->getAllCustomers(false).count(7));

    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(7, 0));
    EXPECT_TRUE(manager->getAllCustomers(false).count(7));
}

TEST_F(CustomerModelTest, StoringACustomerDropsItsDependentRows) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(3, "Acme")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{address(1, 3, "a")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAttribute(CustomerAttributeList{value(1, 3, 1, "v")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{contact(1, 3, "Al")}));

    // The same id twice in one list leaves one row, with the values of the last. The save also
    // clears the address, attribute value and contact stored above, so a caller that stores a
    // customer again has to store those again after it.
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(3, "Acme"), customer(3, "Acme twice")}));
    EXPECT_EQ(count("FROM vantorel_customer"), 1);
    EXPECT_EQ(*model().getCustomerByCustomerId(3)->customer_name, "Acme twice");
    EXPECT_TRUE(model().getCustomerAddress(3).empty());
    EXPECT_TRUE(model().getCustomerAttributes(3).empty());
    EXPECT_TRUE(model().getCustomerContact(3).empty());
}

TEST_F(CustomerModelTest, MissingAndEmptyListsAnswerAsTheirSavesDo) {
    EXPECT_FALSE(manager->saveToDatabaseCustomer(std::nullopt));
    EXPECT_FALSE(manager->saveToDatabaseCustomerAttribute(std::nullopt));
    EXPECT_FALSE(manager->saveToDatabaseCustomerContact(std::nullopt));
    EXPECT_FALSE(manager->saveToDatabaseCustomerAddress(std::nullopt));
    EXPECT_FALSE(manager->saveToDatabaseFieldsCustomerAttribute(std::nullopt));
    EXPECT_FALSE(manager->updateContactIdAfterUpload(std::nullopt));
    EXPECT_FALSE(manager->updateCustomerTable(std::nullopt));

    // Empty lists are not treated alike: customers, attribute values and contacts answer true,
    // addresses and fields false. For the last two, false does not have to mean that the database
    // failed.
    EXPECT_TRUE(manager->saveToDatabaseCustomer(CustomerList{}));
    EXPECT_TRUE(manager->saveToDatabaseCustomerAttribute(CustomerAttributeList{}));
    EXPECT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{}));
    EXPECT_FALSE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{}));
    EXPECT_FALSE(manager->saveToDatabaseFieldsCustomerAttribute(CustomerFieldList{}));
}

TEST_F(CustomerModelTest, LookupsBindTheNameAndAnswerEmptyRecords) {
    // Holds both kinds of quotes and a whole statement. It has to be stored and found as plain
    // text, and the row count of 4 further down shows that no part of it was run.
    const std::string tricky = "Sam \"The\" O'Neil; DROP TABLE vantorel_customer;--";
    ASSERT_TRUE(manager->saveToDatabaseCustomer(
        CustomerList{customer(1, tricky), customer(2, "Plain"), customer(3, "Unpublished", 0), customer(4, "Hidden")}));
    ASSERT_TRUE(manager->updateCustomerTableHiddenWithCustomerId(4, 1));

    EXPECT_EQ(model().getCustomerByCustomerName(tricky)->customer_id, 1);
    // A name that is not found answers a record with id 0, not a null pointer, so callers test the
    // id.
    EXPECT_EQ(model().getCustomerByCustomerName(std::string("Plain' OR '1'='1"))->customer_id, 0);
    // Searching by name passes over unpublished customers but finds hidden ones. Searching by id,
    // as further down for customer 3, finds unpublished ones too.
    EXPECT_EQ(model().getCustomerByCustomerName(std::string("Unpublished"))->customer_id, 0);
    EXPECT_EQ(model().getCustomerByCustomerName(std::string("Hidden"))->customer_id, 4);
    EXPECT_EQ(model().getCustomerByCustomerName(std::nullopt)->customer_id, 0);
    EXPECT_EQ(count("FROM vantorel_customer"), 4);

    EXPECT_EQ(*model().getCustomerByCustomerId(3)->customer_name, "Unpublished");
    auto none = model().getCustomerByCustomerId(99);
    EXPECT_EQ(none->customer_id, 0);
    EXPECT_FALSE(none->customer_name.has_value());
}

TEST_F(CustomerModelTest, ACustomerHasAtMostOneDefaultAddressAndContact) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(5, "Acme"), customer(6, "Other")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(
        CustomerAddressList{address(1, 5, "a"), address(2, 5, "b"), address(3, 6, "c")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerContact(
        CustomerContactList{contact(1, 5, "A"), contact(2, 5, "B"), contact(3, 6, "C")}));
    // Table and key names cannot be bound in SQL and are joined into the text from the literals
    // below; the customer id is bound.
    auto defaults = [&](const char* table, const char* key, int customerId) {
        return column(std::string("SELECT ") + key + " FROM " + table + " WHERE customer_id = ? AND isDefault = 1",
                      {customerId});
    };

    ASSERT_TRUE(manager->updateAddressToDefault(5, 1));
    // Making address 2 the default takes the mark from address 1, and the next call, for customer
    // 6, leaves customer 5 alone.
    ASSERT_TRUE(manager->updateAddressToDefault(5, 2));
    ASSERT_TRUE(manager->updateAddressToDefault(6, 3));
    EXPECT_EQ(defaults("vantorel_customer_address", "id", 5), std::vector<long long>{2});
    // Another customer's address never becomes this one's default.
    ASSERT_TRUE(manager->updateAddressToDefault(5, 3));
    // The call succeeds and clears the default of customer 5, but since address 3 belongs to
    // customer 6 nothing is marked in its place. Customer 6 keeps its own default.
    EXPECT_TRUE(defaults("vantorel_customer_address", "id", 5).empty());
    EXPECT_EQ(defaults("vantorel_customer_address", "id", 6), std::vector<long long>{3});
    ASSERT_TRUE(manager->updateAddressToDefault(5, 2));
    // No address has the id 0, so passing it is the way to leave the customer without a default.
    ASSERT_TRUE(manager->updateAddressToDefault(5, 0));
    EXPECT_TRUE(defaults("vantorel_customer_address", "id", 5).empty());

    ASSERT_TRUE(manager->updateContactToDefault(5, 1));
    ASSERT_TRUE(manager->updateContactToDefault(5, 2));
    EXPECT_EQ(defaults("vantorel_customer_contact", "contact_id", 5), std::vector<long long>{2});
    // Index 1 is contact 2, because the contacts come by ascending id.
    EXPECT_TRUE(model().getCustomerContact(5)[1]->isDeful);
    ASSERT_TRUE(manager->updateContactToDefault(5, 0));
    EXPECT_TRUE(defaults("vantorel_customer_contact", "contact_id", 5).empty());
}

TEST_F(CustomerModelTest, DeletingACustomerTakesItsRowsWithIt) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(-1, "Local"), customer(2, "Stays")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{address(-1, -1, "a"), address(2, 2, "b")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerAttribute(CustomerAttributeList{value(-1, -1, 1, "v")}));
    ASSERT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{contact(-1, -1, "Al")}));
    ASSERT_TRUE(manager->deleteCustomerTableWithID(-1));
    EXPECT_EQ(count("FROM vantorel_customer"), 1);
    // The address of customer 2 is the one left, so the delete goes by customer and does not empty
    // the table.
    EXPECT_EQ(count("FROM vantorel_customer_address"), 1);
    EXPECT_EQ(count("FROM vantorel_customer_attribute"), 0);
    EXPECT_EQ(count("FROM vantorel_customer_contact"), 0);
    // Deleting an unknown id counts as success, since there is nothing to remove and nothing
    // failed.
    EXPECT_TRUE(manager->deleteCustomerTableWithID(99));
}

TEST_F(CustomerModelTest, CustomersWithStoredOrdersAreKnown) {
    // The order is marked as uploaded and the customer still counts as having one. Despite the
    // method's name, a stored order is enough, whether it was sent or not.
    ASSERT_TRUE(
        db->executeUpdate("INSERT INTO vantorel_quote_order(order_id, customer_id, uploaded) VALUES (1, -3, 1)"));
    EXPECT_TRUE(manager->isInUnsubmitOrder(-3));
    EXPECT_FALSE(manager->isInUnsubmitOrder(4));
}

TEST_F(CustomerModelTest, FieldsAreReplacedAllOrNone) {
    ASSERT_TRUE(manager->saveToDatabaseFieldsCustomerAttribute(CustomerFieldList{field(1, "Name"), field(2, "City")}));
    // The second save does not add to the first: fields 1 and 2 are gone and just 3 is left.
    ASSERT_TRUE(manager->saveToDatabaseFieldsCustomerAttribute(CustomerFieldList{field(3, "Phone")}));
    EXPECT_EQ(column("SELECT field_id FROM vantorel_fields_customer_attribute"), std::vector<long long>{3});

    // Field 4 can be stored and field 5 cannot, so the save fails after its first row. Finding
    // field 3 alone afterwards shows that both the removal of the old fields and the insert of 4
    // were undone.
    refuse("vantorel_fields_customer_attribute", "INSERT", "NEW.field_name = 'broken'");
    EXPECT_FALSE(
        manager->saveToDatabaseFieldsCustomerAttribute(CustomerFieldList{field(4, "Fax"), field(5, "broken")}));
    EXPECT_EQ(column("SELECT field_id FROM vantorel_fields_customer_attribute"), std::vector<long long>{3});
}

// A customer made on the device (-3) with an address, an attribute value, a
// contact and an open order, as the customer upload finds it.
class CustomerRekeyTest : public CustomerModelTest {
protected:
    void SetUp() override {
        CustomerModelTest::SetUp();
        // Customers go in before their rows, because storing a customer deletes the rows that
        // refer to it. The rows have the different local ids -1, -2 and -5, so mixing up the id of
        // a row with that of another kind would be noticed.
        ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(-3, "Local"), customer(-4, "Second")}));
        ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{address(-1, -3, "street")}));
        ASSERT_TRUE(manager->saveToDatabaseCustomerAttribute(CustomerAttributeList{value(-2, -3, 1, "v")}));
        ASSERT_TRUE(manager->saveToDatabaseCustomerContact(CustomerContactList{contact(-5, -3, "Al")}));
        ASSERT_TRUE(db->executeUpdate("INSERT INTO vantorel_quote_order(order_id, customer_id, customer_name, "
                                      "uploaded) VALUES (1, -3, 'Local', 0)"));
    }

    // Builds a re-key record: pid is the id the customer has now and customer_id the one it is to
    // get. Addresses, attribute values and contacts carry their old id in pID instead.
    static std::shared_ptr<vantorel_customer_Entity> moved(int from, int to) {
        auto c = std::make_shared<vantorel_customer_Entity>();
        c->pid = from;
        c->customer_id = to;
        return c;
    }

    // Every place a customer id lives, as one list.
    std::vector<long long> customerIds() {
        // The customer table comes first, sorted by id, followed by the rows for addresses,
        // attribute values, contacts and orders, so equal lists mean that no reference was left
        // behind.
        std::vector<long long> ids;
        for (const char* sql :
             {"SELECT customer_id FROM vantorel_customer ORDER BY customer_id",
              "SELECT customer_id FROM vantorel_customer_address",
              "SELECT customer_id FROM vantorel_customer_attribute",
              "SELECT customer_id FROM vantorel_customer_contact", "SELECT customer_id FROM vantorel_quote_order"}) {
            for (auto id : column(sql)) ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(CustomerRekeyTest, TheUploadMovesTheCustomerToItsServerIdEverywhere) {
    // The id 300 is the new one and pID below the one to look for, so the row is found by -1 and
    // leaves with 300.
    auto address57 = address(300, 57, "street");
    address57->pID = -1;
    auto value57 = value(400, 57, 1, "v");
    value57->pID = -2;
    auto contact57 = contact(500, 57, "Al");
    contact57->pID = -5;

    // In the order the customer service calls them.
    ASSERT_TRUE(manager->updateCustomerTable(CustomerList{moved(-3, 57)}));
    // From here on the rows already refer to 57, because re-keying the customer moves them too.
    // The later calls therefore have to find rows by their old own id, and the order call has to
    // succeed with no order left for -3.
    ASSERT_TRUE(manager->updateCustomerAddressTable(CustomerAddressList{address57}));
    ASSERT_TRUE(manager->updateCustomerAttributeTable(CustomerAttributeList{value57}));
    ASSERT_TRUE(manager->updateContactIdAfterUpload(CustomerContactList{contact57}));
    ASSERT_TRUE(manager->updateOrderTable(CustomerList{moved(-3, 57)}));

    // Customer -4 was not moved; then comes 57 for the customer itself and once each for its
    // address, attribute value, contact and order.
    EXPECT_EQ(customerIds(), (std::vector<long long>{-4, 57, 57, 57, 57, 57}));
    EXPECT_EQ(column("SELECT id FROM vantorel_customer_address"), std::vector<long long>{300});
    EXPECT_EQ(column("SELECT attribute_id FROM vantorel_customer_attribute"), std::vector<long long>{400});
    EXPECT_EQ(column("SELECT contact_id FROM vantorel_customer_contact"), std::vector<long long>{500});
    // With -3 moved away, -4 is the smallest local id left and the next new customer would get -5.
    EXPECT_EQ(manager->getLastLocalCustomerId(), -4);
    EXPECT_TRUE(manager->isInUnsubmitOrder(57));
}

TEST_F(CustomerRekeyTest, TheCustomerReKeyAloneCarriesEveryRowThatRefersToIt) {
    ASSERT_TRUE(manager->updateCustomerTable(CustomerList{moved(-3, 57)}));
    EXPECT_EQ(customerIds(), (std::vector<long long>{-4, 57, 57, 57, 57, 57}));
}

TEST_F(CustomerRekeyTest, AFailingReKeyChangesNothing) {
    ASSERT_TRUE(manager->saveToDatabaseCustomer(CustomerList{customer(58, "Already there")}));
    auto before = customerIds();
    // -4 -> 58 collides with a stored customer: the whole re-key is refused, -3 included.
    EXPECT_FALSE(manager->updateCustomerTable(CustomerList{moved(-3, 57), moved(-4, 58)}));
    EXPECT_EQ(customerIds(), before);

    ASSERT_TRUE(manager->saveToDatabaseCustomerAddress(CustomerAddressList{address(9, 58, "taken")}));
    auto first = address(300, 57, "street");
    first->pID = -1;
    // Both records ask for id 300. The first move, from -1, is possible, the second, from 9, then
    // meets a taken id, and both addresses have to keep their old ids.
    auto clash = address(300, 57, "clash");
    clash->pID = 9;
    EXPECT_FALSE(manager->updateCustomerAddressTable(CustomerAddressList{first, clash}));
    EXPECT_EQ(column("SELECT id FROM vantorel_customer_address ORDER BY id"), (std::vector<long long>{-1, 9}));

    // Lets the move to 57 through and stops the one to 99, so the failure comes after the first
    // order was changed. The ids -3 and -4 read below show that this change was taken back.
    refuse("vantorel_quote_order", "UPDATE", "NEW.customer_id = 99");
    ASSERT_TRUE(
        db->executeUpdate("INSERT INTO vantorel_quote_order(order_id, customer_id, uploaded) VALUES (2, -4, 0)"));
    EXPECT_FALSE(manager->updateOrderTable(CustomerList{moved(-3, 57), moved(-4, 99)}));
    EXPECT_EQ(column("SELECT customer_id FROM vantorel_quote_order ORDER BY order_id"),
              (std::vector<long long>{-3, -4}));
}

TEST_F(CustomerModelTest, TheMigrationAddsWhatAnOldDatabaseLacks) {
    // The template is in its final form: the step has nothing to do.
    EXPECT_EQ(model().updateVersion(), MigrationResult::Unchanged);
    // Builds an older form of the tables: no address or contact table, and a customer table
    // without the hidden column but with one row in it.
    ASSERT_TRUE(db->executeStatements(
        "DROP TABLE vantorel_customer_address; DROP TABLE vantorel_customer_contact; DROP TABLE vantorel_customer;"
        "CREATE TABLE vantorel_customer (customer_id INTEGER PRIMARY KEY, customer_info_id TEXT, customer_name TEXT,"
        " customer_publish INTEGER, customer_ordering INTEGER, discount REAL);"
        "INSERT INTO vantorel_customer VALUES (1, 'C1', 'Old', 1, 0, 0);"));
    EXPECT_EQ(model().updateVersion(), MigrationResult::Migrated);
    EXPECT_TRUE(db->tableExists("vantorel_customer_address"));
    EXPECT_TRUE(db->tableExists("vantorel_customer_contact"));
    // The old row has to read as not hidden after the column is added, or the customer would drop
    // out of the list of visible ones checked next.
    EXPECT_EQ(model().getCustomerByCustomerId(1)->hidden, 0);
    EXPECT_EQ(manager->getAllCustomers(false).size(), 1u);
}

TEST_F(CustomerModelTest, AManagerWithoutModelsAnswersNothing) {
    // The shared model was opened for the earlier client, so it has to be released before the id
    // changes; the next call then makes a manager for the new id, for which no database is opened.
    DataAccessManager::releaseDataModel();
    LoginMode::sharedInstance()->clientID = "../escape";
    auto empty = DataAccessManager::sharedDataModel();
    ASSERT_FALSE(empty->hasModels());
    EXPECT_TRUE(empty->getAllCustomers(true).empty());
    EXPECT_TRUE(empty->getAllAttributes().empty());
    EXPECT_EQ(empty->getLastLocalCustomerId(), 0);
    EXPECT_FALSE(empty->saveToDatabaseCustomer(CustomerList{customer(1, "x")}));
    // Even an empty list answers false here, so without models the outcome does not depend on what
    // is passed.
    EXPECT_FALSE(empty->updateCustomerTable(CustomerList{}));
    EXPECT_FALSE(empty->isInUnsubmitOrder(1));
}

} // namespace
