#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}
class ProductDetailDelegate;
class QuoteOrderItemEntity;

// What the order screens need from screens of other subsystems; the program's
// set-up fills each entry once. An empty entry leaves its action out.
struct OrderScreenHooks {
    // Selects a tab of the main tab controller (1: the catalogue).
    std::function<void(int index)> selectTab;
    // Opens an address with the desktop's browser.
    std::function<void(const std::string& address)> openURL;
    // The product detail screen for a quote line: in edit mode when inEdit, with
    // the delegate told of the change of the line at the index.
    std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<QuoteOrderItemEntity>& line,
                                                      ProductDetailDelegate* delegate, bool inEdit, int index)>
        productDetail;

    static OrderScreenHooks& shared();
};
