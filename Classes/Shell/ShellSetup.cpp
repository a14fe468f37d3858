#include "Classes/Shell/ShellSetup.h"

#include "Classes/Catalog/CatalogDetailScreens.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Login/WeclomeViewController.h"
#include "Classes/Order/OrderScreens.h"
#include "Classes/Shell/HomeViewController.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Sync/SyncViewController.h"

void registerScreens() {
    auto& screens = ShellScreens::shared();
    screens.loginScreen = [] { return WeclomeViewController::make(); };
    screens.home = [] { return std::make_shared<HomeViewController>(); };
    screens.sync = [] { return SyncViewController::make(); };
    screens.library = [] { return std::make_shared<SaleslibraryController>(); };
    registerCatalogDetailScreens();
    registerOrderScreens();
}
