#pragma once

#include "BaseDataModel.h"

// Owns the product price table.
class PriceModel : public BaseDataModel {
public:
};
