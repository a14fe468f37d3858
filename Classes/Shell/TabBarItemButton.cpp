/*
 * Draws and runs one button of the main bar by layering an icon button, a copy of the selected
 * icon, a title and a badge in one view. Taps, the tag and the selected state live in the inner
 * btn, to which the view's methods forward. During a blink the overlay copy fades against the icon
 * beneath it, and stopping puts both back to their resting opacity. The badge is sized from its
 * text, and its visibility doubles as its state: a hidden badge reads back as an empty value.
 */
#include "Classes/Shell/TabBarItemButton.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/TextLayout.h"

namespace {
const gfx::Color kTitleSelected = gfx::Color::rgb255(49, 122, 181);
const gfx::Color kTitleNormal = gfx::Color::rgb255(70, 70, 70);
} // namespace

gfx::Font TabBarItemButton::badgeFont() { return gfx::Font::fontWithName("Helvetica-Bold", 12); }

TabBarItemButton::TabBarItemButton(gfx::Rect frame) : ui::View(frame) {
    btn = std::make_shared<ui::Button>(gfx::Rect{11, 0, 40, 40});
    addSubview(btn);

    animatedImageView = std::make_shared<ui::ImageView>(gfx::Rect{11, 0, 40, 40});
    animatedImageView->setAlpha(0);
    // The overlay covers btn exactly, so it has to let touches pass or the button beneath would
    // miss its taps.
    animatedImageView->setUserInteractionEnabled(false);
    addSubview(animatedImageView);

    lableTitle = std::make_shared<ui::Label>(gfx::Rect{-4, 34, 72, 22});
    lableTitle->setFont(gfx::Font::systemFontOfSize(12));
    lableTitle->setTextAlignment(gfx::TextAlignment::Center);
    lableTitle->setTextColor(kTitleNormal);
    addSubview(lableTitle);

    badgeView = std::make_shared<ui::ImageView>(gfx::Rect{38, 0, 26, 26});
    badgeView->setImage(SkinManager::resourceImageNamed("bg_badge.png").resizableImageWithCapInsets({0, 12, 0, 12}));
    badgeView->setHidden(true);
    addSubview(badgeView);

    badgeLabel = std::make_shared<ui::Label>();
    badgeLabel->setFont(badgeFont());
    badgeLabel->setTextColor(gfx::Color::whiteColor());
    badgeLabel->setTextAlignment(gfx::TextAlignment::Center);
    badgeView->addSubview(badgeLabel);
}

void TabBarItemButton::setTitle(const std::string& title) {
    title_ = title;
    lableTitle->setText(title);
}

void TabBarItemButton::setImgNormal(const gfx::Image& image) {
    imgNormal_ = image;
    btn->setImage(image, ui::Control::Normal);
}

void TabBarItemButton::setImgFocus(const gfx::Image& image) {
    imgFocus_ = image;
    btn->setImage(image, ui::Control::Selected);
    // The combined state gets the image too, so that a selected button keeps it while pressed.
    btn->setImage(image, ui::Control::Selected | ui::Control::Highlighted);
    animatedImageView->setImage(image);
}

void TabBarItemButton::setSelected(bool selected) {
    btn->setSelected(selected);
    lableTitle->setTextColor(selected ? kTitleSelected : kTitleNormal);
}

bool TabBarItemButton::isSelected() const { return btn->isSelected(); }

// itemTag() reads the inner button's tag and the view carries the same one, so both change
// together.
void TabBarItemButton::setItemTag(int tag) {
    btn->setTag(tag);
    setTag(tag);
}

void TabBarItemButton::addTarget(ui::Control::Event event, ui::Control::Action action) {
    btn->addTarget(event, std::move(action));
}

std::string TabBarItemButton::badgeValue() const { return badgeView->isHidden() ? std::string() : badgeLabel->text(); }

void TabBarItemButton::setBadgeValue(const std::string& text, bool animated) {
    if (text.empty()) {
        badgeView->setHidden(true);
        badgeLabel->setText({});
        return;
    }
    gfx::Size size = gfx::sizeWithFont(text, badgeFont());
    // A text 30 wide gives a badge 44 wide with the label at x 7; a text of 10 or less gets the
    // minimum of 26.
    double width = badgeWidthForTextWidth(size.width);
    badgeView->setFrame({38, 0, width, 26});
    badgeLabel->setFrame({(width - size.width) / 2, (26 - size.height) / 2 - 1, size.width, size.height});
    badgeLabel->setText(text);
    badgeView->setHidden(false);
    if (!animated) return;
    // Two bounces: up 22 and back to 20, then, 0.3 s later, up 11 and back to 10;
    // each played forwards and backwards.
    ui::LayerAnimation first;
    first.keyPath = ui::LayerAnimation::KeyPath::TranslationY;
    first.values = {0, -22, -20};
    first.keyTimes = {0, 0.7, 1};
    first.duration = 0.15;
    first.autoreverses = true;
    first.repeatCount = 1;
    // The copy takes over the key times, the reversal and the repeat count, so just the heights
    // and the timing differ. The separate keys let both animations sit on the layer together.
    ui::LayerAnimation second = first;
    second.values = {0, -11, -10};
    second.duration = 0.1;
    second.timeOffset = 0.3;
    badgeView->layer().addAnimation(first, kBounceKey);
    badgeView->layer().addAnimation(second, kBounceAgainKey);
}

void TabBarItemButton::startBlinkIcon() {
    // Clearing a running blink first lets both fades start together from the resting opacities.
    stopBlinkIcon();
    ui::LayerAnimation out;
    out.keyPath = ui::LayerAnimation::KeyPath::Opacity;
    out.fromValue = 1;
    out.toValue = 0;
    out.duration = 1.5;
    out.autoreverses = true;
    ui::LayerAnimation in = out;
    in.fromValue = 0;
    in.toValue = 1;
    btn->layer().addAnimation(out, kBlinkKey);
    animatedImageView->layer().addAnimation(in, kBlinkKey);
}

void TabBarItemButton::stopBlinkIcon() {
    btn->layer().removeAllAnimations();
    animatedImageView->layer().removeAllAnimations();
    btn->setAlpha(1);
    animatedImageView->setAlpha(0);
}

bool TabBarItemButton::isBlinking() const { return btn->layer().hasAnimation(kBlinkKey); }
