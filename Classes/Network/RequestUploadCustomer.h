#pragma once

#include "Classes/Network/RequestInterfaceBase.h"
#include "Database/Entities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The reply of the customer upload (520): for every uploaded row, the server's
// id beside the local (negative) id it replaces ("preId", kept in pid/pID).
class SubmitCustomerRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<vantorel_customer_Entity>> customerArry;
    std::vector<std::shared_ptr<vantorel_customer_address_Entity>> customerAddress;
    std::vector<std::shared_ptr<vantorel_customer_attribute_Entity>> customerAttributes;
    std::vector<std::shared_ptr<vantorel_customer_contact_entity>> customerContacts;
};

// Uploads the customers made on the device (520). syncData is the upload text,
// sent as one JSON string.
class RequestUploadCustomer : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 520 };

    RequestUploadCustomer();

    std::optional<std::string> syncData;

    void setSyncData(std::optional<std::string> value) { syncData = std::move(value); }
    void setReceiveDelegete(std::weak_ptr<NetworkRecDelegate> delegate) { receiveDelegete = std::move(delegate); }

    std::optional<std::string> RequestEncode() override;
    // The lists are read whatever the status; the sender uses them after "200" only.
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
};
