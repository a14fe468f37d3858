#pragma once

#include "BaseDataModel.h"

// Owns the favourite table.
class FavoriteModel : public BaseDataModel {
public:
};
