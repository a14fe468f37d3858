#pragma once

// Records of the customer tables. Conventions as in CatalogEntities.h.

#include "AttributeCellEntities.h"

#include <optional>
#include <string>

class vantorel_customer_Entity {
public:
    // Not stored: in an upload reply, the local id the server's id replaces.
    int pid = 0;
    // Negative for a customer made on the device and not yet uploaded.
    int customer_id = 0;
    std::optional<std::string> customer_info_id;
    std::optional<std::string> customer_name;
    int customer_publish = 0;
    int customer_ordering = 0;
    // The column holds a double; narrowed to single precision when read.
    float discount = 0.0f;
    // 1 when the user hid the customer on this device.
    int hidden = 0;
};

class vantorel_customer_attribute_Entity {
public:
    // Not stored: local id replaced after upload.
    int pID = 0;
    int attribute_id = 0;
    int customer_id = 0;
    int attribute_fields_id = 0;
    std::optional<std::string> attribute_value;
};

class vantorel_fields_customer_attribute_Entity {
public:
    int field_id = 0;
    std::optional<std::string> field_name;
    std::optional<std::string> description;
    std::optional<std::string> data_type;
    std::optional<std::string> selection_list;
    int display = 0;
    int published = 0;
};

class vantorel_customer_address_Entity {
public:
    // Not stored: in an upload reply, the local id the server's id replaces.
    int pID = 0;
    // Column id; negative while made on the device and not uploaded.
    int indexId = 0;
    // Column customer_id.
    int customerId = 0;
    // Columns address, city, state, zip_code.
    std::optional<std::string> customerAddress;
    std::optional<std::string> customerCity;
    std::optional<std::string> customerState;
    std::optional<std::string> customerZipCode;
    // Column isDefault.
    bool isDefault = false;
};

class vantorel_customer_contact_entity {
public:
    // Not stored: in an upload reply, the local id the server's id replaces.
    int pID = 0;
    // Column customer_id.
    int customerID = 0;
    // Column contact_id; negative while made on the device and not uploaded.
    int contactID = 0;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> job_title;
    std::optional<std::string> work_phone;
    std::optional<std::string> mobile_phone;
    std::optional<std::string> email;
    std::optional<std::string> im;
    std::optional<std::string> note;
    // Column isDefault.
    bool isDeful = false;
};
