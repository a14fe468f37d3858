#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <string>

namespace ui {
class Label;
}

// The short messages the detail screens show, and their one notification.
namespace catalog {
// A localised toast.
void toast(const std::string& key);
// An alert titled "NOTIFICATION" with a localised message and "OK".
void notify(const std::string& key);
// Shows a running discount beside the list price and strikes the price through;
// an empty text shows none. The discount label keeps the price label's size
// unless a width is given, and lies `gap` points right of the price text (of
// the label's width at most when capped).
void showDiscount(ui::Label* price, ui::Label* discount, const std::string& text, double gap, bool capAtLabelWidth,
                  double width = 0);
// "setCatalogLayOut" from the screen that asks, with the product picked and its list.
void postCatalogLayOut(int index, RecordList<vantorel_product_Entity> products, const void* origin);
} // namespace catalog
