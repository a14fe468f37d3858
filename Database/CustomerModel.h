#pragma once

#include "AttributeCellEntities.h"
#include "BaseDataModel.h"
#include "CustomerEntities.h"
#include "HeldParents.h"
#include "RecordList.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using CustomerList = RecordList<vantorel_customer_Entity>;
using CustomerAttributeList = RecordList<vantorel_customer_attribute_Entity>;
using CustomerFieldList = RecordList<vantorel_fields_customer_attribute_Entity>;
using CustomerAddressList = RecordList<vantorel_customer_address_Entity>;
using CustomerContactList = RecordList<vantorel_customer_contact_entity>;
using CustomerAttributeCellList = RecordList<customer_attribute_cell_Entity>;

// One customer as the customer list shows it, with its attributes shown by name,
// its addresses and its contacts.
struct CustomerListEntry {
    std::string customer_info_id;
    std::string customer_name;
    int customer_publish = 0;
    int customer_ordering = 0;
    bool hidden = false;
    float discount = 0.0f;
    CustomerAttributeCellList attribute;
    CustomerAddressList address;
    CustomerContactList contact;
};

// Customers by id.
using CustomerListStructure = std::map<int, std::shared_ptr<CustomerListEntry>>;

// Owns the customer, address, contact, attribute and attribute-field tables.
// Customers made on the device carry negative ids until their upload re-keys them.
class CustomerModel : public BaseDataModel {
public:
    // Creates the address and contact tables and adds the hidden mark, each when
    // missing; Failed when any of the three failed.
    MigrationResult updateVersion() override;

    // The published customers (hidden ones too when showHidden), each with the
    // attribute values of the published, displayed fields.
    CustomerListStructure getAllCustomers(bool showHidden);
    // The published attribute fields as cells (field_id, fieldName).
    CustomerAttributeCellList getAllAttributes();
    // The published customer of exactly that name; customer_id 0 when none.
    std::shared_ptr<vantorel_customer_Entity> getCustomerByCustomerName(const std::optional<std::string>& name);
    // The customer of that id, whatever its publish flag; an empty record when none.
    std::shared_ptr<vantorel_customer_Entity> getCustomerByCustomerId(int customerId);
    CustomerAttributeList getCustomerAttributes(int customerId);
    // Newest local address first for a local customer.
    CustomerAddressList getCustomerAddress(int customerId);
    CustomerContactList getCustomerContact(int customerId);

    // The smallest negative id in use, 0 when none: new local rows count down from it.
    int getLastLocalCustomerId();
    int getLastLocalCustomerAddressId();
    int getLastLocalCustomerAttributesId();
    int getLastLocalCustomerContactsId();

    // Stores the customers and drops their attribute values, addresses and
    // contacts (stored again after them). A customer stored again keeps the hidden
    // mark the user gave it on this device. With `held` (a reply stored in parts)
    // only customers that held such rows before it lose them.
    bool saveToDatabaseCustomer(const std::optional<CustomerList>& customers, HeldParents* held = nullptr);
    // The customers holding attribute values, addresses or contacts.
    static std::optional<HeldParents> customersHoldingRows();
    bool saveToDatabaseCustomerAttribute(const std::optional<CustomerAttributeList>& attributes);
    bool saveToDatabaseCustomerContact(const std::optional<CustomerContactList>& contacts);
    // False for an empty list as well.
    bool saveToDatabaseCustomerAddress(const std::optional<CustomerAddressList>& addresses);
    // Replaces every field, all or none; false for an empty list as well.
    bool saveToDatabaseFieldsCustomerAttribute(const std::optional<CustomerFieldList>& fields);

    bool updateCustomerTableHiddenWithCustomerId(int customerId, int hidden);
    // Makes that address (contact) the customer's only default; id 0 clears it.
    bool updateAddressToDefault(int customerId, int addressId);
    bool updateContactToDefault(int customerId, int contactId);
    // The customer with its addresses, attribute values and contacts.
    bool deleteCustomerTableWithID(int customerId);
    // True when a stored quote order, uploaded or not, refers to the customer.
    bool isInUnsubmitOrder(int customerId);

    // Re-keying after a customer upload, each all or none: a failure leaves every row
    // as it was and answers false.
    // Each customer pid -> customer_id, with every row that refers to it (addresses,
    // attribute values, contacts, quote orders).
    bool updateCustomerTable(const std::optional<CustomerList>& customers);
    // Each address pID -> indexId, with customer_id = customerId.
    bool updateCustomerAddressTable(const std::optional<CustomerAddressList>& addresses);
    // Each attribute value pID -> attribute_id, with customer_id.
    bool updateCustomerAttributeTable(const std::optional<CustomerAttributeList>& attributes);
    // Each contact pID -> contactID, with customer_id = customerID.
    bool updateContactIdAfterUpload(const std::optional<CustomerContactList>& contacts);
};
