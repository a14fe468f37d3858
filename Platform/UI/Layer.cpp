/*
 * Keeps a view's drawing attributes and asks the owning view to redraw only when something stored
 * has really changed. The attribute setters share one comparing helper, while the animation
 * removers test for themselves whether there was anything to remove. Whether an animation still
 * runs is worked out from the time passed in.
 */
#include "Platform/UI/Layer.h"

#include "Platform/UI/View.h"

#include <cmath>

namespace ui {

template <class T> void Layer::change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    owner_.setNeedsDisplay();
}

void Layer::setCornerRadius(double radius) { change(cornerRadius_, radius); }
void Layer::setBorderWidth(double width) { change(borderWidth_, width); }
void Layer::setBorderColor(const gfx::Color& color) { change(borderColor_, color); }
void Layer::setShadowColor(const gfx::Color& color) { change(shadowColor_, color); }
void Layer::setShadowOpacity(double opacity) { change(shadowOpacity_, opacity); }
void Layer::setShadowOffset(gfx::Size offset) { change(shadowOffset_, offset); }
void Layer::setShadowRadius(double radius) { change(shadowRadius_, radius); }
void Layer::setShadowPath(const std::optional<gfx::Rect>& path) { change(shadowPath_, path); }
void Layer::setGradientColors(const std::vector<gfx::Color>& colors) { change(gradientColors_, colors); }
void Layer::setGradientLocations(const std::vector<double>& locations) { change(gradientLocations_, locations); }
void Layer::setGradientStartPoint(gfx::Point point) { change(gradientStartPoint_, point); }
void Layer::setGradientEndPoint(gfx::Point point) { change(gradientEndPoint_, point); }

void Layer::removeAnimation(const std::string& key) {
    if (animations_.erase(key)) owner_.setNeedsDisplay();
}

void Layer::removeAllAnimations() {
    if (animations_.empty()) return;
    animations_.clear();
    owner_.setNeedsDisplay();
}

bool Layer::hasRunningAnimations(double now) const {
    for (auto& [key, a] : animations_) {
        // Tested before the repeat count, so an endless animation without a duration doesn't count
        // as running.
        if (a.duration <= 0) continue;
        // There and back is one repeat: duration 0.5, reversing, 3 repeats gives a cycle of 1 and
        // an end 3 after the delayed start. An animation still waiting for its start counts as
        // running too.
        double cycle = a.autoreverses ? 2 * a.duration : a.duration;
        if (std::isinf(a.repeatCount) || now < a.beginTime + a.timeOffset + cycle * a.repeatCount) return true;
    }
    return false;
}

} // namespace ui
