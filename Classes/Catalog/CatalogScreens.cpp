#include "Classes/Catalog/CatalogScreens.h"

CatalogScreens& CatalogScreens::shared() {
    static CatalogScreens screens;
    return screens;
}
