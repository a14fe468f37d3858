#pragma once

#include "BaseDataModel.h"

// Owns the category table.
class CategoryModel : public BaseDataModel {
public:
};
