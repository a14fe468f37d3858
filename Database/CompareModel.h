#pragma once

#include "BaseDataModel.h"

// Owns the compare table.
class CompareModel : public BaseDataModel {
public:
};
