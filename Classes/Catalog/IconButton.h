#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"

#include <memory>

// A button whose localised title and small icon (at its right end) follow an
// icon type: 1 "ADDTOORDER", 2 "SAVEORDER", 3 "PLAY", 4 "VIEWFILE", 5 and 6
// "VIEWFILE" with the slide icon; any other type keeps the title and hides the icon.
class IconButton : public ui::Button {
public:
    explicit IconButton(gfx::Rect frame = {});

    int iconType() const { return iconType_; }
    void setIconType(int type);
    // Applies the type again in the current language.
    void reloadText() { setIconType(iconType_); }
    ui::ImageView* iconView() const { return icon_.get(); }

private:
    int iconType_ = 0;
    std::shared_ptr<ui::ImageView> icon_;
};
