#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Window.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace host {

// Shows a window's tree in a real 1024 by 768 SDL window and feeds it the
// mouse (as one finger), the wheel (scrolling) and the keyboard: key presses
// with their modifiers, typed text and the input method's unfinished text.
// While it is open the general pasteboard is the desktop's clipboard.
class SdlHost {
public:
    explicit SdlHost(ui::Window& window, std::string title = "Vantorel");
    ~SdlHost();
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Starts SDL itself, without the display; false (with a logged reason) when
    // it cannot. SDL connects to the session bus as it starts, and where none is
    // named D-Bus forks a launcher for one. The forked child has only the
    // calling thread: a lock another thread held then (the allocator's, under the
    // sanitizers) is never let go in it, and the start waits on the child for
    // ever. So a program calls this before it starts any thread of its own;
    // openWindow() starts SDL too where this was not called.
    bool start();
    // Opens the window and draws the tree into it; false (with a logged reason)
    // when there is no display.
    bool open();
    // Only makes the window on the display, without drawing: the display
    // connection is set up while the first screen is being made; open() then
    // draws it.
    bool openWindow();
    bool isOpen() const { return window_ != nullptr && !quit_; }

    // One turn: handles the pending events, runs the main loop's due work and
    // draws what changed (nothing when nothing did). False once the window was closed.
    bool runFrame();
    // Turns until the window is closed.
    void run();
    // Turns for the given real time.
    void runFor(double seconds);
    // Sleeps until an event comes, the main loop has work or (while something
    // animates) the next frame is due, but no longer than the given time.
    void waitForWork(double maxSeconds);

    // What the SDL window shows, read back from it.
    gfx::Image readScreen() const;

    // The window comes back from being minimised: the program returns to the foreground.
    std::function<void()> onEnterForeground;

private:
    void handle(const SDL_Event& event);
    // Keys, typed text and the input method's text; false for other events.
    bool handleKeyboard(const SDL_Event& event);
    // Starts or stops text input as a field takes or gives up the keyboard,
    // and tells the input method where the caret is.
    void updateTextInput();
    void draw();
    // Copies an area of the drawn frame into the window's framebuffer; the
    // pixels copied, clipped to both.
    SDL_Rect copyToSurface(const gfx::Rect& area);
    // Sends the whole framebuffer to the display.
    void presentAll();

    ui::Window& root_;
    std::string title_;
    bool started_ = false; // start() holds SDL's events part
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the window's framebuffer, owned by SDL
    gfx::Image frame_;
    bool mouseDown_ = false;
    bool textInput_ = false;
    ui::View* textInputView_ = nullptr;
    gfx::Rect textInputRect_;
    bool quit_ = false;
    bool drawnOnce_ = false;
    // Waking from the main loop's other threads: one queued event at a time.
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakeQueued_{false};
    bool exposed_ = false; // the desktop asked for the picture again
    double lastFrameTime_ = 0;
    bool minimised_ = false;
};

} // namespace host
