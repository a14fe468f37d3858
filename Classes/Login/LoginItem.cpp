/*
 * Assembles a tile from a background, a fitted logo, a caption and a corner delete button, and
 * runs the tile's delete mode. Switching shaking on starts the wiggle and uncovers the delete
 * button, whose tap leads through confirmDelete to an alert. Only the alert's confirmation reaches
 * the delegate, which does the actual removing. The client id and the demo flag feed one caption,
 * so they may be set in either order.
 */
#include "Classes/Login/LoginItem.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/UI/Layer.h"

namespace {
constexpr double kWiggleRadians = 0.017453292; // one degree
// Spans x 70 to 220 of the 231-wide tile and is centred in its height: 15 + 30 + 15 = 60.
const gfx::Rect kCaptionFrame{70, 15, 150, 30};
const gfx::Rect kDemoCaptionFrame{110, 15, 90, 30};
} // namespace

LoginItem::LoginItem(gfx::Rect frame) : ui::Button(frame) {
    setBackgroundImage(SkinManager::resourceImageNamed("logobtn.png"));
    gfx::Image on = SkinManager::resourceImageNamed("logobtn-on.png");
    setBackgroundImage(on, Selected);
    setBackgroundImage(on, Highlighted);
    setBackgroundImage(on, Selected | Highlighted);

    logo_ = std::make_shared<ui::ImageView>(bounds());
    logo_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(logo_);

    caption_ = std::make_shared<ui::Label>(kCaptionFrame);
    caption_->setTextAlignment(gfx::TextAlignment::Center);
    caption_->setFont(gfx::Font::boldSystemFontOfSize(20));
    caption_->setAdjustsFontSizeToFitWidth(true);
    caption_->setMinimumFontSize(15);
    caption_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    caption_->setTextColor(gfx::Color::rgb255(46, 109, 173));
    // Stays hidden until setHasNoLogo(true) shows it.
    caption_->setHidden(true);
    addSubview(caption_);

    // Reaches to x 240 and up to y -10, so 9 points past the tile's right edge and 10 above its
    // top; hitTest has to cover that part.
    btnDelete_ = std::make_shared<ui::Button>(gfx::Rect{210, -10, 30, 30});
    btnDelete_->setImage(SkinManager::resourceImageNamed("file-del.png"));
    btnDelete_->setHidden(true);
    btnDelete_->addTarget(Event::TouchUpInside, [this](ui::Control&) { confirmDelete(); });
    addSubview(btnDelete_);
}

LoginItem::~LoginItem() {
    // The alert can outlive the tile, and a later answer must not reach a destroyed delegate.
    if (auto alert = confirmAlert_.lock()) alert->delegate = nullptr;
}

void LoginItem::setClientId(const std::string& clientId) {
    clientId_ = clientId;
    refreshCaption();
}

void LoginItem::setIsDemo(bool isDemo) {
    isDemo_ = isDemo;
    caption_->setFrame(isDemo ? kDemoCaptionFrame : kCaptionFrame);
    refreshCaption();
}

void LoginItem::setHasNoLogo(bool hasNoLogo) {
    hasNoLogo_ = hasNoLogo;
    caption_->setHidden(!hasNoLogo);
}

void LoginItem::refreshCaption() { caption_->setText(isDemo_ ? "Demo" : clientId_); }

void LoginItem::setLogo(const gfx::Image& image, gfx::EdgeInsets insets) {
    logo_->setImage(image);
    // With insets of 10, 10, 10 and 160 on the right, a 231 by 60 tile leaves the logo 61 by 40.
    logo_->setFrame(gfx::insetRect(bounds(), insets));
}

void LoginItem::setShaking(bool shaking) {
    shaking_ = shaking;
    btnDelete_->setHidden(!shaking);
    if (!shaking) {
        layer().removeAnimation(kShakeAnimation);
        return;
    }
    ui::LayerAnimation wiggle;
    wiggle.keyPath = ui::LayerAnimation::KeyPath::Rotation;
    wiggle.fromValue = 0;
    wiggle.toValue = kWiggleRadians;
    wiggle.duration = 0.1;
    wiggle.autoreverses = true;
    // At 0.1 seconds a run this lasts over 115 days, so in effect only removeAnimation ends it.
    wiggle.repeatCount = 100000000;
    layer().addAnimation(wiggle, kShakeAnimation);
}

ui::View* LoginItem::hitTest(gfx::Point p) {
    if (shaking_ && !isHidden() && isUserInteractionEnabled() && btnDelete_->frame().contains(p))
        return btnDelete_.get();
    return ui::Button::hitTest(p);
}

void LoginItem::confirmDelete() {
    if (!shaking_) return;
    std::string title, message;
    if (isDemo_) {
        title = Language::format("DELETESHORTCUT", {"Demo"});
        message = Language::text("DELETEDEMOSHORTCUT");
    } else {
        title = Language::format("DELETESHORTCUT", {clientId_});
        message = Language::format("DELETENORMALSHORTCUT", {clientId_});
    }
    auto alert =
        std::make_shared<ui::AlertView>(title, message, static_cast<ui::AlertViewDelegate*>(this),
                                        Language::text("CANCEL"), std::vector<std::string>{Language::text("DELETE")});
    confirmAlert_ = alert;
    alert->show();
}

void LoginItem::clickedButtonAtIndex(ui::AlertView*, int buttonIndex) {
    // Index 0 is the cancel button, so the single other button, DELETE, answers with 1.
    if (buttonIndex != 1) return;
    // The strip may drop this tile from within the call.
    auto keep = shared_from_this();
    if (delegate) delegate->btnDeleteClick(this);
}
