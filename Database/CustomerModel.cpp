/*
 * Keeps customers and their attribute values, addresses and contacts in SQLite, and brings rows
 * made on the device together with rows from the server. Small readers turn result rows into
 * records, and the customer list is built from one joined query followed by address and contact
 * lookups. Storing customers clears their dependent rows, so attribute values, addresses and
 * contacts have to be stored after them. Local rows carry negative ids, which the re-keying
 * methods swap for the server's ids after an upload. List writes run inside saveBatch, where a
 * false from the callback reports the failure.
 */
#include "CustomerModel.h"

#include "Platform/Foundation/Log.h"

namespace {

// The save method supplies the id itself, negative ones included, which an INTEGER PRIMARY KEY
// accepts. SQLite does not enforce the 64 in VARCHAR(64), so longer text is stored whole.
const char* const kCreateAddressTable =
    "create table if not exists vantorel_customer_address(id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
    "customer_id INTEGER NOT NULL,address VARCHAR(64),city VARCHAR(64),state VARCHAR(64),zip_code VARCHAR(64),"
    "isDefault INTEGER NOT NULL  DEFAULT 0)";
// The table itself does not limit a customer to one default contact; updateContactToDefault does
// that by clearing the mark before setting it.
const char* const kCreateContactTable =
    "create table if not exists vantorel_customer_contact(contact_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,"
    "customer_id INTEGER NOT NULL,first_name VARCHAR(64),last_name VARCHAR(64),job_title VARCHAR(64),"
    "work_phone VARCHAR(64),mobile_phone VARCHAR(64),email VARCHAR(64),im VARCHAR(64),note VARCHAR(64),"
    "isDefault INTEGER NOT NULL  DEFAULT 0)";

// Needs a row with every customer column, as SELECT * gives, including the hidden column that
// updateVersion adds. The pid field keeps its 0 because no column holds it.
std::shared_ptr<vantorel_customer_Entity> readCustomer(const ResultSet& rows) {
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->customer_id = rows.intForColumn("customer_id");
    customer->customer_info_id = rows.stringForColumn("customer_info_id");
    customer->customer_name = rows.stringForColumn("customer_name");
    customer->customer_publish = rows.intForColumn("customer_publish");
    customer->customer_ordering = rows.intForColumn("customer_ordering");
    customer->discount = static_cast<float>(rows.doubleForColumn("discount"));
    customer->hidden = rows.intForColumn("hidden");
    return customer;
}

std::shared_ptr<vantorel_customer_attribute_Entity> readAttribute(const ResultSet& rows) {
    auto attribute = std::make_shared<vantorel_customer_attribute_Entity>();
    attribute->attribute_id = rows.intForColumn("attribute_id");
    attribute->customer_id = rows.intForColumn("customer_id");
    attribute->attribute_fields_id = rows.intForColumn("attribute_fields_id");
    attribute->attribute_value = rows.stringForColumn("attribute_value");
    return attribute;
}

std::shared_ptr<vantorel_customer_address_Entity> readAddress(const ResultSet& rows) {
    auto address = std::make_shared<vantorel_customer_address_Entity>();
    address->indexId = rows.intForColumn("id");
    address->customerId = rows.intForColumn("customer_id");
    address->customerAddress = rows.stringForColumn("address");
    address->customerCity = rows.stringForColumn("city");
    address->customerState = rows.stringForColumn("state");
    address->customerZipCode = rows.stringForColumn("zip_code");
    address->isDefault = rows.boolForColumn("isDefault");
    return address;
}

std::shared_ptr<vantorel_customer_contact_entity> readContact(const ResultSet& rows) {
    auto contact = std::make_shared<vantorel_customer_contact_entity>();
    contact->contactID = rows.intForColumn("contact_id");
    contact->customerID = rows.intForColumn("customer_id");
    contact->first_name = rows.stringForColumn("first_name");
    contact->last_name = rows.stringForColumn("last_name");
    contact->job_title = rows.stringForColumn("job_title");
    contact->work_phone = rows.stringForColumn("work_phone");
    contact->mobile_phone = rows.stringForColumn("mobile_phone");
    contact->email = rows.stringForColumn("email");
    contact->im = rows.stringForColumn("im");
    contact->note = rows.stringForColumn("note");
    contact->isDeful = rows.boolForColumn("isDefault");
    return contact;
}

// Runs one query and hands each row to the given reader, keeping the query's order. A missing
// database gives the same empty list as a query without matches, so callers cannot tell the two
// apart.
template <typename Record> std::vector<std::shared_ptr<Record>>
readAll(const std::string& sql, const SqlValues& values, std::shared_ptr<Record> (*read)(const ResultSet&)) {
    std::vector<std::shared_ptr<Record>> records;
    auto db = SharedDatabase::sharedDataBase();
    if (!db) return records;
    auto rows = db->executeQuery(sql, values);
    while (rows.next()) records.push_back(read(rows));
    rows.close();
    return records;
}

// Expects a min() query. Such a query returns one row even when nothing matches, with NULL in it,
// so the literal 0 covers only a query that yields no row at all. With ids -1, -2 and -5 stored
// the result is -5, and the next local row takes -6.
int smallestLocalId(const char* sql) {
    auto db = SharedDatabase::sharedDataBase();
    if (!db) return 0;
    auto rows = db->executeQuery(sql);
    int smallest = rows.next() ? static_cast<int>(rows.longForColumnIndex(0)) : 0;
    rows.close();
    return smallest;
}

// Runs a prepared statement for one row and logs the kind of row on failure, without its values.
// Callers pass the false on to end their batch.
bool storeRow(BatchStatement& statement, std::initializer_list<SqlArg> values, const char* what) {
    if (statement.run(values)) return true;
    fnd::Log("%s not stored", what);
    return false;
}

} // namespace

MigrationResult CustomerModel::updateVersion() {
    // The results are combined with & rather than &&, so all three steps are attempted even when
    // an earlier one failed.
    auto result = createTable("vantorel_customer_address", kCreateAddressTable);
    result &= addColumn("vantorel_customer", "hidden", "INTEGER  DEFAULT 0");
    return result & createTable("vantorel_customer_contact", kCreateContactTable);
}

// The query yields one row for each customer and attribute value, and the loop folds them into one
// entry per customer. A customer with two displayed values arrives as two rows: the first creates
// the entry, and both add a cell.
CustomerListStructure CustomerModel::getAllCustomers(bool showHidden) {
    CustomerListStructure customers;
    auto db = database();
    if (!db) return customers;
    // The published and displayed tests sit inside the subquery. In the outer WHERE they would
    // remove customers that have no such value; here the left join keeps them with one row whose
    // field columns are NULL, so their entry still gets one cell.
    std::string sql =
        "SELECT c.customer_id, c.customer_info_id, c.customer_name, c.customer_publish, c.customer_ordering, "
        "c.discount, c.hidden, a.field_id, a.field_name, a.attribute_value FROM vantorel_customer c "
        "LEFT JOIN (SELECT v.customer_id AS owner_id, f.field_id, f.field_name, v.attribute_value "
        "FROM vantorel_customer_attribute v JOIN vantorel_fields_customer_attribute f "
        "ON f.field_id = v.attribute_fields_id WHERE f.published = 1 AND f.display = 1) a "
        "ON a.owner_id = c.customer_id WHERE c.customer_publish = 1";
    // In SQL, NULL != 1 is not true, so without ifnull a customer whose hidden column is NULL
    // would drop out of the list.
    if (!showHidden) sql += " AND ifnull(c.hidden, 0) != 1";
    // The returned map is sorted by customer id, so this does not decide the order in which a
    // caller walks the customers; customer_ordering is passed along for that. It does fix the
    // order of the cells within an entry, by field_id.
    sql += " ORDER BY c.customer_ordering, c.customer_id, a.field_id";

    std::vector<int> order;
    auto rows = db->executeQuery(sql);
    while (rows.next()) {
        int customerId = rows.intForColumn("customer_id");
        // Indexing the map inserts a null pointer for an id not seen before, so a null entry marks
        // the customer's first row.
        auto& entry = customers[customerId];
        if (!entry) {
            entry = std::make_shared<CustomerListEntry>();
            entry->customer_info_id = rows.stringForColumn("customer_info_id").value_or("");
            entry->customer_name = rows.stringForColumn("customer_name").value_or("");
            entry->customer_publish = rows.intForColumn("customer_publish");
            entry->customer_ordering = rows.intForColumn("customer_ordering");
            entry->hidden = rows.intForColumn("hidden") != 0;
            entry->discount = static_cast<float>(rows.doubleForColumn("discount"));
            order.push_back(customerId);
        }
        auto cell = std::make_shared<customer_attribute_cell_Entity>();
        cell->field_id = rows.intForColumn("field_id");
        cell->fieldName = rows.stringForColumn("field_name").value_or("");
        cell->attributeValue = rows.stringForColumn("attribute_value").value_or("");
        entry->attribute.push_back(cell);
    }
    rows.close();
    // Addresses and contacts are fetched only after the joined result set is closed, with one
    // query of each kind per customer.
    for (int customerId : order) {
        customers[customerId]->address = getCustomerAddress(customerId);
        customers[customerId]->contact = getCustomerContact(customerId);
    }
    return customers;
}

// Tests only the published flag, so a field that is published but not displayed appears here
// although getAllCustomers leaves its values out. The cells carry no attribute value.
CustomerAttributeCellList CustomerModel::getAllAttributes() {
    CustomerAttributeCellList cells;
    auto db = database();
    if (!db) return cells;
    auto rows =
        db->executeQuery("SELECT field_id, field_name FROM vantorel_fields_customer_attribute WHERE published = 1");
    while (rows.next()) {
        auto cell = std::make_shared<customer_attribute_cell_Entity>();
        cell->field_id = rows.intForColumn("field_id");
        cell->fieldName = rows.stringForColumn("field_name").value_or("");
        cells.push_back(cell);
    }
    rows.close();
    return cells;
}

// Several customers may share a name. The last row read is returned, and since the query asks for
// no order, which one that is should not be relied on. The result is not null, even for a missing
// name, so test customer_id instead of the pointer.
std::shared_ptr<vantorel_customer_Entity>
CustomerModel::getCustomerByCustomerName(const std::optional<std::string>& name) {
    auto found = std::make_shared<vantorel_customer_Entity>();
    if (!name) return found;
    auto matches = readAll<vantorel_customer_Entity>(
        "SELECT * FROM vantorel_customer WHERE customer_publish = 1 AND customer_name = ?", {*name}, readCustomer);
    return matches.empty() ? found : matches.back();
}

// As with the lookup by name, an unknown id gives a fresh record with customer_id 0, not a null
// pointer.
std::shared_ptr<vantorel_customer_Entity> CustomerModel::getCustomerByCustomerId(int customerId) {
    auto matches = readAll<vantorel_customer_Entity>("SELECT * FROM vantorel_customer WHERE customer_id = ?",
                                                     {customerId}, readCustomer);
    return matches.empty() ? std::make_shared<vantorel_customer_Entity>() : matches.back();
}

CustomerAttributeList CustomerModel::getCustomerAttributes(int customerId) {
    return readAll<vantorel_customer_attribute_Entity>(
        "SELECT * FROM vantorel_customer_attribute WHERE customer_id = ?", {customerId}, readAttribute);
}

CustomerAddressList CustomerModel::getCustomerAddress(int customerId) {
    std::string sql = "SELECT * FROM vantorel_customer_address WHERE customer_id = ?";
    // Local ids count down, so descending order lists -1 before -2, the order in which they were
    // given out. For a customer with a server id no order is requested.
    if (customerId < 0) sql += " ORDER BY id DESC";
    return readAll<vantorel_customer_address_Entity>(sql, {customerId}, readAddress);
}

CustomerContactList CustomerModel::getCustomerContact(int customerId) {
    std::string sql = "SELECT * FROM vantorel_customer_contact WHERE customer_id = ? ORDER BY contact_id";
    // For a server customer ascending order puts contacts not yet uploaded first: -2, -1, 10. For
    // a local customer descending order gives -1, -2.
    sql += customerId < 0 ? " DESC" : " ASC";
    return readAll<vantorel_customer_contact_entity>(sql, {customerId}, readContact);
}

int CustomerModel::getLastLocalCustomerId() {
    return smallestLocalId(
        "SELECT min(customer_id) FROM vantorel_customer WHERE customer_id < 0 AND customer_publish = 1");
}
int CustomerModel::getLastLocalCustomerAddressId() {
    return smallestLocalId("SELECT min(id) FROM vantorel_customer_address WHERE id < 0");
}
int CustomerModel::getLastLocalCustomerAttributesId() {
    return smallestLocalId("SELECT min(attribute_id) FROM vantorel_customer_attribute WHERE attribute_id < 0");
}
int CustomerModel::getLastLocalCustomerContactsId() {
    return smallestLocalId("SELECT min(contact_id) FROM vantorel_customer_contact WHERE contact_id < 0");
}

// UNION removes duplicates, so a customer with both addresses and contacts counts once. Read this
// before the first part of a reply is stored; afterwards it would also include customers whose
// rows came from that reply.
std::optional<HeldParents> CustomerModel::customersHoldingRows() {
    auto db = database();
    if (!db) return std::nullopt;
    return HeldParents::read(*db, "SELECT customer_id FROM vantorel_customer_attribute UNION "
                                  "SELECT customer_id FROM vantorel_customer_address UNION "
                                  "SELECT customer_id FROM vantorel_customer_contact");
}

// The insert uses ON CONFLICT DO UPDATE because INSERT OR REPLACE would delete the old row and put
// hidden back to its default. A new customer gets that default, as hidden is not among the
// inserted columns.
bool CustomerModel::saveToDatabaseCustomer(const std::optional<CustomerList>& customers, HeldParents* held) {
    if (!customers) return false;
    return saveBatch([&](SharedDatabase& db) {
        // The hidden mark belongs to this device: a row stored again keeps it.
        BatchStatement insert(
            db, "INSERT INTO vantorel_customer(customer_id,customer_info_id,customer_name,customer_publish,"
                "customer_ordering,discount) VALUES(?,?,?,?,?,?) ON CONFLICT(customer_id) DO UPDATE SET "
                "customer_info_id = excluded.customer_info_id, customer_name = excluded.customer_name, "
                "customer_publish = excluded.customer_publish, "
                "customer_ordering = excluded.customer_ordering, discount = excluded.discount");
        // These statements are prepared once and run again for each customer in the batch.
        BatchStatement clearAttributes(db, "DELETE FROM vantorel_customer_attribute WHERE customer_id = ?");
        BatchStatement clearAddresses(db, "DELETE FROM vantorel_customer_address WHERE customer_id = ?");
        BatchStatement clearContacts(db, "DELETE FROM vantorel_customer_contact WHERE customer_id = ?");
        for (const auto& c : *customers) {
            if (!c) continue;
            if (!storeRow(insert,
                          {c->customer_id, c->customer_info_id, c->customer_name, c->customer_publish,
                           c->customer_ordering, static_cast<double>(c->discount)},
                          "customer")) {
                return false;
            }
            // The customer's own row is already written here, so this skips only the clearing. An
            // earlier part of the same reply may have stored new dependent rows for the customer,
            // and clearing again would lose them. Without held, each customer in the list is
            // cleared.
            if (held && !held->take(c->customer_id)) continue;
            for (BatchStatement* clear : {&clearAttributes, &clearAddresses, &clearContacts}) {
                if (!storeRow(*clear, {c->customer_id}, "customer's dependent rows")) return false;
            }
        }
        return true;
    });
}

// A missing list is refused, but an empty one runs a batch that writes nothing and reports
// success. Null entries are skipped and do not count as failures.
bool CustomerModel::saveToDatabaseCustomerAttribute(const std::optional<CustomerAttributeList>& attributes) {
    if (!attributes) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(db, "INSERT OR REPLACE INTO vantorel_customer_attribute(attribute_id,customer_id,"
                                  "attribute_fields_id,attribute_value) VALUES(?,?,?,?)");
        for (const auto& a : *attributes) {
            if (!a) continue;
            if (!storeRow(insert, {a->attribute_id, a->customer_id, a->attribute_fields_id, a->attribute_value},
                          "customer attribute")) {
                return false;
            }
        }
        return true;
    });
}

// A contact with a known id is replaced whole, so its default mark becomes whatever the incoming
// record says. The marks of the customer's other contacts are not touched here.
bool CustomerModel::saveToDatabaseCustomerContact(const std::optional<CustomerContactList>& contacts) {
    if (!contacts) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(db, "INSERT OR REPLACE INTO vantorel_customer_contact(contact_id,customer_id,first_name,"
                                  "last_name,job_title,work_phone,mobile_phone,email,im,note,isDefault) "
                                  "VALUES(?,?,?,?,?,?,?,?,?,?,?)");
        for (const auto& c : *contacts) {
            if (!c) continue;
            if (!storeRow(insert,
                          {c->contactID, c->customerID, c->first_name, c->last_name, c->job_title, c->work_phone,
                           c->mobile_phone, c->email, c->im, c->note, c->isDeful},
                          "customer contact")) {
                return false;
            }
        }
        return true;
    });
}

bool CustomerModel::saveToDatabaseCustomerAddress(const std::optional<CustomerAddressList>& addresses) {
    // Attribute values and contacts accept an empty list, addresses do not. A caller with nothing
    // to store should not take this false for a database error.
    if (!addresses || addresses->empty()) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(
            db, "INSERT OR REPLACE INTO vantorel_customer_address(id,customer_id,address,city,state,zip_code,"
                "isDefault) VALUES(?,?,?,?,?,?,?)");
        for (const auto& a : *addresses) {
            if (!a) continue;
            if (!storeRow(insert,
                          {a->indexId, a->customerId, a->customerAddress, a->customerCity, a->customerState,
                           a->customerZipCode, a->isDefault},
                          "customer address")) {
                return false;
            }
        }
        return true;
    });
}

bool CustomerModel::saveToDatabaseFieldsCustomerAttribute(const std::optional<CustomerFieldList>& fields) {
    // The empty list has to be turned away before the batch, because the DELETE below would
    // otherwise wipe all field definitions and put nothing back.
    if (!fields || fields->empty()) return false;
    // The old fields go only together with the new ones arriving.
    return saveBatch([&](SharedDatabase& db) {
        // INSERT OR REPLACE alone would leave behind fields that are absent from the new list.
        if (!db.executeUpdate("DELETE FROM vantorel_fields_customer_attribute")) return false;
        BatchStatement insert(db, "INSERT OR REPLACE INTO vantorel_fields_customer_attribute(field_id,field_name,"
                                  "description,data_type,selection_list,display,published) VALUES(?,?,?,?,?,?,?)");
        for (const auto& f : *fields) {
            if (!f) continue;
            if (!insert.run({f->field_id, f->field_name, f->description, f->data_type, f->selection_list, f->display,
                             f->published})) {
                return false;
            }
        }
        return true;
    });
}

// Pass 0 or 1: the filter in getAllCustomers hides a customer only at exactly 1, while the entry's
// hidden flag is set by any non-zero value.
bool CustomerModel::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden) {
    auto db = database();
    return db &&
           db->executeUpdate("UPDATE vantorel_customer SET hidden = ? WHERE customer_id = ?", {hidden, customerId});
}

// Clears the mark on all of the customer's addresses, then sets it on the chosen one. In the other
// order the clearing would remove the new default too.
bool CustomerModel::updateAddressToDefault(int customerId, int addressId) {
    auto db = database();
    if (!db ||
        !db->executeUpdate("UPDATE vantorel_customer_address SET isDefault = 0 WHERE customer_id = ?", {customerId})) {
        return false;
    }
    // Only 0 means no default. Negative ids belong to local addresses, which can be the default as
    // well, so this must not become a test for ids below 1.
    if (addressId == 0) return true;
    // Matching customer_id too keeps an address of another customer from being marked.
    return db->executeUpdate("UPDATE vantorel_customer_address SET isDefault = 1 WHERE id = ? AND customer_id = ?",
                             {addressId, customerId});
}

// Works as updateAddressToDefault does: clear first, stop there for id 0, then mark the contact
// only if it belongs to this customer.
bool CustomerModel::updateContactToDefault(int customerId, int contactId) {
    auto db = database();
    if (!db ||
        !db->executeUpdate("UPDATE vantorel_customer_contact SET isDefault = 0 WHERE customer_id = ?", {customerId})) {
        return false;
    }
    if (contactId == 0) return true;
    return db->executeUpdate(
        "UPDATE vantorel_customer_contact SET isDefault = 1 WHERE contact_id = ? AND customer_id = ?",
        {contactId, customerId});
}

// Quote orders that refer to the customer are left in place; isInUnsubmitOrder tells beforehand
// whether there are some.
bool CustomerModel::deleteCustomerTableWithID(int customerId) {
    auto db = database();
    if (!db) return false;
    for (const char* sql : {"DELETE FROM vantorel_customer WHERE customer_id = ?",
                            "DELETE FROM vantorel_customer_address WHERE customer_id = ?",
                            "DELETE FROM vantorel_customer_attribute WHERE customer_id = ?",
                            "DELETE FROM vantorel_customer_contact WHERE customer_id = ?"}) {
        // The statements run one by one, and the first failure skips the rest.
        if (!db->executeUpdate(sql, {customerId})) return false;
    }
    return true;
}

// One matching row is enough, hence LIMIT 1. A missing or closed database also gives false, so
// false alone does not prove that no order refers to the customer.
bool CustomerModel::isInUnsubmitOrder(int customerId) {
    auto db = database();
    if (!db || !db->isOpen()) return false;
    auto rows = db->executeQuery("SELECT 1 FROM vantorel_quote_order WHERE customer_id = ? LIMIT 1", {customerId});
    bool found = rows.next();
    rows.close();
    return found;
}

// For a customer with pid -3 and customer_id 120, every row in the five tables that holds -3 as
// customer_id gets 120. The dependent rows keep their own local ids; the three methods below
// replace those.
bool CustomerModel::updateCustomerTable(const std::optional<CustomerList>& customers) {
    if (!customers) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& c : *customers) {
            if (!c) continue;
            // The upsert in saveToDatabaseCustomer relies on customer_id being unique, so this
            // first update fails, and the batch with it, when another row already has the new id.
            for (const char* sql : {"UPDATE vantorel_customer SET customer_id = ? WHERE customer_id = ?",
                                    "UPDATE vantorel_customer_address SET customer_id = ? WHERE customer_id = ?",
                                    "UPDATE vantorel_customer_attribute SET customer_id = ? WHERE customer_id = ?",
                                    "UPDATE vantorel_customer_contact SET customer_id = ? WHERE customer_id = ?",
                                    "UPDATE vantorel_quote_order SET customer_id = ? WHERE customer_id = ?"}) {
                // The new id is bound first and the old one second; swapping them would look for
                // the server's id and write the local one.
                if (!db.executeUpdate(sql, {c->customer_id, c->pid})) return false;
            }
        }
        return true;
    });
}

// Rows are found by their local id alone, and both ids are written together. An address with pID
// -2, indexId 45 and customerId 120 turns row -2 into row 45 of customer 120, whichever customer
// id the row held before.
bool CustomerModel::updateCustomerAddressTable(const std::optional<CustomerAddressList>& addresses) {
    if (!addresses) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement update(db, "UPDATE vantorel_customer_address SET id = ?, customer_id = ? WHERE id = ?");
        for (const auto& a : *addresses) {
            // A null entry is passed over and does not fail the batch.
            if (a && !update.run({a->indexId, a->customerId, a->pID})) {
                return false;
            }
        }
        return true;
    });
}

// Changes only the two ids; the stored value and the field it belongs to stay as they are.
bool CustomerModel::updateCustomerAttributeTable(const std::optional<CustomerAttributeList>& attributes) {
    if (!attributes) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement update(
            db, "UPDATE vantorel_customer_attribute SET attribute_id = ?, customer_id = ? WHERE attribute_id = ?");
        for (const auto& a : *attributes) {
            if (a && !update.run({a->attribute_id, a->customer_id, a->pID})) {
                return false;
            }
        }
        return true;
    });
}

// Sets nothing but the ids, so the contact's details and its default mark survive the upload. The
// record's pID must hold the local contact id, since the row is looked up by it.
bool CustomerModel::updateContactIdAfterUpload(const std::optional<CustomerContactList>& contacts) {
    if (!contacts) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement update(
            db, "UPDATE vantorel_customer_contact SET contact_id = ?, customer_id = ? WHERE contact_id = ?");
        for (const auto& c : *contacts) {
            if (c && !update.run({c->contactID, c->customerID, c->pID})) {
                return false;
            }
        }
        return true;
    });
}
