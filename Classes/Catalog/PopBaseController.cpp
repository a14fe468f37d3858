/*
 * Builds the title bar shared by the full-screen pop-ups and sends every way out through the
 * delegate. The bar, label and button are null until viewDidLoad has run, so updateLanguage tests
 * the button first. The close button ends in close(), while closeAndShowProduct closes first and
 * then posts the chosen product.
 */
#include "Classes/Catalog/PopBaseController.h"

#include "Classes/Catalog/CatalogMessages.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"

void PopBaseController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    titlebar_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    titlebar_->setUserInteractionEnabled(true);
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    background->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    titlebar_->addSubview(background);

    lblTittle_ = std::make_shared<ui::Label>(gfx::Rect{0, 7, 1024, 30});
    lblTittle_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    lblTittle_->setTextColor(gfx::Color::whiteColor());
    lblTittle_->setTextAlignment(gfx::TextAlignment::Center);
    titlebar_->addSubview(lblTittle_);

    btnClose_ = std::make_shared<ui::Button>(gfx::Rect{949, 5, 60, 34});
    PublicFunction::initializeToButtonHeight34(btnClose_.get());
    btnClose_->setTitle(Language::text("CLOSE"));
    btnClose_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { close(); });
    titlebar_->addSubview(btnClose_);
    view()->addSubview(titlebar_);
}

void PopBaseController::close() {
    if (auto* d = delegate.get()) d->dismissPopController(true);
}

void PopBaseController::closeAndShowProduct(const RecordList<vantorel_product_Entity>& products, int index) {
    // With products {A, null, B} and index 2, shown becomes {A, B} and shownIndex 1. An index that
    // is out of range or names a null entry leaves -1, so the screen closes and nothing is posted.
    RecordList<vantorel_product_Entity> shown;
    int shownIndex = -1;
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (!products[i]) continue;
        if (int(i) == index) shownIndex = int(shown.size());
        shown.push_back(products[i]);
    }
    // Posted in the opener's name: the screen that opened this one is where the user goes back to.
    const void* opener = delegate.get() ? dynamic_cast<const void*>(delegate.get()) : nullptr;
    // The opener's address is read before this call, and after it only locals are used, so the
    // post does not depend on the state the delegate leaves this screen in.
    close();
    if (shownIndex >= 0) catalog::postCatalogLayOut(shownIndex, std::move(shown), opener);
}

void PopBaseController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (btnClose_) btnClose_->setTitle(Language::text("CLOSE"));
}
