/*
 * Turns the editor's groups into rows for one local customer and writes them in a single
 * transaction. Local rows carry negative ids, so each new row counts down from the last local id
 * of its table. The customer row goes first, because every later row refers to its id, followed by
 * the further addresses, the base-info and primary-address values, and the contacts. The position
 * of a company group decides its use: 0 and 1 become attribute values, 2 onwards become address
 * rows. A failed step returns 0 before the commit is reached.
 */
#include "Classes/Customer/CustomerWriter.h"

#include "Database/DataAccessManager.h"
#include "Database/SharedDatabase.h"
#include "Platform/Foundation/Log.h"

#include <map>

namespace {

// The stored field of a built-in base-info or primary-address row.
const char* fieldNameOfKey(const std::string& key) {
    static const std::map<std::string, const char*> names = {
        {"PHONE", "Phone"},           {"ACTIVE", "Active"}, {"BANKACCOUNT", "Bank Account"},
        {"STREETADDRESS", "Address"}, {"CITY", "City"},     {"STATE", "State/Province/Region"},
        {"ZIPCODE", "Zip Code"},
    };
    auto it = names.find(key);
    return it == names.end() ? nullptr : it->second;
}

// A missing row and a row without a value both give an empty string, so the optionals filled from
// here always hold a value and can be dereferenced in the blank-address test.
std::string valueOf(const vantorel_customer_group_Entity& group, const char* key) {
    auto* row = group.rowWithKey(key);
    return row ? row->attributeValue.value_or("") : std::string();
}

} // namespace

int storeCustomerFromGroups(int editedId, const CustomerInfoGroupData& groups,
                            const CustomerAttributeCellList& fields) {
    const auto& company = groups.customerCompanyData;
    // The name is read from the first row of the first group, so both must exist before anything
    // is touched.
    if (company.empty() || company.front()->customerAttributes.empty()) return 0;
    auto db = SharedDatabase::sharedDataBase();
    if (!db || !db->isOpen()) return 0;
    auto data = DataAccessManager::sharedDataModel();
    // New ids are found by reading the last one in use and counting down, so those reads and the
    // inserts that rely on them belong in the same exclusive transaction.
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return 0;

    // Only a negative id counts as an edit; zero or a positive id makes a new customer. With -3 as
    // the last local id, the new one becomes -4.
    const int customerId = editedId < 0 ? editedId : data->getLastLocalCustomerId() - 1;
    auto customer = std::make_shared<vantorel_customer_Entity>();
    customer->customer_id = customerId;
    customer->customer_info_id = std::string();
    customer->customer_name = company.front()->customerAttributes.front()->attributeValue.value_or("");
    customer->customer_publish = 1;
    // Stored again under the same id, the row keeps its hidden mark; its old
    // addresses, values and contacts go, to be written anew below.
    if (!data->saveToDatabaseCustomer(CustomerList{customer})) return 0;

    CustomerAddressList addresses;
    int addressId = data->getLastLocalCustomerAddressId();
    // With four groups and a last address id of -5, group 2 takes -6 and group 3 takes -7. If
    // group 2 is blank, only -7 is stored.
    for (std::size_t g = 2; g < company.size(); ++g) {
        const auto& group = *company[g];
        --addressId; // an empty group still uses up its id
        auto a = std::make_shared<vantorel_customer_address_Entity>();
        a->indexId = addressId;
        a->customerId = customerId;
        a->isDefault = group.isDefault;
        a->customerAddress = valueOf(group, "STREETADDRESS");
        a->customerCity = valueOf(group, "CITY");
        a->customerState = valueOf(group, "STATE");
        a->customerZipCode = valueOf(group, "ZIPCODE");
        if (a->customerAddress->empty() && a->customerCity->empty() && a->customerState->empty() &&
            a->customerZipCode->empty()) {
            continue;
        }
        addresses.push_back(a);
    }
    if (!addresses.empty() && !data->saveToDatabaseCustomerAddress(addresses)) return 0;

    std::map<std::string, int> fieldIds;
    for (const auto& field : fields) {
        // When two fields share a name, emplace keeps the id of the first.
        if (field && field->fieldName) fieldIds.emplace(*field->fieldName, field->field_id);
    }
    CustomerAttributeList values;
    int attributeId = data->getLastLocalCustomerAttributesId();
    for (std::size_t g = 0; g < 2 && g < company.size(); ++g) {
        for (const auto& row : company[g]->customerAttributes) {
            --attributeId; // the name row uses up an id as well
            if (row->labelKey == "NAME") continue;
            // Built-in rows are matched by their key, other rows by the field name they carry. A
            // name found in neither way is still stored, with field id 0.
            const char* known = fieldNameOfKey(row->labelKey);
            const std::string fieldName = known ? known : row->fieldName.value_or("");
            auto v = std::make_shared<vantorel_customer_attribute_Entity>();
            v->attribute_id = attributeId;
            v->customer_id = customerId;
            v->attribute_value = row->attributeValue.value_or("");
            auto field = fieldIds.find(fieldName);
            v->attribute_fields_id = field == fieldIds.end() ? 0 : field->second;
            values.push_back(v);
        }
    }
    if (!values.empty() && !data->saveToDatabaseCustomerAttribute(values)) return 0;

    CustomerContactList contacts;
    int contactId = data->getLastLocalCustomerContactsId();
    // Unlike addresses, contacts are not tested for being blank: each group becomes a row.
    for (const auto& group : groups.customerContactData) {
        auto c = std::make_shared<vantorel_customer_contact_entity>();
        c->contactID = --contactId;
        c->customerID = customerId;
        c->isDeful = group->isDefault;
        c->first_name = valueOf(*group, "FIRSTNAME");
        c->last_name = valueOf(*group, "LASTNAME");
        c->job_title = valueOf(*group, "JOBTITLE");
        c->work_phone = valueOf(*group, "WORKPHONE");
        c->mobile_phone = valueOf(*group, "MOBILEPHONE");
        c->email = valueOf(*group, "EMAILCONTACT");
        c->im = valueOf(*group, "IM");
        c->note = valueOf(*group, "NOTE");
        contacts.push_back(c);
    }
    if (!contacts.empty() && !data->saveToDatabaseCustomerContact(contacts)) return 0;

    if (!transaction.commit()) {
        fnd::Log("customer %d not stored: the transaction did not commit", customerId);
        return 0;
    }
    return customerId;
}
