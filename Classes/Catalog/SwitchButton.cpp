/*
 * Makes a two-part switch out of two buttons, one of them selected at a time, and reports changes
 * to a delegate. A half's tag, 0 for left and 1 for right, is also the index that a touch hands to
 * setCurrentIndex.
 */
#include "Classes/Catalog/SwitchButton.h"

#include "Classes/Common/SkinManager.h"

namespace {
// The two background images alone show which half is selected, as the title is white in both
// states.
std::shared_ptr<ui::Button> makeHalf(gfx::Rect frame, int tag, const char* normal, const char* selected) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTag(tag);
    button->setBackgroundImage(SkinManager::skinFromImageName(std::string(normal)));
    button->setBackgroundImage(SkinManager::skinFromImageName(std::string(selected)), ui::Button::Selected);
    button->setTitleColor(gfx::Color::whiteColor());
    button->setTitleColor(gfx::Color::whiteColor(), ui::Button::Selected);
    return button;
}
} // namespace

SwitchButton::SwitchButton(gfx::Rect frame, const std::string& leftTitle, const std::string& rightTitle)
    : ui::View(frame) {
    const double half = frame.width() / 2;
    leftButton = makeHalf({0, 0, half, frame.height()}, 0, "catalogswitch_left.png", "catalogswitch_left_on.png");
    rightButton = makeHalf({half, 0, half, frame.height()}, 1, "catalogswitch_right.png", "catalogswitch_right_on.png");
    setTitles(leftTitle, rightTitle);
    // Selected directly and not through setCurrentIndex, so no delegate call is made for the
    // starting state.
    leftButton->setSelected(true);
    for (auto* b : {leftButton.get(), rightButton.get()}) {
        const int index = b->tag();
        // Switches as the finger goes down, without waiting for the release.
        b->addTarget(ui::Control::Event::TouchDown, [this, index](ui::Control&) { setCurrentIndex(index); });
    }
    addSubview(leftButton);
    addSubview(rightButton);
}

void SwitchButton::setTitles(const std::string& left, const std::string& right) {
    leftButton->setTitle(left);
    rightButton->setTitle(right);
}

void SwitchButton::setCurrentIndex(int index) {
    // Touching the selected half again does nothing, so the delegate hears of real changes only.
    if (index == currentIndex_ || (index != 0 && index != 1)) return;
    leftButton->setSelected(index == 0);
    rightButton->setSelected(index == 1);
    // During this call currentIndex_ still holds the old index; the new one is the argument.
    if (auto* d = delegate.get()) d->selectSwitchButton(this, index);
    currentIndex_ = index;
}
