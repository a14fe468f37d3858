#pragma once

#include "Platform/Graphics/Geometry.h"

#include <string>
#include <vector>

namespace ui {

class Window;

// The screen the program draws on: one landscape 1024 by 768 display.
class Screen {
public:
    static Screen& mainScreen();
    gfx::Rect bounds() const { return {0, 0, 1024, 768}; }
    double scale() const { return 1.0; }
};

// Interface orientations, numbered as the screens test them.
enum InterfaceOrientation {
    InterfaceOrientationPortrait = 1,
    InterfaceOrientationPortraitUpsideDown = 2,
    InterfaceOrientationLandscapeLeft = 3,
    InterfaceOrientationLandscapeRight = 4,
};

// The running program's windows and system-wide state.
class Application {
public:
    static Application& shared();

    // Windows in the order they were made; the first is the application's window.
    const std::vector<Window*>& windows() const { return windows_; }
    Window* keyWindow() const { return keyWindow_; }

    // The status bar strip above the root screen.
    gfx::Rect statusBarFrame() const { return {0, 0, 1024, 20}; }
    // The desktop window never turns: the interface stands in landscape, and
    // window coordinates are landscape coordinates already.
    int statusBarOrientation() const { return InterfaceOrientationLandscapeLeft; }
    static constexpr int windowOrientation = InterfaceOrientationLandscapeLeft;

    // Tells every screen of every window that memory runs low, and posts
    // DidReceiveMemoryWarningNotification.
    void sendMemoryWarning();

    static constexpr const char* DidReceiveMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";
    static constexpr const char* WillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* WillTerminateNotification = "UIApplicationWillTerminateNotification";

private:
    friend class Window;
    void addWindow(Window* w);
    void removeWindow(Window* w);
    void makeKey(Window* w) { keyWindow_ = w; }

    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
};

} // namespace ui
