#pragma once

#include "BaseDataModel.h"

// Owns the product related-file table.
class ProductMaterialModel : public BaseDataModel {
public:
};
