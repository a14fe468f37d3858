// Writes a fixture folder for the test back end.
//   make_backend_fixtures <folder> [products]
// A large product count makes a catalogue for benchmarks.
#include "tools/test_backend/TestBackend.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [products]\n", argv[0]);
        return 2;
    }
    testbackend::FixtureOptions options;
    if (argc == 3) {
        options.products = std::atoi(argv[2]);
        if (options.products < 0) return 2;
        options.categories = std::max(2, options.products / 50);
        options.customers = std::max(2, options.products / 10);
    }
    if (!testbackend::writeFixtures(argv[1], options)) {
        std::fprintf(stderr, "cannot write fixtures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
