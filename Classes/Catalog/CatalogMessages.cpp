/*
 * Shows localised toasts and alerts, lays out a discount beside its struck-through price, and
 * posts the product picked on a screen. The functions keep no state of their own.
 */
#include "Classes/Catalog/CatalogMessages.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/UIToast.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Label.h"

#include <algorithm>
#include <cfloat>

namespace catalog {

void toast(const std::string& key) { std::make_shared<UIToast>()->show(Language::text(key)); }

void notify(const std::string& key) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(key), nullptr,
                                                 Language::text("OK"));
    alert->show();
}

void showDiscount(ui::Label* price, ui::Label* discount, const std::string& text, double gap, bool capAtLabelWidth,
                  double width) {
    // Done before the test for an empty text, so clearing a discount also removes the line an
    // earlier call drew.
    PublicFunction::removeDeletionLineFromLabel(price);
    if (text.empty()) {
        discount->setText("");
        discount->setFrame({});
        return;
    }
    gfx::Rect p = price->frame();
    // Measures the text, not the label: a price at x 10 with text 60 wide and a gap of 5 puts the
    // discount at x 75. Capped by a label 50 wide, it starts at 65.
    double w = gfx::sizeWithFont(price->text(), price->font(), {FLT_MAX, 40}).width;
    if (capAtLabelWidth) w = std::min(w, p.width());
    discount->setFrame({p.x() + w + gap, p.y(), width > 0 ? width : p.width(), p.height()});
    discount->setText(text);
    PublicFunction::addDeletionLineToLabel(price);
}

void postCatalogLayOut(int index, RecordList<vantorel_product_Entity> products, const void* origin) {
    fnd::NotificationCenter::defaultCenter().post(CatalogNotifications::kSetCatalogLayOut, origin,
                                                  CatalogNotifications::CatalogLayout{index, std::move(products)});
}

} // namespace catalog
