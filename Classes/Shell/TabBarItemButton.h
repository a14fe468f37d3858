#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

// One button of the main bar: a 40-point icon, its title below, a badge at its
// top right and an overlay of the selected icon that blinks during a sync.
class TabBarItemButton : public ui::View {
public:
    explicit TabBarItemButton(gfx::Rect frame = {});

    std::shared_ptr<ui::Button> btn;
    std::shared_ptr<ui::ImageView> animatedImageView;
    std::shared_ptr<ui::Label> lableTitle;
    std::shared_ptr<ui::ImageView> badgeView;
    std::shared_ptr<ui::Label> badgeLabel;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const gfx::Image& imgNormal() const { return imgNormal_; }
    void setImgNormal(const gfx::Image& image);
    const gfx::Image& imgFocus() const { return imgFocus_; }
    void setImgFocus(const gfx::Image& image);

    void setSelected(bool selected);
    bool isSelected() const;
    // An empty text hides the badge.
    void setBadgeValue(const std::string& text, bool animated);
    std::string badgeValue() const;
    void startBlinkIcon();
    void stopBlinkIcon();
    bool isBlinking() const;

    void addTarget(ui::Control::Event event, ui::Control::Action action);
    int itemTag() const { return btn->tag(); }
    void setItemTag(int tag);

    static constexpr const char* kBlinkKey = "blink";
    static constexpr const char* kBounceKey = "bounce";
    static constexpr const char* kBounceAgainKey = "bounceAgain";
    static gfx::Font badgeFont();
    // The badge's width for a text of that width in the badge font.
    static double badgeWidthForTextWidth(double textWidth) { return textWidth <= 10 ? 26 : textWidth + 14; }

    std::string accessibilityText() const override { return title_; }

private:
    std::string title_;
    gfx::Image imgNormal_, imgFocus_;
};
