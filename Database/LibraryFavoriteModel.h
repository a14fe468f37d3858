#pragma once

#include "BaseDataModel.h"

// Owns the library favourite table.
class LibraryFavoriteModel : public BaseDataModel {
public:
};
