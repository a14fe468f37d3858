/*
 * Turns touch callbacks into the states of tap, long press, swipe and pan gestures. The handlers
 * store the touch in last_, which the location and translation queries read, and move the gesture
 * on through setState, which may refuse it, delay it or call the action through fire. What a
 * handler does depends on the present state, so reset has to bring a gesture back to Possible
 * before it can be recognised again. Timers on the main run loop capture this as a plain pointer,
 * which is why the destructors cancel them.
 */
#include "Platform/UI/GestureRecognizer.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/View.h"

#include <cmath>

namespace ui {

namespace {
constexpr double kTapSlop = 10; // a finger that moves further is no tap
constexpr double kSwipeDistance = 50;
constexpr double kSwipeMaxTime = 0.5;

double distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
} // namespace

namespace {
constexpr double kDoubleTapInterval = 0.35; // as the window counts taps
}

GestureRecognizer::~GestureRecognizer() {
    if (pending_) fnd::RunLoop::main().cancel(pending_);
}

gfx::Point GestureRecognizer::locationInView(const View* view) const { return last_.locationInView(view); }

void GestureRecognizer::setState(State state) {
    // Ended is put to shouldBegin only when it comes straight from Possible, so a gesture that
    // passed at Began is not asked again when it ends. A refusal leaves it Failed without calling
    // the action.
    if ((state == State::Began || (state == State::Ended && state_ == State::Possible)) && shouldBegin &&
        !shouldBegin(*this)) {
        state_ = State::Failed;
        return;
    }
    state_ = state;
    if (state != State::Began && state != State::Changed && state != State::Ended) return;
    lastRecognized_ = fnd::Clock::current();
    auto other = mustFail_.lock();
    // Only Ended can be held back. With a tap count of 1 and another tap gesture that needs 2, 1 <
    // 2 holds, so this one waits 0.35 seconds.
    if (state == State::Ended && other && other->isEnabled() && other->view() && other->couldStillRecognize(last_)) {
        // Wait out the other gesture; its recognition in the meantime cancels this one.
        double since = lastRecognized_;
        Touch touch = last_;
        // A newer recognition replaces the waiting one, so at most one is pending.
        if (pending_) fnd::RunLoop::main().cancel(pending_);
        pending_ = fnd::RunLoop::main().performAfter(kDoubleTapInterval, [this, since, touch] {
            pending_ = 0;
            auto o = mustFail_.lock();
            // A recognition of the other gesture at or after the moment this one was made drops
            // it.
            if (o && o->lastRecognized_ >= since) return;
            // The gesture may have been reset since the timer was set, so Ended is put in place
            // only while the action runs and the present state comes back afterwards.
            State saved = state_;
            last_ = touch;
            state_ = State::Ended;
            fire();
            state_ = saved;
        });
        return;
    }
    fire();
}

void GestureRecognizer::fire() {
    if (!action_) return;
    auto action = action_; // the action may replace or drop the recogniser's action
    action(*this);
}

void GestureRecognizer::touchBegan(const Touch& t) { last_ = t; }
void GestureRecognizer::touchMoved(const Touch& t) { last_ = t; }
void GestureRecognizer::touchEnded(const Touch& t) { last_ = t; }
void GestureRecognizer::touchCancelled(const Touch& t) {
    last_ = t;
    // Only a gesture that had begun becomes Cancelled; one still undecided simply fails.
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
    else state_ = State::Failed;
}
void GestureRecognizer::reset() { state_ = State::Possible; }

void TapGestureRecognizer::touchBegan(const Touch& t) { last_ = t; }

void TapGestureRecognizer::touchMoved(const Touch& t) {
    last_ = t;
    if (state() == State::Possible && distance(t.windowLocation, t.startWindowLocation) > kTapSlop) {
        setState(State::Failed);
    }
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    if (state() != State::Possible) return;
    // The distance is a straight line from the start: a move of 6 across and 8 down is exactly 10
    // and still a tap. If two taps are required, the first lift has count 1 and fails, and the
    // second can succeed after a reset.
    if (distance(t.windowLocation, t.startWindowLocation) > kTapSlop || t.tapCount < numberOfTapsRequired) {
        setState(State::Failed);
        return;
    }
    setState(State::Ended);
}

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
}

void LongPressGestureRecognizer::touchBegan(const Touch& t) {
    last_ = t;
    if (timer_) fnd::RunLoop::main().cancel(timer_);
    timer_ = fnd::RunLoop::main().performAfter(minimumPressDuration, [this] {
        timer_ = 0;
        // A finger that moved too far or lifted early has left Possible, so the timer then does
        // nothing.
        if (state() == State::Possible) setState(State::Began);
    });
}

void LongPressGestureRecognizer::touchMoved(const Touch& t) {
    last_ = t;
    if (state() == State::Possible && distance(t.windowLocation, t.startWindowLocation) > allowableMovement) {
        setState(State::Failed);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
    else setState(State::Failed);
}

void LongPressGestureRecognizer::reset() {
    // Without this, a timer from the finished touch could find the state back at Possible and
    // begin a press with no finger held down.
    if (timer_) fnd::RunLoop::main().cancel(timer_);
    timer_ = 0;
    GestureRecognizer::reset();
}

void SwipeGestureRecognizer::touchMoved(const Touch& t) {
    last_ = t;
    if (state() != State::Possible) return;
    double dx = t.windowLocation.x - t.startWindowLocation.x;
    double dy = t.windowLocation.y - t.startWindowLocation.y;
    if (t.timestamp - t.startTimestamp > kSwipeMaxTime) {
        setState(State::Failed);
        return;
    }
    int seen = 0;
    // One axis must cover 50 and more than twice the other, so at most one of these two tests can
    // hold. A move of 60 by 20 counts as Right, since 60 > 40; 60 by 40 is undecided and waits for
    // more movement.
    if (std::abs(dx) >= kSwipeDistance && std::abs(dx) > 2 * std::abs(dy)) seen = dx > 0 ? Right : Left;
    if (std::abs(dy) >= kSwipeDistance && std::abs(dy) > 2 * std::abs(dx)) seen = dy > 0 ? Down : Up;
    if (seen == 0) return;
    // A clear swipe in a direction that is not asked for fails at once, and later movement cannot
    // rescue it.
    setState((seen & direction) ? State::Ended : State::Failed);
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
    // The lift is judged like a move first, because its position may be the one that completes the
    // swipe.
    touchMoved(t);
    if (state() == State::Possible) setState(State::Failed);
}

gfx::Point PanGestureRecognizer::translationInView(const View* view) const {
    // origin_ is kept in window coordinates and converted at each call, so the result is in the
    // units of the view asked about.
    gfx::Point a = view ? view->convertPointFromView(origin_, nullptr) : origin_;
    gfx::Point b = last_.locationInView(view);
    return {b.x - a.x, b.y - a.y};
}

// Works translationInView backwards to find the origin that yields the given translation now. With
// the finger at x 120 and a translation of 20, the origin becomes 100, and a move to 130 then
// reads 30. A zero translation restarts the count at the finger.
void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    gfx::Point now = last_.locationInView(view);
    gfx::Point originInView{now.x - translation.x, now.y - translation.y};
    origin_ = view ? view->convertPointToView(originInView, nullptr) : originInView;
}

void PanGestureRecognizer::touchBegan(const Touch& t) {
    last_ = t;
    origin_ = t.windowLocation;
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
    last_ = t;
    if (state() == State::Possible) {
        // origin_ stays where the finger came down, so the first translation reported already
        // includes the distance needed to begin.
        if (distance(t.windowLocation, t.startWindowLocation) > kTapSlop) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
    last_ = t;
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
    else setState(State::Failed);
}

void PanGestureRecognizer::touchCancelled(const Touch& t) { GestureRecognizer::touchCancelled(t); }

} // namespace ui
