#pragma once

#include "Database/CustomerModel.h"

#include <memory>
#include <optional>
#include <string>

// One customer as the lists and searches pass it around. A copy shares its
// lists with the source.
class PersonInfo {
public:
    int pid = 0; // negative for a customer made on the device and not uploaded
    std::string name;
    std::string customer_info_id;
    CustomerAttributeCellList attribute;
    CustomerAddressList address;
    CustomerContactList contact;
    double discount = 0;
    bool hidden = false;
};

// One contact of a customer, as the contact search and grouping show it.
class ContactMode {
public:
    std::optional<std::string> fristName;
    std::optional<std::string> lastName;
    std::shared_ptr<PersonInfo> personInfo;
};
