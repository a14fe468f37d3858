/*
 * Draws a view's change as motion towards the value it already holds, and computes the shown
 * values of layer animations. run() opens a group while its block executes, and record calls made
 * then add tracks that share the group's timing and superseded flag. frame(), alpha() and
 * transform() mix a track's end points by the clock, or hand back the model value. Layers use no
 * tracks: their values come from their own stored animations and the time passed in.
 */
#include "Platform/UI/Animator.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace ui {

Animator& Animator::shared() {
    static Animator animator;
    return animator;
}

double Animator::ease(View::Curve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case View::Curve::Linear: return t;
    case View::Curve::EaseIn: return t * t;
    case View::Curve::EaseOut: return 1 - (1 - t) * (1 - t);
    case View::Curve::EaseInOut: return t * t * (3 - 2 * t);
    }
    return t;
}

void Animator::run(double duration, double delay, View::Curve curve, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    auto group = std::make_shared<Group>();
    group->start = fnd::Clock::current();
    group->delay = std::max(0.0, delay);
    group->duration = std::max(0.0, duration);
    group->curve = curve;
    if (group->duration > 0 || group->delay > 0) recording_.push_back(group);
    if (animations) animations();
    // The test keeps a run without duration or delay, which pushed nothing, from popping the group
    // of a run around it.
    if (!recording_.empty() && recording_.back() == group) recording_.pop_back();
    if (completion) {
        // The closure shares the group, so the flag can still be read after the tracks are pruned.
        fnd::RunLoop::main().performAfter(group->delay + group->duration,
                                          [group, completion] { completion(!group->superseded); });
    }
}

void Animator::add(Track track) {
    // Finished tracks go first, so that replacing one does not mark its group superseded and turn
    // its completion's argument to false.
    prune();
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->view == track.view && it->property == track.property) {
            // Setting a value twice in one block replaces the track without counting as an
            // interruption. The loop leaves no track of this view and property, so find() may stop
            // at its first match.
            if (it->group != track.group) it->group->superseded = true;
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
    tracks_.push_back(std::move(track));
}

Animator::Track Animator::newTrack(const View* view, Property property) const {
    Track t;
    t.view = view;
    t.property = property;
    // Needs an open group: back() on an empty vector is undefined, so check isRecording() before a
    // record call.
    t.group = recording_.back();
    return t;
}

void Animator::recordFrame(View* view, const gfx::Rect& from, const gfx::Rect& to) {
    Track t = newTrack(view, Property::Frame);
    t.fromFrame = from;
    t.toFrame = to;
    add(std::move(t));
}

void Animator::recordAlpha(View* view, double from, double to) {
    Track t = newTrack(view, Property::Alpha);
    t.fromAlpha = from;
    t.toAlpha = to;
    add(std::move(t));
}

void Animator::recordTransform(View* view, const gfx::AffineTransform& from, const gfx::AffineTransform& to) {
    Track t = newTrack(view, Property::Transform);
    t.fromTransform = from;
    t.toTransform = to;
    add(std::move(t));
}

double Animator::progress(const Group& g) const {
    double elapsed = fnd::Clock::current() - g.start - g.delay;
    // The start value shows during the delay. With start 10, delay 0.5 and duration 2, time 11.5
    // gives 1 / 2 = 0.5, which EaseOut turns into 0.75.
    if (elapsed < 0) return 0;
    if (g.duration <= 0) return 1;
    return ease(g.curve, elapsed / g.duration);
}

const Animator::Track* Animator::find(const View* view, Property p) const {
    for (auto& t : tracks_) {
        if (t.view == view && t.property == p) return &t;
    }
    return nullptr;
}

static double mix(double a, double b, double t) { return a + (b - a) * t; }

gfx::Rect Animator::frame(const View* view, const gfx::Rect& model) const {
    const Track* t = find(view, Property::Frame);
    if (!t) return model;
    double k = progress(*t->group);
    if (k >= 1) return model;
    return {mix(t->fromFrame.x(), t->toFrame.x(), k), mix(t->fromFrame.y(), t->toFrame.y(), k),
            mix(t->fromFrame.width(), t->toFrame.width(), k), mix(t->fromFrame.height(), t->toFrame.height(), k)};
}

double Animator::alpha(const View* view, double model) const {
    const Track* t = find(view, Property::Alpha);
    if (!t) return model;
    double k = progress(*t->group);
    return k >= 1 ? model : mix(t->fromAlpha, t->toAlpha, k);
}

gfx::AffineTransform Animator::transform(const View* view, const gfx::AffineTransform& model) const {
    const Track* t = find(view, Property::Transform);
    if (!t) return model;
    double k = progress(*t->group);
    if (k >= 1) return model;
    const auto &a = t->fromTransform, &b = t->toTransform;
    return {mix(a.a, b.a, k), mix(a.b, b.b, k),   mix(a.c, b.c, k),
            mix(a.d, b.d, k), mix(a.tx, b.tx, k), mix(a.ty, b.ty, k)};
}

bool Animator::hasRunningAnimations() const {
    double now = fnd::Clock::current();
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return now < t.group->start + t.group->delay + t.group->duration; });
}

void Animator::prune() {
    double now = fnd::Clock::current();
    tracks_.erase(
        std::remove_if(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return now >= t.group->start + t.group->delay + t.group->duration; }),
        tracks_.end());
}

void Animator::settle(const View* view, Property property) {
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        if (it->view == view && it->property == property) {
            // The whole group's completion then gets false, even if its other tracks run on.
            it->group->superseded = true;
            it = tracks_.erase(it);
        } else {
            ++it;
        }
    }
}

void Animator::forget(const View* view) {
    // Tracks match by address, so one left behind could apply to a new view made at the same
    // place. The group is not marked superseded here.
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(), [&](const Track& t) { return t.view == view; }),
                  tracks_.end());
}

// The value at a point (0 to 1) of one pass through keyframes.
static double keyframeValue(const LayerAnimation& a, double phase) {
    size_t n = a.values.size();
    // Needs two values or more, which presentationValue() checks, since n - 1 divides. Key times
    // of another count are ignored: three values then sit at 0, 0.5 and 1.
    auto timeAt = [&](size_t i) { return a.keyTimes.size() == n ? a.keyTimes[i] : double(i) / double(n - 1); };
    if (phase <= timeAt(0)) return a.values.front();
    for (size_t i = 1; i < n; ++i) {
        double t0 = timeAt(i - 1), t1 = timeAt(i);
        if (phase <= t1) return t1 > t0 ? mix(a.values[i - 1], a.values[i], (phase - t0) / (t1 - t0)) : a.values[i];
    }
    return a.values.back();
}

void Layer::addAnimation(const LayerAnimation& animation, const std::string& key) {
    LayerAnimation a = animation;
    a.beginTime = fnd::Clock::current();
    animations_[key] = a;
    owner_.setNeedsDisplay();
}

double Layer::presentationValue(LayerAnimation::KeyPath keyPath, double base, double now) const {
    double value = base;
    for (auto& [key, a] : animations_) {
        if (a.keyPath != keyPath || a.duration <= 0) continue;
        double cycle = a.autoreverses ? 2 * a.duration : a.duration;
        double elapsed = now - a.beginTime - a.timeOffset;
        // Outside its run an animation has no effect, so the value falls back to base instead of
        // holding the end.
        if (elapsed < 0 || elapsed >= cycle * a.repeatCount) continue;
        double phase = std::fmod(elapsed, cycle) / a.duration;
        // Folds the way back: duration 2 with autoreverse makes a cycle of 4, so 3 elapsed gives
        // phase 1.5, then 0.5.
        if (phase > 1) phase = 2 - phase;
        double v = a.values.size() >= 2 ? keyframeValue(a, phase) : mix(a.fromValue, a.toValue, phase);
        // Each case starts from base, not from value, so of several animations on one key path the
        // last one visited decides.
        if (keyPath == LayerAnimation::KeyPath::Opacity) value = v;
        else if (keyPath == LayerAnimation::KeyPath::Scale) value = base * v;
        else value = base + v;
    }
    return value;
}

} // namespace ui
