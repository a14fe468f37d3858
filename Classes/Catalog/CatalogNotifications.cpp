/*
 * Posts the picked product with its list, and keeps the one shared function that answers for the
 * panel's state.
 */
#include "Classes/Catalog/CatalogNotifications.h"

#include "Platform/Foundation/NotificationCenter.h"

void postCatalogLayOut(int index, std::vector<std::shared_ptr<vantorel_product_Entity>> products, const void* origin) {
    fnd::NotificationCenter::defaultCenter().post(catalog::kSetCatalogLayOut, origin,
                                                  catalog::CatalogLayOut{index, std::move(products)});
}

PanelStateSource& catalogPanelStateSource() {
    static PanelStateSource source;
    return source;
}

// Reads 0 until a source has been set.
int catalogPanelState() { return catalogPanelStateSource() ? catalogPanelStateSource()() : 0; }
