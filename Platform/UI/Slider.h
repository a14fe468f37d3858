#pragma once

#include "Platform/UI/Control.h"

namespace ui {

// A value between a minimum and a maximum, set by touching or dragging along
// its track; sends ValueChanged while the finger moves it.
class Slider : public Control {
public:
    explicit Slider(gfx::Rect frame = {});
    double value() const { return value_; }
    void setValue(double value);
    double minimumValue = 0;
    double maximumValue = 1;
    gfx::Color minimumTrackTintColor = gfx::Color::rgb255(0, 127, 234);
    gfx::Color maximumTrackTintColor = gfx::Color::gray(0.75);
    // Whether a finger is on it now: a value shown from elsewhere waits until it lets go.
    bool isTracking() const { return tracking_; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

    static constexpr double kThumbSize = 22;

private:
    void follow(const Touch& touch);
    double value_ = 0;
    bool tracking_ = false;
};

} // namespace ui
