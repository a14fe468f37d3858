#pragma once

#include "BaseDataModel.h"

// Owns the product-category link table.
class productAndcategoryXrefModel : public BaseDataModel {
public:
};
