#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

VirtualDisplay::VirtualDisplay() {
    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
        ready_ = true;
        return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int n = 90 + getpid() % 50; n < 200 && !ready_; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(lock.c_str(), F_OK) == 0) continue;
        std::string display = ":" + std::to_string(n);
        const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        if (posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return;
        for (int i = 0; i < 100 && !ready_; ++i) {
            usleep(50000);
            ready_ = access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0;
        }
        if (ready_) setenv("DISPLAY", display.c_str(), 1);
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        unsetenv("DISPLAY");
    }
}

} // namespace testsupport
