#include "Classes/Order/OrderScreens.h"

#include "Classes/Order/QuoteOrderHistoryController.h"
#include "Classes/Shell/ShellScreens.h"

void registerOrderScreens() {
    ShellScreens::shared().orders = [] { return std::make_shared<QuoteOrderHistoryController>(); };
}
