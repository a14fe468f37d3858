/*
 * Turns one customer into groups of labelled rows for display and editing by section.
 * updateCustomerInfoData() rebuilds two lists: the company list holds the base data at index 0,
 * the primary address at 1 and further addresses from 2 on; the other list holds the contacts. The
 * remaining methods rely on those positions. The default marks are settled once the groups are in
 * place, so that an address and, if there are contacts, a contact is marked.
 */
#include "Classes/Customer/CustomerInfoGroupData.h"

#include "Classes/Common/Language.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr std::initializer_list<const char*> kAddressKeys = {"STREETADDRESS", "CITY", "STATE", "ZIPCODE"};
// The order here is the order of the rows, and it must match the values array in
// updateCustomerInfoData(), which is paired with it by position.
constexpr std::initializer_list<const char*> kContactKeys = {"FIRSTNAME",   "LASTNAME",     "JOBTITLE", "WORKPHONE",
                                                             "MOBILEPHONE", "EMAILCONTACT", "IM",       "NOTE"};

// The built-in label key of a stored attribute field, and whether it belongs to the primary address.
struct FieldRow {
    const char* field;
    const char* key;
    bool address;
};
// Stored names are compared exactly, including case. A field not listed here becomes a row under
// its own name in the base group.
constexpr FieldRow kFieldRows[] = {
    {"Phone", "PHONE", false},     {"Bank Account", "BANKACCOUNT", false},
    {"Active", "ACTIVE", false},   {"Address", "STREETADDRESS", true},
    {"City", "CITY", true},        {"State/Province/Region", "STATE", true},
    {"Zip Code", "ZIPCODE", true},
};

CustomerGroup makeGroup(const char* headingKey) {
    auto group = std::make_shared<vantorel_customer_group_Entity>();
    group->groupName = Language::text(headingKey);
    return group;
}

} // namespace

// The row keeps the key beside the translated label, so rowWithKey() finds it in any language. An
// absent value becomes empty text.
void vantorel_customer_group_Entity::addAttributeVaue(const std::optional<std::string>& value, const std::string& key) {
    auto row = std::make_shared<CustomerGroupRow>();
    row->labelKey = key;
    row->fieldName = Language::text(key);
    row->attributeValue = value.value_or("");
    customerAttributes.push_back(std::move(row));
}

// For fields without a built-in label: the stored name is shown untranslated and no label key is
// set, so a lookup by a built-in key passes over the row.
void vantorel_customer_group_Entity::addFieldValue(const std::optional<std::string>& value,
                                                   const std::string& fieldName) {
    auto row = std::make_shared<CustomerGroupRow>();
    row->fieldName = fieldName;
    row->attributeValue = value.value_or("");
    customerAttributes.push_back(std::move(row));
}

// The group still owns the row; the pointer must not be used after the row is removed. Null when
// no row has the key.
CustomerGroupRow* vantorel_customer_group_Entity::rowWithKey(const std::string& key) const {
    for (const auto& row : customerAttributes) {
        if (row->labelKey == key) return row.get();
    }
    return nullptr;
}

// Gives a blank group with its four rows; adding it to the company list, and settling the default
// afterwards, is left to the caller.
CustomerGroup CustomerInfoGroupData::newAddressGroup(int indexId) {
    auto group = makeGroup("ALTERNATEADDRESS");
    group->indexId = indexId;
    for (const char* key : kAddressKeys) group->addAttributeVaue(std::string(), key);
    return group;
}

CustomerGroup CustomerInfoGroupData::newContactGroup(int indexId) {
    auto group = makeGroup("ALTERNATECONTACT");
    group->indexId = indexId;
    for (const char* key : kContactKeys) group->addAttributeVaue(std::string(), key);
    return group;
}

void CustomerInfoGroupData::updateCustomerInfoData(const std::shared_ptr<PersonInfo>& person) {
    // Clearing comes before the null check, so passing no person empties both lists.
    removeAllObjects();
    if (!person) return;
    auto base = makeGroup("BASEINFO");
    base->addAttributeVaue(person->name, "NAME");
    customerCompanyData.push_back(base);
    auto primary = makeGroup("PRIMARYADDRESS");
    // The list and this function share the group, so rows added to it below show up in the list.
    customerCompanyData.push_back(primary);

    for (const auto& cell : person->attribute) {
        if (!cell || !cell->fieldName) continue;
        const std::string& name = *cell->fieldName;
        // The cache gives a customer without values one empty cell: it is no field.
        if (name.empty()) continue;
        const FieldRow* known = nullptr;
        for (const auto& f : kFieldRows) {
            if (name == f.field) known = &f;
        }
        if (!known) {
            base->addFieldValue(cell->attributeValue, name);
        } else if (known->address) {
            primary->addAttributeVaue(cell->attributeValue, known->key);
        } else if (std::string(known->key) == "ACTIVE") {
            // An "Active" field without a value counts as active. A customer with no such field
            // gets no row at all, and switchActivi() then has nothing to change.
            const bool given = cell->attributeValue && !cell->attributeValue->empty();
            base->addAttributeVaue(given ? *cell->attributeValue : std::string("YES"), known->key);
        } else {
            base->addAttributeVaue(cell->attributeValue, known->key);
        }
    }

    bool anyAddressDefault = false;
    for (const auto& address : person->address) {
        if (!address) continue;
        auto group = makeGroup("ALTERNATEADDRESS");
        group->isDefault = address->isDefault;
        group->indexId = address->indexId;
        group->addAttributeVaue(address->customerAddress, "STREETADDRESS");
        group->addAttributeVaue(address->customerCity, "CITY");
        group->addAttributeVaue(address->customerState, "STATE");
        group->addAttributeVaue(address->customerZipCode, "ZIPCODE");
        anyAddressDefault = anyAddressDefault || address->isDefault;
        customerCompanyData.push_back(group);
    }
    primary->isDefault = !anyAddressDefault;
    // Has to wait until the attributes and further addresses are in, since it looks at both the
    // primary street row and the groups from index 2 on.
    keepAnAddressDefault();

    for (const auto& contact : person->contact) {
        if (!contact) continue;
        auto group = makeGroup("ALTERNATECONTACT");
        group->isDefault = contact->isDeful;
        group->indexId = contact->contactID;
        const std::optional<std::string>* values[] = {&contact->first_name, &contact->last_name,    &contact->job_title,
                                                      &contact->work_phone, &contact->mobile_phone, &contact->email,
                                                      &contact->im,         &contact->note};
        int i = 0;
        // Pairs by position: the first key, FIRSTNAME, takes first_name, and the last, NOTE, takes
        // note.
        for (const char* key : kContactKeys) group->addAttributeVaue(*values[i++], key);
        customerContactData.push_back(group);
    }
    setFirstContactToPromary();
}

// Section 0 and the one between the two lists have no rows. With three company groups and two
// contacts, sections 1 to 3 are company groups, 4 is empty, 5 and 6 are the contacts, and 7
// onwards give 0.
int CustomerInfoGroupData::numberOfRowsInSection(int section) const {
    const int n = int(customerCompanyData.size());
    const int m = int(customerContactData.size());
    if (section <= 0) return 0;
    if (section - 1 < n) return int(customerCompanyData[section - 1]->customerAttributes.size());
    if (section == n + 1 || section >= n + m + 2) return 0;
    return int(customerContactData[section - n - 2]->customerAttributes.size());
}

void CustomerInfoGroupData::switchActivi(bool on) {
    if (customerCompanyData.empty()) return;
    // Writes the same "YES" and "NO" texts that the row is filled with, and does nothing when the
    // row is missing.
    if (auto* row = customerCompanyData.front()->rowWithKey("ACTIVE")) row->attributeValue = on ? "YES" : "NO";
}

// Works on whichever contact is in front at the time of the call. A default already set on any
// contact is left alone; the front one is marked only when there is none.
void CustomerInfoGroupData::setFirstContactToPromary() {
    if (customerContactData.empty()) return;
    customerContactData.front()->groupName = Language::text("PRIMARYCONTACT");
    const bool anyDefault =
        std::any_of(customerContactData.begin(), customerContactData.end(), [](const auto& g) { return g->isDefault; });
    if (!anyDefault) customerContactData.front()->isDefault = true;
}

void CustomerInfoGroupData::keepAnAddressDefault() {
    // The primary address sits at index 1, so with fewer than two groups there is nothing to
    // settle; the check also keeps begin() + 2 within the list.
    if (customerCompanyData.size() < 2) return;
    auto& primary = customerCompanyData[1];
    const bool furtherDefault = std::any_of(customerCompanyData.begin() + 2, customerCompanyData.end(),
                                            [](const auto& g) { return g->isDefault; });
    // A marked further address takes precedence over the primary one.
    if (furtherDefault) {
        primary->isDefault = false;
    } else if (!primary->rowWithKey("STREETADDRESS") && customerCompanyData.size() > 2) {
        // A client without an "Address" field gives the primary address no street row:
        // it can hold no address, so the first further address is the one quotes show.
        primary->isDefault = false;
        customerCompanyData[2]->isDefault = true;
    } else {
        // Also reached when the primary address has no street row but there is no further address
        // to take the mark.
        primary->isDefault = true;
    }
}

void CustomerInfoGroupData::removeAllObjects() {
    customerCompanyData.clear();
    customerContactData.clear();
}
