#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Reads the display number Xvfb writes once it accepts connections.
std::string readDisplayNumber(int fd) {
    std::string number;
    for (int waited = 0; waited < 10000;) {
        pollfd p{fd, POLLIN, 0};
        int r = poll(&p, 1, 100);
        if (r < 0) return {};
        if (r == 0) {
            waited += 100;
            continue;
        }
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) return {};
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

} // namespace

// Every window test gets an X server of its own, whatever display the person
// running the tests has open: tests that share one take each other's clicks and
// keys. VANTOREL_TEST_DISPLAY names a display to use instead (to watch a test).
VirtualDisplay::VirtualDisplay() {
    if (const char* previous = std::getenv("DISPLAY")) previous_ = previous;
    if (const char* chosen = std::getenv("VANTOREL_TEST_DISPLAY"); chosen && *chosen) {
        setenv("DISPLAY", chosen, 1);
        ready_ = true;
        return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb inherits the write end and writes the free display number it picked there.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
    int spawned = posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ);
    close(fds[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(fds[0]);
        return;
    }
    std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) return;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ready_ = true;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (previous_) {
        setenv("DISPLAY", previous_->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

} // namespace testsupport
