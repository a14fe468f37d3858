#include "Classes/Catalog/CatalogMessages.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/UIToast.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"

namespace catalog {

void toast(const std::string& key) { std::make_shared<UIToast>()->show(Language::text(key)); }

void notify(const std::string& key) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(key), nullptr,
                                                 Language::text("OK"));
    alert->show();
}

void postCatalogLayOut(int index, RecordList<vantorel_product_Entity> products, const void* origin) {
    fnd::NotificationCenter::defaultCenter().post(CatalogNotifications::kSetCatalogLayOut, origin,
                                                  CatalogNotifications::CatalogLayout{index, std::move(products)});
}

} // namespace catalog
