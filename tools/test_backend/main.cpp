// The test back end as its own program, for people who point the application's
// server settings at it. Serves 127.0.0.1 only.
//   test_backend <port> <fixture folder>
#include "tools/test_backend/TestBackend.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <port> <fixture folder>\n", argv[0]);
        return 2;
    }
    int port = std::atoi(argv[1]);
    testbackend::TestBackend backend;
    if (port < 0 || port > 65535 || !backend.start(argv[2], port)) {
        std::fprintf(stderr, "cannot serve %s on 127.0.0.1:%s\n", argv[2], argv[1]);
        return 1;
    }
    std::printf("serving %s on http://127.0.0.1:%d\n", argv[2], backend.port());
    std::fflush(stdout);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    backend.stop();
    return 0;
}
