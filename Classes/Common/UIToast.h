#pragma once

#include "Platform/UI/TextView.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

// A short message that pops up over everything, holds, floats upwards while
// fading and removes itself. Make it with std::make_shared; the window keeps it
// until it is gone, so the maker may let go of it right after show().
class UIToast : public ui::View {
public:
    UIToast();

    // Gravity 2 (low) and the short hold.
    void show(const std::string& text);
    // gravity: 2 low, 1 middle, anything else high; length: 0 short hold, 1 long hold.
    void show(const std::string& text, int gravity, int length);

    std::shared_ptr<ui::TextView> animationView; // the rounded text box
    int animation = 0;                           // the next step, 0 to 5
    int m_length = 0;
    int m_gravity = 0;

    // The size of a toast for a text (30 by 20 for none).
    static gfx::Size sizeForText(const std::string& text);
    // The turn that matches the status bar's orientation.
    static gfx::AffineTransform orientationTransform(int orientation);

private:
    void animationStep();
    gfx::AffineTransform scaled(double scale) const;
    gfx::AffineTransform orientation_;
};
