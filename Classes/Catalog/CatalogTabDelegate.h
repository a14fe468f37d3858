#pragma once

#include "Platform/UI/WeakRef.h"

// What the catalogue screen answers when its tab is selected or left: its panels
// lie on the main controller's view, above the tab content.
class CatalogTabDelegate : public ui::Referable {
public:
    virtual void addCatologView() {}
    virtual void removeCalogView() {}
};

// What the catalogue screen asks of the main tabs it lies in; handed to it by
// the place that builds both.
class CatalogTabHost : public ui::Referable {
public:
    // The screen is told of its tab's selection and leaving from now on.
    virtual void setCatalogDelegate(CatalogTabDelegate* screen) = 0;
    virtual void selectCatalogTab() = 0;
    // The bar's buttons beside the category panel, or along the bar without it.
    virtual void moveTabButtons(bool withoutPanel) = 0;
};
