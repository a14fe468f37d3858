#pragma once

#include "BaseDataModel.h"

// Owns the customer, address, contact, attribute and attribute-field tables.
class CustomerModel : public BaseDataModel {
public:
};
