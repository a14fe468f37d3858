#pragma once

#include "Classes/Catalog/ProductDetailController.h"

// Fills the catalogue's hooks for the detail, compare and favourites screens
// (one call at start-up); the detail screens open their related files through
// the factory given.
void registerCatalogDetailScreens(ProductDetailController::RelatedFilesFactory relatedFiles);
