#pragma once

#include "Database/CatalogEntities.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

// What the product detail screen, opened in edit mode from a quote line, hands
// back: the product with its new count and attribute text for the line at the
// index, and the wish to go back.
class ProductDetailDelegate : public ui::Referable {
public:
    virtual void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& /*product*/, int /*index*/) {}
    virtual void back() {}
};
