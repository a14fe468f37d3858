#pragma once

#include "BaseDataModel.h"

// Owns the product, product attribute, product attribute field, tag and tag-link tables.
class ProductModel : public BaseDataModel {
public:
};
