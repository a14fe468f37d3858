#pragma once

#include "BaseDataModel.h"

// Owns the icon table.
class IconModel : public BaseDataModel {
public:
};
