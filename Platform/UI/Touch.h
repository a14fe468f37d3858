#pragma once

#include "Platform/Graphics/Geometry.h"

namespace ui {

class View;

// One finger on the screen, as the views that handle raw touches see it.
struct Touch {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    gfx::Point windowLocation;         // where the finger is, in window coordinates
    gfx::Point previousWindowLocation; // where it was at the previous event
    gfx::Point startWindowLocation;    // where it went down
    double timestamp = 0;              // the run loop's clock
    double startTimestamp = 0;
    View* view = nullptr; // the view that was hit when the touch began
    int tapCount = 1;

    gfx::Point locationInView(const View* view) const;
    gfx::Point previousLocationInView(const View* view) const;
};

} // namespace ui
