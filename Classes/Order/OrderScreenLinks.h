#pragma once

#include "Platform/UI/WeakRef.h"

#include <functional>
#include <memory>

namespace ui {
class ViewController;
}
class QuoteOrderItemEntity;
class vantorel_product_Entity;

// The quote editor's side of a quote line's product screen.
class QuoteLineEditor : public ui::Referable {
public:
    // The line at the index as the product screen changed it: the product with
    // its count and attributes.
    virtual void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>& product, int index) = 0;
};

// What the order screens need of the screens of other subsystems, handed to them
// by the place that builds them. An empty entry leaves its action out.
struct OrderScreenLinks {
    // Shows the catalogue's tab, where products are added to the current order.
    std::function<void()> selectCatalogTab;
    // Opens the service's sign-up page in the desktop's browser.
    std::function<void()> openSignUpPage;
    // The product screen of a quote line: editable when inEdit, telling the
    // editor of the change of the line at the index.
    std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<QuoteOrderItemEntity>& line,
                                                      QuoteLineEditor* editor, bool inEdit, int index)>
        quoteLineScreen;
};
