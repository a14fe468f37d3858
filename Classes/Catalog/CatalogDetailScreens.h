#pragma once

#include "Classes/Catalog/CatalogScreens.h"
#include "Classes/Catalog/ProductDetailController.h"

// The catalogue's detail, compare and favourites screens, for the container
// that opens them; the detail screens open their related files through the
// factory given.
CatalogScreens catalogDetailScreens(ProductDetailController::RelatedFilesFactory relatedFiles);
