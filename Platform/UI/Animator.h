#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Runs the animations that View::animate starts. A view's own values jump to
// their end at once; what is drawn moves from the start values to them over the
// duration on the run loop's clock. Completions fire through the run loop.
class Animator {
public:
    static Animator& shared();

    void run(double duration, double delay, View::Curve curve, const std::function<void()>& animations,
             std::function<void(bool)> completion);

    bool isRecording() const { return !recording_.empty(); }
    void recordFrame(View* view, const gfx::Rect& from, const gfx::Rect& to);
    void recordAlpha(View* view, double from, double to);
    void recordTransform(View* view, const gfx::AffineTransform& from, const gfx::AffineTransform& to);

    gfx::Rect frame(const View* view, const gfx::Rect& model) const;
    double alpha(const View* view, double model) const;
    gfx::AffineTransform transform(const View* view, const gfx::AffineTransform& model) const;

    // True while some animation is still moving (hosts keep drawing then).
    bool hasRunningAnimations() const;
    void forget(const View* view);

    // A direct change outside an animation stops the running one of that value.
    enum class Property { Frame, Alpha, Transform };
    void settle(const View* view, Property property);

    // Progress 0..1 through a curve.
    static double ease(View::Curve curve, double t);

private:
    struct Group {
        double start = 0, delay = 0, duration = 0;
        View::Curve curve = View::Curve::EaseInOut;
        bool superseded = false;
    };
    struct Track {
        const View* view = nullptr;
        Property property = Property::Frame;
        std::shared_ptr<Group> group;
        gfx::Rect fromFrame, toFrame;
        double fromAlpha = 0, toAlpha = 0;
        gfx::AffineTransform fromTransform, toTransform;
    };
    // A track of the view's property in the group being recorded.
    Track newTrack(const View* view, Property property) const;
    void add(Track track);
    const Track* find(const View* view, Property p) const;
    double progress(const Group& g) const;
    void prune();

    std::vector<std::shared_ptr<Group>> recording_;
    std::vector<Track> tracks_;
};

} // namespace ui
