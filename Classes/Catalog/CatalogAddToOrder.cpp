/*
 * Takes a product through the add in stages, some of which wait for the user.
 * addProductWithDefaults hands it to presentChooser or fills in the attribute text itself, and
 * addChosenProduct is where both routes meet again. A currency conflict parks the product in
 * pending_ until clickedButtonAtIndex; commit then does the add and reports through onAdded.
 * presentChooserPopover can serve as the chooser step, with the factory that all instances share.
 */
#include "Classes/Catalog/CatalogAddToOrder.h"

#include "Classes/Catalog/ProductAttributeView.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Order/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"

#include <algorithm>
#include <utility>

namespace {
// The options of an attribute; none for a missing or empty list.
std::size_t optionCount(const product_attribute_cell_Entity& cell) {
    if (!cell.attributeList || cell.attributeList->empty()) return 0;
    // Options are separated by commas: "Red,Blue,Green" has two commas and counts as 3. An empty
    // list would count as 1 here, hence the test above.
    return std::size_t(std::count(cell.attributeList->begin(), cell.attributeList->end(), ',')) + 1;
}
bool hasValue(const product_attribute_cell_Entity& cell) {
    return cell.attributeValue && !cell.attributeValue->empty();
}
} // namespace

bool CatalogAddToOrder::prefillAttributes(AttributeList& attributes) {
    for (auto& cell : attributes) {
        // With a single option the list text is the option itself, so it is copied whole,
        // replacing any value the cell had.
        if (cell && optionCount(*cell) == 1) cell->attributeValue = *cell->attributeList;
    }
    // Asked after the loop, so the attributes just filled no longer count as unchosen.
    return firstUnchosenAttribute(attributes) >= 0;
}

int CatalogAddToOrder::firstUnchosenAttribute(const AttributeList& attributes) {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const auto& cell = attributes[i];
        // Null cells and cells without options are passed over but still counted, so the index is
        // a position in the list as given.
        if (cell && optionCount(*cell) > 0 && !hasValue(*cell)) return int(i);
    }
    return -1;
}

void CatalogAddToOrder::addProductWithDefaults(const Product& product) {
    if (!product) return;
    product->count = 1;
    AttributeList attributes = DataAccessManager::sharedDataModel()->getProductAttributeByProductId(product->product_id);
    if (prefillAttributes(attributes)) {
        // The chooser gets only the product, not the filled cells. With no presentChooser set, the
        // add ends here.
        if (presentChooser) presentChooser(product);
        return;
    }
    product->attributes = ProductAttributeView::attributesText(attributes);
    addChosenProduct(product);
}

void CatalogAddToOrder::addChosenProduct(const Product& product) {
    if (!product) return;
    if (QuoteOrderStore::sharedQuoteOrderStore()->diffItemCYExist(*product)) {
        pending_ = product;
        auto alert = std::make_shared<ui::AlertView>("", Language::text("NOTTHESAMEMONEYCY"), this,
                                                     Language::text("DONTSAVE"),
                                                     std::vector<std::string>{Language::text("SAVE")});
        alert->setTag(kCurrencyAlertTag);
        alert->show();
        return;
    }
    commit(product);
}

void CatalogAddToOrder::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    if (!alert || alert->tag() != kCurrencyAlertTag || !pending_) return;
    // Empties pending_ before the store is touched, so a second answer stops at the check above.
    Product product = std::exchange(pending_, nullptr);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // Index 0 is taken as "DONTSAVE", the alert's cancel title; any other index saves first.
    if (buttonIndex == 0) {
        store->removeCurrentQuoteOrder();
    } else if (!store->saveCurrentQuoteOrder()) {
        notify("FAILED");
        // onAdded stays silent here, as only commit calls it.
        return;
    }
    commit(product);
}

void CatalogAddToOrder::commit(const Product& product) {
    bool added = QuoteOrderStore::sharedQuoteOrderStore()->addToOrder(product);
    toast(added ? "ADDTOORDERSUCCESS" : "FAILED");
    if (onAdded) onAdded(added);
}

void CatalogAddToOrder::toast(const std::string& key) { std::make_shared<UIToast>()->show(Language::text(key)); }

void CatalogAddToOrder::notify(const std::string& key) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(key), nullptr,
                                                 Language::text("OK"));
    alert->show();
}

CatalogAddToOrder::ChooserFactory& CatalogAddToOrder::chooserFactory() {
    // Built on first use, so start-up code can fill it whatever the order in which other statics
    // are initialised.
    static ChooserFactory factory;
    return factory;
}

void CatalogAddToOrder::presentChooserPopover(const Product& product, gfx::Size size, const gfx::Rect& anchor,
                                              ui::View* inView) {
    if (!chooserFactory()) {
        // No dialog in this build: the user is told what is missing, nothing is added.
        toast("CHOOSEATTRIBUTE");
        return;
    }
    // popover_ is looked up when the answer comes, because it is assigned only after the factory
    // returns. This object must outlive a chooser that can still answer.
    auto content = chooserFactory()(product, [this](const Product& chosen) {
        // Dismissed but not reset, so this callback does not itself release the popover while the
        // chooser is still calling.
        if (popover_) popover_->dismissPopoverAnimated(true);
        addChosenProduct(chosen);
    });
    if (!content) return;
    popover_ = std::make_shared<ui::PopoverController>(content);
    popover_->setPopoverContentSize(size);
    popover_->presentPopoverFromRect(anchor, inView,
                                     ui::PopoverController::Down | ui::PopoverController::Left |
                                         ui::PopoverController::Right,
                                     true);
}
