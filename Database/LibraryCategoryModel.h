#pragma once

#include "BaseDataModel.h"

// Owns the library category and pending file-update tables.
class LibraryCategoryModel : public BaseDataModel {
public:
};
