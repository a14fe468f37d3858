#pragma once

#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class ViewController;

// What the keyboard notifications carry.
struct KeyboardInfo {
    gfx::Rect frameBegin;
    gfx::Rect frameEnd;
    double animationDuration = 0.25;
};

inline constexpr const char* KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* KeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// The root of a view tree on the screen. Hosts feed it touches and keys; it
// finds the view under a finger, runs the gesture recognisers and keeps the
// keyboard focus. Its root controller's view lies below the status bar.
class Window : public View {
public:
    explicit Window(gfx::Rect frame = Screen::mainScreen().bounds());
    ~Window() override;

    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return root_.get(); }
    void makeKeyAndVisible();
    Window* window() const override { return const_cast<Window*>(this); }

    View* firstResponder() const { return firstResponder_; }
    bool isKeyboardVisible() const { return firstResponder_ != nullptr; }
    // Where the on-screen keyboard lies while shown (landscape).
    gfx::Rect keyboardFrame() const { return {0, 416, 1024, 352}; }

    // Input in window coordinates, as a person's finger or mouse gives it.
    void touchDown(gfx::Point p);
    void touchMove(gfx::Point p);
    void touchUp(gfx::Point p);
    void touchCancel();
    // Keyboard input for the first responder.
    void typeText(const std::string& text);
    void pressBackspace();
    void pressReturn();
    // The input method's unfinished text for the first responder.
    void setMarkedText(const std::string& text, std::size_t caret) override;
    // Hands a key press to the first responder (the window itself when there
    // is none) and on along the responder chain; true when one took it.
    bool pressKey(const KeyEvent& event);
    // What the window does with a press nobody took: Tab and Shift+Tab move to
    // the next or previous field, Escape ends editing.
    bool keyDown(const KeyEvent& event) override;
    // Makes the next (or previous) view that can take the keyboard the first
    // responder, in reading order of their places on screen.
    bool focusNextKeyView(bool forward);

    // Drawing. Views mark the areas they change; the window gathers them (in
    // its coordinates) until the next frame draws them.
    void addDirtyRect(const gfx::Rect& rect);
    const std::vector<gfx::Rect>& dirtyRects() const { return dirty_; }
    // True while view animations, layer animations or transitions run: a host
    // keeps drawing frames then.
    bool isAnimating() const;
    // True when the next frame has something to draw.
    bool needsFrame() const { return !dirty_.empty() || isAnimating() || wasAnimating_; }
    // Lays the tree out and draws what changed into the target, a picture of
    // the window's size holding the previous frame. False, with the target
    // left as it was, when nothing changed.
    bool drawChanges(gfx::Image& target);
    // What the drawn frames did: how many were drawn, and the areas (and their
    // bounding rect) the last one drew.
    int drawnFrameCount() const { return drawnFrames_; }
    const std::vector<gfx::Rect>& lastDrawnRects() const { return lastDrawn_; }
    gfx::Rect lastDrawnArea() const;
    // A view whose layer animations or transition run is drawn again on every
    // frame while they do (the renderer reports the ones it meets).
    void keepRedrawing(View& view);

private:
    friend class View;
    void setFirstResponder(View* view);
    void cancelViewTouch();
    void markRunningViews(double now);

    std::shared_ptr<ViewController> root_;
    View* firstResponder_ = nullptr;

    // The one touch being tracked.
    struct Tracking {
        bool active = false;
        Touch touch;
        std::weak_ptr<View> hitView;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool viewCancelled = false;
    } tracking_;
    std::vector<gfx::Rect> dirty_;
    std::vector<gfx::Rect> lastDrawn_;
    int drawnFrames_ = 0;
    bool wasAnimating_ = false;
    struct RunningView {
        std::weak_ptr<View> view;
        gfx::Rect lastArea;
    };
    std::vector<RunningView> running_;
    double lastTapTime_ = -1;
    gfx::Point lastTapPoint_;
    int lastTapCount_ = 0;
};

} // namespace ui
