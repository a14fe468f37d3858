#pragma once

#include "Platform/UI/Button.h"

#include <memory>
#include <string>

// A button whose localised title and small icon at its right end follow an
// icon type: 1 add to order, 2 save order, 3 play, 4 view file, 5 and 6 view a
// slide deck. Any other type leaves the title and hides the icon.
class IconButton : public ui::Button {
public:
    static constexpr double kIconWidth = 36;
    static constexpr double kIconHeight = 31;

    explicit IconButton(gfx::Rect frame = {});

    int iconType() const { return iconType_; }
    void setIconType(int type);
    // Applies the type again in the current language.
    void reloadText();

    ui::ImageView* iconView() const { return iconView_.get(); }
    const gfx::Image& iconImage() const { return iconImage_; }

    void layoutSubviews() override;

private:
    int iconType_ = 0;
    std::shared_ptr<ui::ImageView> iconView_;
    gfx::Image iconImage_;
};
