#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A repeating animation of one layer value (blinking, wiggling). It changes only
// what is drawn, never the view's own values, and runs until it is removed.
struct LayerAnimation {
    enum class KeyPath { Opacity, Rotation, Scale, TranslationX, TranslationY };
    KeyPath keyPath = KeyPath::Opacity;
    double fromValue = 0;
    double toValue = 1;
    // Keyframes instead of from and to: the values at the key times (0 to 1
    // through one pass; evenly spread when none are given).
    std::vector<double> values;
    std::vector<double> keyTimes;
    double duration = 0.25;
    double timeOffset = 0; // starts this long after it is added
    bool autoreverses = false;
    double repeatCount = std::numeric_limits<double>::infinity();
    double beginTime = 0; // the clock's time when the animation was added
};

// The drawing attributes of a view beyond its frame and colour.
struct Layer {
    double cornerRadius = 0;
    double borderWidth = 0;
    gfx::Color borderColor = gfx::Color::blackColor();
    gfx::Color shadowColor = gfx::Color::blackColor();
    double shadowOpacity = 0; // no shadow unless set
    gfx::Size shadowOffset{0, -3};
    double shadowRadius = 3;
    std::optional<gfx::Rect> shadowPath; // shape of the shadow, in the view's coordinates
    // A gradient over the background: colours at locations (evenly spread when
    // none are given) from the start to the end point, in units of the bounds.
    std::vector<gfx::Color> gradientColors;
    std::vector<double> gradientLocations;
    gfx::Point gradientStartPoint{0.5, 0};
    gfx::Point gradientEndPoint{0.5, 1};

    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key) { animations.erase(key); }
    void removeAllAnimations() { animations.clear(); }
    bool hasAnimation(const std::string& key) const { return animations.count(key) > 0; }

    // Value of a key path at a time with the running animations applied to base.
    double presentationValue(LayerAnimation::KeyPath keyPath, double base, double now) const;

    std::map<std::string, LayerAnimation> animations;
};

} // namespace ui
