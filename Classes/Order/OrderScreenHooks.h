#pragma once

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
}
class ProductDetailDelegate;
class QuoteOrderItemEntity;

// What the order screens need from screens of other subsystems; filled once at
// start-up by registerOrderScreens(), replaced by tests. An empty entry leaves its action out.
struct OrderScreenHooks {
    // Selects a tab of the main tab controller (1: the catalogue).
    std::function<void(int index)> selectTab;
    // Opens the service's sign-up page in the desktop's browser.
    std::function<void()> openSignUpPage;
    // Pushes the product detail screen of a quote line on the navigation
    // controller: in edit mode when inEdit, telling the delegate of the change
    // of the line at the index.
    std::function<void(ui::NavigationController* navigation, const std::shared_ptr<QuoteOrderItemEntity>& line,
                       ProductDetailDelegate* delegate, bool inEdit, int index)>
        showProductDetail;

    static OrderScreenHooks& shared();
};
