#include "Classes/Catalog/IconButton.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"

#include <string>

IconButton::IconButton(gfx::Rect frame) : ui::Button(frame) {
    icon_ = std::make_shared<ui::ImageView>(gfx::Rect{frame.width() - 36, 0, 36, 31});
    icon_->setHidden(true);
    icon_->setUserInteractionEnabled(false);
    addSubview(icon_);
}

void IconButton::setIconType(int type) {
    iconType_ = type;
    icon_->setHidden(false);
    titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(14));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    const char* key = nullptr;
    const char* iconName = nullptr;
    switch (type) {
    case 1: key = "ADDTOORDER"; iconName = "icon_addToOrder.png"; break;
    case 2: key = "SAVEORDER"; iconName = "icon_addToOrder.png"; break;
    case 3: key = "PLAY"; iconName = "icon_play.png"; break;
    case 4: key = "VIEWFILE"; iconName = "icon_file.png"; break;
    case 5:
    case 6: key = "VIEWFILE"; iconName = "icon_ppt.png"; break;
    default: break;
    }
    if (!key) {
        icon_->setHidden(true);
        setTitleEdgeInsets({0, 0, 0, 0});
        return;
    }
    setTitle(Language::text(key));
    icon_->setImage(SkinManager::resourceImageNamed(iconName));
    setTitleEdgeInsets({0, 5, 0, 35});
}
