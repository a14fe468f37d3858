#pragma once

#include "BaseDataModel.h"

// Owns the quote-order and quote-order line tables.
class QuoteOrderModel : public BaseDataModel {
public:
};
