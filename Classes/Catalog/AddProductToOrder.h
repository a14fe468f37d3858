#pragma once

#include "Classes/Catalog/AddToOrderController.h"
#include "Database/AttributeCellEntities.h"
#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"

#include <functional>
#include <memory>
#include <string>

// The one way every catalogue screen (grid, compare, favourites, related
// products, detail screen) adds a product to the current quote order:
//  1. the attribute choice first: single options are taken at once, and the
//     add-to-order dialog opens only when an attribute offers several options
//     (an attribute without options never blocks);
//  2. then the currency question (alert 8801) when the current order holds
//     another currency: "DONTSAVE" drops the current order, "SAVE" stores it, and a
//     failed save ends the add with "FAILED" while the order stays open;
//  3. then QuoteOrderStore addToOrder: and the toast "ADDTOORDERSUCCESS" or "FAILED".
// The choice comes before the question, so an add refused or abandoned in the
// dialog never costs the user the current order.
class AddProductToOrder : public ui::AlertViewDelegate,
                          public AddToOrderControllerDelegate,
                          public ui::PopoverControllerDelegate {
public:
    static constexpr int kCurrencyAlertTag = 8801;

    struct Attributes {
        RecordList<product_attribute_cell_Entity> cells; // single options already chosen
        bool needsChoice = false;                        // some attribute offers several options
    };
    // The product's attributes as a list screen finds them.
    static Attributes examineAttributes(int productId);
    // "field:value" for each cell with a non-empty value, joined by ",".
    static std::string attributesText(const RecordList<product_attribute_cell_Entity>& cells);

    // From a list screen: count 1; the dialog (popoverSize, from the rect in the
    // view, arrow down, left or right) when a choice is needed; then steps 2 and 3.
    void addFromList(const std::shared_ptr<vantorel_product_Entity>& product, ui::View* inView,
                     const gfx::Rect& fromRect, gfx::Size popoverSize = {400, 250});
    // The product's count and attributes already chosen (detail screen): steps 2 and 3.
    void addChosen(const std::shared_ptr<vantorel_product_Entity>& product);

    // Told after each add that ended: true when the product went into the order.
    std::function<void(bool added)> onFinished;

    // The dialog's popover while it is shown.
    std::shared_ptr<ui::PopoverController> addToOrderPopController;
    // The product waiting for the answer to the currency question.
    std::shared_ptr<vantorel_product_Entity> pendingProduct;

    void addProductToOrderWithProduct(const std::shared_ptr<vantorel_product_Entity>& product) override;
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void popoverControllerDidDismissPopover(ui::PopoverController*) override;

private:
    void add(const std::shared_ptr<vantorel_product_Entity>& product);
    void finish(bool added);
};
