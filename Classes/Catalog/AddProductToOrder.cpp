/*
 * Carries a product from a tap in a list, or from a choice already made, to the quote order store,
 * stopping whenever the user must answer. addFromList either fills in the attributes itself or
 * opens the dialog, whose answer arrives in addProductToOrderWithProduct. Both paths meet in
 * addChosen, which adds at once or parks the product in pendingProduct until clickedButtonAtIndex.
 * This object is the delegate of dialog, popover and alert alike.
 */
#include "Classes/Catalog/AddProductToOrder.h"

#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/RunLoop.h"

AddProductToOrder::Attributes AddProductToOrder::examineAttributes(int productId) {
    Attributes result;
    result.cells = DataAccessManager::sharedDataModel()->getProductAttributeByProductId(productId);
    for (auto& cell : result.cells) {
        if (!cell->attributeList || cell->attributeList->empty()) continue;
        auto options = ProductAttributeView::optionsOf(*cell);
        // Anything but exactly one option asks for a choice, even a non-empty list from which
        // optionsOf returns nothing.
        if (options.size() == 1) {
            cell->attributeValue = options.front();
        } else {
            result.needsChoice = true;
        }
    }
    return result;
}

std::string AddProductToOrder::attributesText(const RecordList<product_attribute_cell_Entity>& cells) {
    return ProductAttributeView::attributesText(cells);
}

void AddProductToOrder::addFromList(const std::shared_ptr<vantorel_product_Entity>& product, ui::View* inView,
                                    const gfx::Rect& fromRect, gfx::Size popoverSize) {
    if (!product) return;
    product->count = 1;
    Attributes attributes = examineAttributes(product->product_id);
    // The examined cells serve this branch only; the dialog reads its own by product_id.
    if (!attributes.needsChoice) {
        product->attributes = attributesText(attributes.cells);
        addChosen(product);
        return;
    }
    if (!inView) return;
    auto chooser = std::make_shared<AddToOrderController>();
    chooser->setDelegate(this);
    // Must come before the popover is shown, because the dialog's viewDidLoad finds the attributes
    // through this product.
    chooser->setProduct_Entity(product);
    chooser->contentSizeForViewInPopover = popoverSize;
    addToOrderPopController = std::make_shared<ui::PopoverController>(chooser);
    addToOrderPopController->setPopoverContentSize(popoverSize);
    addToOrderPopController->delegate = this;
    addToOrderPopController->presentPopoverFromRect(
        fromRect, inView, ui::PopoverController::Down | ui::PopoverController::Left | ui::PopoverController::Right,
        true);
}

void AddProductToOrder::addProductToOrderWithProduct(const std::shared_ptr<vantorel_product_Entity>& product) {
    auto chosen = product; // the dialog that holds it goes with its popover
    // Moving the pointer out empties the member first, so a dismissal callback that resets it
    // cannot destroy the popover in mid-call.
    if (auto popover = std::move(addToOrderPopController)) {
        popover->dismissPopoverAnimated(true);
        // The dialog is still answering its button: let it go on the next turn of the loop.
        fnd::RunLoop::main().post([popover] {});
    }
    addChosen(chosen);
}

// onFinished is not called on this path, so a listener hears nothing of an abandoned choice.
void AddProductToOrder::popoverControllerDidDismissPopover(ui::PopoverController*) {
    addToOrderPopController.reset(); // a tap outside: nothing is added
}

void AddProductToOrder::addChosen(const std::shared_ptr<vantorel_product_Entity>& product) {
    if (!product) return;
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if (store->diffItemCYExist(*product)) {
        pendingProduct = product;
        auto alert =
            std::make_shared<ui::AlertView>("", Language::text("NOTTHESAMEMONEYCY"), this, Language::text("DONTSAVE"),
                                            std::vector<std::string>{Language::text("SAVE")});
        alert->setTag(kCurrencyAlertTag);
        alert->show();
        return;
    }
    add(product);
}

void AddProductToOrder::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    // Once the product has been taken out below, a repeated answer finds none and does nothing.
    if (alert->tag() != kCurrencyAlertTag || !pendingProduct) return;
    auto product = std::move(pendingProduct);
    pendingProduct.reset();
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if (buttonIndex == alert->cancelButtonIndex()) {
        store->removeCurrentQuoteOrder();
    } else if (!store->saveCurrentQuoteOrder()) {
        auto failed = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("FAILED"), nullptr,
                                                      Language::text("OK"));
        failed->show();
        // pendingProduct is already empty here, so the user has to start the add again.
        finish(false);
        return;
    }
    // Goes to add and not back to addChosen, so the currency question is not asked a second time.
    add(product);
}

void AddProductToOrder::add(const std::shared_ptr<vantorel_product_Entity>& product) {
    const bool added = QuoteOrderStore::sharedQuoteOrderStore()->addToOrder(product);
    std::make_shared<UIToast>()->show(Language::text(added ? "ADDTOORDERSUCCESS" : "FAILED"));
    finish(added);
}

void AddProductToOrder::finish(bool added) {
    if (onFinished) onFinished(added);
}
