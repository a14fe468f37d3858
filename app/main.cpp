// The desktop program: the application in a 1024 by 768 window, at the login
// screen, until the window is closed.
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Log.h"
#include "app/ProgramStart.h"

#include <cstdio>

int main() {
    if (!fnd::AppPaths::ensureFolders()) {
        std::fprintf(stderr, "vantorel: cannot prepare the application home at %s\n", fnd::AppPaths::home().c_str());
        return 1;
    }
    ProgramStart program;
    if (!program.showLoginScreen()) return 1;
    auto& app = program.app;
    auto& window = program.window;
    fnd::Log("the window is open; closing it ends the program");
    window.onEnterForeground = [&app] { app.applicationWillEnterForeground(); };
    window.run();
    app.applicationWillTerminate();
    return 0;
}
