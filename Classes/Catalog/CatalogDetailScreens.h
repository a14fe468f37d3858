#pragma once

// Fills the catalogue's hooks for the detail, compare and favourites screens
// and the shell's inventory tab (one call at start-up).
void registerCatalogDetailScreens();
