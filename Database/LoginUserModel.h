#pragma once

#include "BaseDataModel.h"

// Owns the local login-user table.
class LoginUserModel : public BaseDataModel {
public:
};
