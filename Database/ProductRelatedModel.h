#pragma once

#include "BaseDataModel.h"

// Owns the related-product table.
class ProductRelatedModel : public BaseDataModel {
public:
};
