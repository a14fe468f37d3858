#pragma once

#include "BaseDataModel.h"

// Owns the stored configuration table.
class ConfigMode : public BaseDataModel {
public:
};
