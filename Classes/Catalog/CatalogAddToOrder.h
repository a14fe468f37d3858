#pragma once

#include "Database/AttributeCellEntities.h"
#include "Database/CatalogEntities.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one way the catalogue screens put a product into the current quote
// order. The order of the checks matters: a product that still needs an
// attribute choice goes to the chooser before anything else, so the currency
// question ("DONTSAVE" drops the current order) is only asked for an add that
// will then happen; a failed save keeps the current order and adds nothing.
class CatalogAddToOrder : public ui::AlertViewDelegate {
public:
    static constexpr int kCurrencyAlertTag = 8801;
    using AttributeList = std::vector<std::shared_ptr<product_attribute_cell_Entity>>;
    using Product = std::shared_ptr<vantorel_product_Entity>;

    // Makes the attribute and quantity chooser (the add-to-order dialog) for a
    // product; the chooser calls back with the product once its attributes and
    // quantity are chosen. Filled once by the dialog's owner at start-up.
    using ChooserFactory =
        std::function<std::shared_ptr<ui::ViewController>(const Product&, std::function<void(const Product&)> chosen)>;
    static ChooserFactory& chooserFactory();
    // Shows the chooser in a popover of the size pointing at the rect of the
    // view (arrow down, left or right); its answer closes it and goes on with
    // addChosenProduct.
    void presentChooserPopover(const Product& product, gfx::Size size, const gfx::Rect& anchor, ui::View* inView);
    ui::PopoverController* chooserPopover() const { return popover_.get(); }

    // Shows the attribute and quantity chooser for a product that needs a
    // choice; the chooser later hands the product back to addChosenProduct.
    std::function<void(const Product&)> presentChooser;
    // Told after each finished add (true when the store took the product).
    std::function<void(bool added)> onAdded;

    // Attributes whose option list holds exactly one option take it as their
    // value. True when some attribute offers several options and has no value
    // yet; attributes without options never need a choice.
    static bool prefillAttributes(AttributeList& attributes);
    // The index of the first attribute that offers options but has no value, or -1.
    static int firstUnchosenAttribute(const AttributeList& attributes);

    // From a tile, column or cart button: count 1, attributes from the store;
    // the chooser when a choice is needed, otherwise on to the currency check.
    void addProductWithDefaults(const Product& product);
    // A product whose count and attributes are set: the currency question when
    // the current order holds another currency, then the add.
    void addChosenProduct(const Product& product);

    // The currency question's answer (tag 8801 only).
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

    // The product waiting for the currency answer.
    const Product& pendingProduct() const { return pending_; }

    // Shows a localised toast.
    static void toast(const std::string& key);
    // Shows "NOTIFICATION" with a localised message and "OK".
    static void notify(const std::string& key);

private:
    void commit(const Product& product);
    Product pending_;
    std::shared_ptr<ui::PopoverController> popover_;
};
