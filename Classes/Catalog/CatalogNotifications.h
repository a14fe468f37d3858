#pragma once

#include "Database/CatalogEntities.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Names and payloads of the notifications the catalogue's screens send each other.
namespace catalog {
inline constexpr const char* kSetCatalogLayOut = "setCatalogLayOut";
inline constexpr const char* kDetailOnClickTagListener = "detailOnClickTagListener";
inline constexpr const char* kChangeMasterViewState = "changeMasterViewState";

// "setCatalogLayOut": open the detail screen on product `index` of the list.
// The notification's object is the screen that asks, so that an opener other
// than the catalogue tab can answer where the user is.
struct CatalogLayOut {
    int index = 0;
    std::vector<std::shared_ptr<vantorel_product_Entity>> products;
};
} // namespace catalog

// The category panel's mode (0 categories, 1 tags) as the panel reports it; 0
// while no panel has registered its source.
using PanelStateSource = std::function<int()>;
PanelStateSource& catalogPanelStateSource();
int catalogPanelState();

void postCatalogLayOut(int index, std::vector<std::shared_ptr<vantorel_product_Entity>> products, const void* origin);
