#pragma once

#include "Platform/UI/Control.h"

namespace ui {

// An on/off switch of the platform's size (79 by 27); a tap flips it and sends ValueChanged.
class Switch : public Control {
public:
    explicit Switch(gfx::Rect frame = {});
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    gfx::Color onTintColor() const { return onTintColor_; }
    void setOnTintColor(const gfx::Color& color) { changeShown(onTintColor_, color); }

    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    bool on_ = false;
    gfx::Color onTintColor_ = gfx::Color::rgb255(0, 127, 234);
};

} // namespace ui
