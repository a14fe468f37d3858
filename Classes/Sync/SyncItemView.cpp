/*
 * Builds the panel's fixed parts, the bar image first and the title label after it, so that the
 * title lies over the bar.
 */
#include "Classes/Sync/SyncItemView.h"

#include "Classes/Common/SkinManager.h"

SyncItemView::SyncItemView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::whiteColor());
    double width = frame.width();
    titleBar_ = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, width, 55});
    titleBar_->setImage(SkinManager::skinFromImageName(std::string("titlebar.png")));
    addSubview(titleBar_);
    // Inset by 20 at each side: a panel 400 wide gets a label 360 wide.
    titleLabel_ = std::make_shared<ui::Label>(gfx::Rect{20, 10, width - 40, 35});
    titleLabel_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 18));
    titleLabel_->setTextColor(gfx::Color::blackColor());
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(titleLabel_);
}
