#pragma once

#include "Classes/Login/CustomerDataModel.h"

#include <memory>
#include <string>
#include <vector>

// One labelled row of a customer group. A row made for a built-in label keeps
// that label's key; a row of a server-defined field has none and is labelled
// with the field's own name. The value is never absent.
class CustomerGroupRow : public customer_attribute_cell_Entity {
public:
    std::string labelKey;
    const std::string& value() const { return *attributeValue; }
};

// One group of the customer editor: base info, an address or a contact.
class vantorel_customer_group_Entity {
public:
    std::string groupName;
    std::vector<std::shared_ptr<CustomerGroupRow>> customerAttributes;
    // The address or contact id; for a group added in the editor the size of
    // its list when it was added; 0 for base info and the primary address.
    int indexId = 0;
    bool isDefault = false;

    // Appends a row labelled with the key's text (built-in) or with the field name.
    void addAttributeVaue(const std::optional<std::string>& value, const std::string& key);
    void addFieldValue(const std::optional<std::string>& value, const std::string& fieldName);
    // The first row with that label key, or null.
    CustomerGroupRow* rowWithKey(const std::string& key) const;
};

using CustomerGroup = std::shared_ptr<vantorel_customer_group_Entity>;

// The customer editor's model: the customer spread over groups of labelled rows.
class CustomerInfoGroupData {
public:
    // Group 0 base info, group 1 primary address, then one per further address.
    std::vector<CustomerGroup> customerCompanyData;
    // One per contact; the first is the primary contact.
    std::vector<CustomerGroup> customerContactData;

    void updateCustomerInfoData(const std::shared_ptr<PersonInfo>& person);
    // Rows of a section of the editor's table in its editing state.
    int numberOfRowsInSection(int section) const;
    void switchActivi(bool on);
    void setFirstContactToPromary();
    // One address group is default: a further address that is, else the primary
    // address, or the first further address when the primary one has no street row.
    void keepAnAddressDefault();
    void removeAllObjects();

    // The groups the editor adds: empty rows, not default.
    static CustomerGroup newAddressGroup(int indexId);
    static CustomerGroup newContactGroup(int indexId);
};
