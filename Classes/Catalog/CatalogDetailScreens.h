#pragma once

// Fills the catalogue's hooks for the detail, compare and favourites screens
// (one call at start-up).
void registerCatalogDetailScreens();
