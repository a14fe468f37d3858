/*
 * Shows one button that passes a tap on to the delegate, and renews its caption when the language
 * changes.
 */
#include "Classes/Shell/LoginPopController.h"

#include "Classes/Common/Language.h"

void LoginPopController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    gobackButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 300, 40});
    gobackButton->setBackgroundColor(gfx::Color::rgb255(64, 95, 131));
    gobackButton->layer().setCornerRadius(8);
    gobackButton->setClipsToBounds(true);
    gobackButton->setTitle(Language::text("GOBACKTOLOGIN"));
    // The controller owns the button and the button owns this handler, so a strong capture would
    // form a cycle and neither would ever be freed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    gobackButton->addTarget(ui::Control::Event::TouchUpInside, [weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<LoginPopController>(weak.lock())) self->goBackLoginView();
    });
    view()->addSubview(gobackButton);
}

void LoginPopController::goBackLoginView() {
    if (delegate) delegate->goBackLoginView();
}

void LoginPopController::updateLanguage(BaseViewController*) {
    if (gobackButton) gobackButton->setTitle(Language::text("GOBACKTOLOGIN"));
}
