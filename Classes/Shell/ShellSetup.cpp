#include "Classes/Shell/ShellSetup.h"

#include "Classes/Catalog/CatalogDetailScreens.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/ShellScreens.h"

void registerScreens() {
    auto& screens = ShellScreens::shared();
    screens.home = [] { return std::make_shared<HomeViewController>(); };
    registerCatalogDetailScreens();
}
