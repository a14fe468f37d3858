#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

// A private virtual X display (Xvfb) for a test that opens a real window; it
// ends with this object, and DISPLAY returns to what it was.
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
    std::optional<std::string> previous_;
};

} // namespace testsupport
