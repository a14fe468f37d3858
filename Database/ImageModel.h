#pragma once

#include "BaseDataModel.h"

// Owns the image table (and the icon lookup by title).
class ImageModel : public BaseDataModel {
public:
};
