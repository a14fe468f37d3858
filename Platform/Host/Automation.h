#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Window.h"

#include <string>
#include <vector>

namespace host {

// Drives a window the way a person would, for tests and tools: finds views,
// taps, presses, swipes and types at them through the window's own event path,
// moves the clock, and takes screenshots. Every action lays the window out
// first and runs what the main loop has pending afterwards.
class Automation {
public:
    explicit Automation(ui::Window& window) : window_(window) {}

    ui::Window& window() const { return window_; }

    // Lookups over the whole window, depth first, front-most last.
    ui::View* viewWithTag(int tag) const;
    std::vector<ui::View*> viewsOfClass(const std::string& className) const;
    ui::View* viewOfClass(const std::string& className) const;
    // Views whose text (label, button title, field text or placeholder) is exactly this.
    std::vector<ui::View*> viewsWithText(const std::string& text) const;
    ui::View* viewWithText(const std::string& text) const;
    // In the window, not hidden or transparent itself or through an ancestor.
    bool isShown(const ui::View* view) const;
    // The middle of the view in window coordinates.
    gfx::Point centerOf(const ui::View* view) const;

    // Shown, and some of it inside the window where a finger can touch it.
    bool isWithinReach(const ui::View* view) const;

    // Each answers false when the view is not within reach.
    bool tap(ui::View* view);
    void tapAt(gfx::Point p);
    bool longPress(ui::View* view, double seconds = 1.0);
    bool swipe(ui::View* view, int direction, double distance = 120);
    void drag(gfx::Point from, gfx::Point to, int steps = 8, double seconds = 0.2);
    // Taps the view unless it is being edited already, puts the caret at the
    // end of its text, then types character by character.
    bool type(ui::View* view, const std::string& text);
    void typeText(const std::string& text);
    void pressReturn();
    void pressBackspace();
    // Presses a key with modifiers, as a person does: "Left", "shift+Home",
    // "ctrl+c", "ctrl+shift+Right", "Tab", "Escape", "Delete". True when a
    // responder took it; false too for a name it does not know.
    bool pressKey(const std::string& combination);
    bool pressKey(const ui::KeyEvent& event);
    // An input method at work: shows the unfinished text, then commits the final one.
    void compose(const std::string& markedText);
    void commitComposition(const std::string& text);
    // The key press a combination names; Key::Other when it names none.
    static ui::KeyEvent keyEventFor(const std::string& combination);

    // Moves the installed manual clock (or waits in real time) and runs what falls due.
    void advance(double seconds);
    void runPending();

    gfx::Image screenshot() const;
    bool saveScreenshot(const std::string& path) const;

private:
    void settle();
    ui::Window& window_;
};

} // namespace host
