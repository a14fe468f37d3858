#pragma once

#include <sys/types.h>

#include <string>

namespace ui {
class Window;
}

namespace testsupport {

// A virtual X display (Xvfb) for tests that open a real window, started when
// there is no display; it ends with this object.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// Opens the window in a real SDL window on the display, lets it draw for a
// moment and saves what the display showed as a PNG. The window runs in a child
// process: the X and D-Bus client libraries keep allocations to the end of the
// process, which the leak checker would count.
bool pictureFromRealWindow(ui::Window& window, const std::string& title, const std::string& path,
                           double seconds = 0.3);

} // namespace testsupport
