#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <string>

// The short messages the detail screens show, and their one notification.
namespace catalog {
// A localised toast.
void toast(const std::string& key);
// An alert titled "NOTIFICATION" with a localised message and "OK".
void notify(const std::string& key);
// "setCatalogLayOut" from the screen that asks, with the product picked and its list.
void postCatalogLayOut(int index, RecordList<vantorel_product_Entity> products, const void* origin);
} // namespace catalog
