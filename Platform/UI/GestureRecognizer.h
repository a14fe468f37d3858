#pragma once

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Touch.h"

#include <functional>
#include <memory>

namespace ui {

class View;

// Turns the raw touches of the view it is attached to (and that view's
// subviews) into one gesture and calls its action. The window feeds it.
class GestureRecognizer {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action = {}) : action_(std::move(action)) {}
    virtual ~GestureRecognizer();

    void setAction(Action action) { action_ = std::move(action); }
    View* view() const { return view_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // While true (the default) a recognised gesture cancels the touches of the hit view.
    bool cancelsTouchesInView = true;
    // Asked before the recogniser sees a touch; the view is the one that was hit.
    std::function<bool(GestureRecognizer&, View* touchedView)> shouldReceiveTouch;
    // Asked when a gesture is about to begin; false makes it fail instead.
    std::function<bool(GestureRecognizer&)> shouldBegin;

    gfx::Point locationInView(const View* view) const;

    // This gesture waits until the other one can no longer happen (a single
    // tap waits out a double tap) and fails when the other one is recognised.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) { mustFail_ = other; }
    GestureRecognizer* requiredToFail() const { return mustFail_.lock().get(); }
    // Whether a later touch could still complete this gesture.
    virtual bool couldStillRecognize(const Touch&) const { return false; }

    // Fed by the window.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible after the touch sequence.
    virtual void reset();
    bool hasRecognized() const { return state_ == State::Began || state_ == State::Changed || state_ == State::Ended; }
    // A one-shot gesture (tap, swipe) loses to none; used by the window to let a control win.
    virtual bool isDiscrete() const { return true; }

protected:
    void setState(State state); // calls the action for Began, Changed, Ended
    Touch last_;

private:
    friend class View;
    void fire();
    Action action_;
    View* view_ = nullptr;
    State state_ = State::Possible;
    bool enabled_ = true;
    std::weak_ptr<GestureRecognizer> mustFail_;
    double lastRecognized_ = -1; // clock time of the last recognition
    fnd::TimerId pending_ = 0;   // a recognition waiting for mustFail_ to fail
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired = 1;
    bool couldStillRecognize(const Touch& t) const override { return t.tapCount < numberOfTapsRequired; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;
    bool isDiscrete() const override { return false; }

private:
    fnd::TimerId timer_ = 0;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    using GestureRecognizer::GestureRecognizer;
    int direction = Right; // one or more of Direction
    // Where the swipe began, in window coordinates.
    gfx::Point startLocation() const { return last_.startWindowLocation; }
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    gfx::Point translationInView(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool isDiscrete() const override { return false; }

private:
    gfx::Point origin_; // window point that counts as no translation
};

} // namespace ui
