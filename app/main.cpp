// The desktop program. Until the screens stand, it prepares the application home
// and reports where everything lives.
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Log.h"

#include <cstdio>

int main() {
    using namespace fnd;
    if (!AppPaths::ensureFolders()) {
        std::fprintf(stderr, "vantorel: cannot prepare the application home at %s\n", AppPaths::home().c_str());
        return 1;
    }
    std::printf("Vantorel %s\n", AppPaths::appVersion().c_str());
    std::printf("application home: %s\n", AppPaths::home().c_str());
    std::printf("resources:        %s\n", AppPaths::resources().c_str());
    std::printf("template database: %s\n",
                AppPaths::resourcePath("vantorel_lite", "sqlite").empty() ? "missing" : "present");
    std::printf("The screens are not built yet; nothing more to show.\n");
    return 0;
}
