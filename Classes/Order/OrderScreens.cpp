/*
 * Connects the order screens to the shell, the sign-up page and the catalogue by storing functions
 * in two shared hook objects. No screen is built at registration; each stored function does its
 * work when it is called. The largest one pushes the catalogue's detail screen, dressed for a
 * single quote line, and gives it a Back button that leads to the quote editor which opened it.
 */
#include "Classes/Order/OrderScreens.h"

#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/ScreenHooks.h"
#include "Classes/Order/OrderScreenHooks.h"
#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Platform/UI/NavigationController.h"

#include <cstdio>

namespace {

// The product of a quote line in the catalogue's detail screen: with the line's
// attributes and quantity, editable only for an order in edit, and no walking
// to other products.
void showProductDetail(ui::NavigationController* navigation, const std::shared_ptr<QuoteOrderItemEntity>& line,
                       ProductDetailDelegate* delegate, bool inEdit, int index) {
    // Everything below dereferences these three, so a missing one means that no screen is pushed.
    if (!navigation || !line || !line->product) return;
    auto detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(line->product);
    detail->setProductID(line->product->product_id);
    detail->setDelegate(delegate);
    // The index goes along in edit mode only, because it names the line that a save hands back to
    // the delegate.
    if (inEdit) {
        detail->setIsInEdit(true);
        detail->setItemIndex(index);
    }
    auto back = std::make_shared<ui::Button>(gfx::Rect(0, 0, 78, 34));
    PublicFunction::initializeToBackButtonHeight34(back.get());
    back->setTitle(Language::text("BACK"));
    // The button holds the editor weakly, so a tap after the editor is gone does nothing instead
    // of reaching a dead object. The same holds when the delegate is null or of another class,
    // since the weak pointer then stays empty.
    auto* editor = dynamic_cast<QuoteOrderViewController*>(delegate);
    std::weak_ptr<ui::ViewController> owner = editor ? editor->weak_from_this() : std::weak_ptr<ui::ViewController>();
    back->addTarget(ui::Control::Event::TouchUpInside, [owner](ui::Control&) {
        if (auto screen = std::dynamic_pointer_cast<QuoteOrderViewController>(owner.lock())) screen->btnBackClick();
    });
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = back;
    detail->navigationItem().leftBarButtonItem = item;
    navigation->pushViewController(detail, true);
    // The quote history hides this bar for its own title bar, so it has to be shown again for the
    // Back button.
    navigation->setNavigationBarHidden(false);
    navigation->navigationBar()->setBackgroundImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    navigation->updateNavigationBar();

    detail->tapToLeftProduct->setHidden(true);
    detail->tapToRightProduct->setHidden(true);
    // The loop walks a copy of the list, because removing a recognizer changes the view's own
    // list.
    for (const auto& recognizer : std::vector(detail->view()->gestureRecognizers())) {
        if (dynamic_cast<ui::SwipeGestureRecognizer*>(recognizer.get()))
            detail->view()->removeGestureRecognizer(recognizer.get());
    }
    detail->attributeView->setAttributeValues(line->attributesArray());
    detail->countTextField->setText(std::to_string(line->quantity));
    // An order out of edit keeps its attributes visible but locked, while the count and the
    // buttons that change the order disappear.
    if (!inEdit) {
        for (ui::View* view :
             {static_cast<ui::View*>(detail->countTextField.get()), static_cast<ui::View*>(detail->deleteBtn.get()),
              static_cast<ui::View*>(detail->addBtn.get()), static_cast<ui::View*>(detail->addToOrderBtn.get())}) {
            view->setHidden(true);
        }
        detail->attributeView->setReadOnly(true);
    }
}

} // namespace

void registerOrderScreens() {
    ShellScreens::shared().orders = [] { return std::make_shared<QuoteOrderHistoryController>(); };
    auto& hooks = OrderScreenHooks::shared();
    // Does nothing until the application has its tab bar controller.
    hooks.selectTab = [](int index) {
        auto* app = VantorelAppDelegate::sharedAppDelegate();
        if (app && app->tabBarController) app->tabBarController->selectTab(index);
    };
    hooks.openSignUpPage = [] { ScreenHooks::openSignUpPage(); };
    hooks.showProductDetail = showProductDetail;
}
