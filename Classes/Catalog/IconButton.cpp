/*
 * Keeps a button's title, icon and title insets in step with one stored icon type. setIconType
 * applies the look from a fixed table, and layoutSubviews then fits the title into the room those
 * insets leave.
 */
#include "Classes/Catalog/IconButton.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"

namespace {

struct IconLook {
    const char* titleKey;
    const char* icon;
};

// The look of types 1 to 6; none for any other.
const IconLook* lookForType(int type) {
    // The position in the table is the type minus one, so the order must not change.
    static const IconLook looks[] = {
        {"ADDTOORDER", "icon_addToOrder.png"}, {"SAVEORDER", "icon_addToOrder.png"}, {"PLAY", "icon_play.png"},
        {"VIEWFILE", "icon_file.png"},         {"VIEWFILE", "icon_ppt.png"},         {"VIEWFILE", "icon_ppt.png"},
    };
    return type >= 1 && type <= 6 ? &looks[type - 1] : nullptr;
}

} // namespace

IconButton::IconButton(gfx::Rect frame) : ui::Button(frame) {
    iconView_ = std::make_shared<ui::ImageView>(gfx::Rect{frame.width() - kIconWidth, 0, kIconWidth, kIconHeight});
    iconView_->setHidden(true);
    addSubview(iconView_);
}

void IconButton::setIconType(int type) {
    // Stored before the lookup, so that reloadText can repeat the call with the same type.
    iconType_ = type;
    iconView_->setHidden(false);
    titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(14));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    const IconLook* look = lookForType(type);
    if (!look) {
        iconView_->setHidden(true);
        setTitleEdgeInsets({});
        return;
    }
    setTitle(Language::text(look->titleKey));
    iconImage_ = SkinManager::resourceImageNamed(look->icon);
    iconView_->setImage(iconImage_);
    // Keeps the title clear of the icon: a button 127 wide leaves 127 - 5 - 35 = 87 points.
    setTitleEdgeInsets({0, 5, 0, 35});
}

void IconButton::reloadText() { setIconType(iconType_); }

void IconButton::layoutSubviews() {
    // The base layout goes first, because the frames set below must have the last word.
    ui::Button::layoutSubviews();
    if (lookForType(iconType_)) {
        // The title takes the room left of the icon and shrinks only when that is too narrow.
        gfx::Rect room = gfx::insetRect(bounds(), titleEdgeInsets());
        titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel()->setMinimumFontSize(8);
        titleLabel()->setFrame(room);
    }
    iconView_->setFrame({bounds().width() - kIconWidth, 0, kIconWidth, kIconHeight});
    bringSubviewToFront(iconView_.get());
}
