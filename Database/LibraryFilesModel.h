#pragma once

#include "BaseDataModel.h"

// Owns the library file table.
class LibraryFilesModel : public BaseDataModel {
public:
};
