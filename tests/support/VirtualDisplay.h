#pragma once

#include <sys/types.h>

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

} // namespace testsupport
