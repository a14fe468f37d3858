#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <string>

namespace testsupport {

// A bare window made key and visible with the automation that drives it, and
// pictures of what it shows; the base of the screen tests' harnesses.
class ScreenWindow {
protected:
    // Screenshots go to the folder.
    void openWindow(const std::string& folder);
    // Ends the shared wait box, dismisses every alert still shown and runs what they left behind.
    static void dismissAlerts();
    void closeWindow();

    // Saves what the window shows; VANTOREL_SCREENSHOTS names a folder to keep a copy in.
    gfx::Image screenshot(const std::string& name);

    std::string shotFolder;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<host::Automation> automation;
};

} // namespace testsupport
