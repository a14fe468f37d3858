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

class View;

// The drawing attributes of a view beyond its frame and colour. Every change
// marks the owning view for redrawing.
class Layer {
public:
    explicit Layer(View& owner) : owner_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    gfx::Color borderColor() const { return borderColor_; }
    void setBorderColor(const gfx::Color& color);
    gfx::Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const gfx::Color& color);
    double shadowOpacity() const { return shadowOpacity_; } // no shadow unless set
    void setShadowOpacity(double opacity);
    gfx::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(gfx::Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    // Shape of the shadow, in the view's coordinates; the bounds when none.
    const std::optional<gfx::Rect>& shadowPath() const { return shadowPath_; }
    void setShadowPath(const std::optional<gfx::Rect>& path);
    // A gradient over the background: colours at locations (evenly spread when
    // none are given) from the start to the end point, in units of the bounds.
    const std::vector<gfx::Color>& gradientColors() const { return gradientColors_; }
    void setGradientColors(const std::vector<gfx::Color>& colors);
    const std::vector<double>& gradientLocations() const { return gradientLocations_; }
    void setGradientLocations(const std::vector<double>& locations);
    gfx::Point gradientStartPoint() const { return gradientStartPoint_; }
    void setGradientStartPoint(gfx::Point point);
    gfx::Point gradientEndPoint() const { return gradientEndPoint_; }
    void setGradientEndPoint(gfx::Point point);

    void addAnimation(const LayerAnimation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    bool hasAnimation(const std::string& key) const { return animations_.count(key) > 0; }
    const std::map<std::string, LayerAnimation>& animations() const { return animations_; }
    // True while some animation of this layer still changes what is drawn.
    bool hasRunningAnimations(double now) const;

    // Value of a key path at a time with the running animations applied to base.
    double presentationValue(LayerAnimation::KeyPath keyPath, double base, double now) const;

private:
    template <class T> void change(T& field, const T& value);

    View& owner_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    gfx::Color borderColor_ = gfx::Color::blackColor();
    gfx::Color shadowColor_ = gfx::Color::blackColor();
    double shadowOpacity_ = 0;
    gfx::Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<gfx::Rect> shadowPath_;
    std::vector<gfx::Color> gradientColors_;
    std::vector<double> gradientLocations_;
    gfx::Point gradientStartPoint_{0.5, 0};
    gfx::Point gradientEndPoint_{0.5, 1};
    std::map<std::string, LayerAnimation> animations_;
};

} // namespace ui
