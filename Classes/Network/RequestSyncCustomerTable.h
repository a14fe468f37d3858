#pragma once

#include "Classes/Network/NetView.h"
#include "Classes/Network/RequestInterfaceBase.h"
#include "Classes/Network/SyncTableStream.h"
#include "Database/Entities.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The reply of the customer-table sync (516).
class SyncCustomerTableRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<vantorel_customer_Entity>> customerTable;
    std::vector<std::shared_ptr<vantorel_customer_attribute_Entity>> customerAttributeTable;
    std::vector<std::shared_ptr<vantorel_fields_customer_attribute_Entity>> fieldsAttributeTable;
    std::vector<std::shared_ptr<vantorel_customer_address_Entity>> customerAddressTable;
    std::vector<std::shared_ptr<vantorel_customer_contact_entity>> customerContactTable;

    // Customers, their attributes, attribute fields and addresses together, those
    // stored while read included; contacts are not counted.
    std::size_t resultCount() const {
        return storedCount + customerTable.size() + customerAttributeTable.size() + fieldsAttributeTable.size() +
               customerAddressTable.size();
    }

    // Set when the records were stored as they were read: the lists are then
    // empty, and the records wait in the store's open transaction for its commit.
    std::shared_ptr<TablePartStore<SyncCustomerTableRst>> storedParts;
    // The records of the counted lists stored while read.
    std::size_t storedCount = 0;
};

// The customer-table sync (516).
class RequestSyncCustomerTable : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 516 };

    RequestSyncCustomerTable();

    std::string syncType = "customer";
    std::optional<std::string> isFull = std::string("true");
    // When set, the reply's records are stored while the text is read.
    std::shared_ptr<TablePartStore<SyncCustomerTableRst>> partStore;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
    // Reads the tables record by record from the text, never holding its whole document.
    std::shared_ptr<NetBaseRst> RequestDecodeText(std::string text) override;

    static std::shared_ptr<vantorel_customer_Entity> getCustomerEntity(const NetView& object);
    static std::shared_ptr<vantorel_customer_attribute_Entity> getCustomerAttributeEntity(const NetView& object);
    static std::shared_ptr<vantorel_fields_customer_attribute_Entity>
    getFieldsCustomerAttributeEntity(const NetView& object);
    static std::shared_ptr<vantorel_customer_address_Entity> getCustomerAddressEntity(const NetView& object);
    static std::shared_ptr<vantorel_customer_contact_entity> getCustomerContactEntity(const NetView& object);
};
