// The desktop program: the application in a 1024 by 768 window, at the login
// screen, until the window is closed.
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Host/SdlHost.h"

#include <cstdio>

int main() {
    if (!fnd::AppPaths::ensureFolders()) {
        std::fprintf(stderr, "vantorel: cannot prepare the application home at %s\n", fnd::AppPaths::home().c_str());
        return 1;
    }
    VantorelAppDelegate app(programScreens());
    host::SdlHost window(*app.window);
    // SDL starts while this is the only thread (see SdlHost::start).
    if (!window.start()) return 1;
    // The display connection is made while the login screen's picture and fonts
    // load on other threads; the screen is then made and drawn.
    prepareFirstScreen();
    if (!window.openWindow()) return 1;
    app.didFinishLaunchingWithOptions();
    if (!window.open()) return 1;
    fnd::Log("the window is open; closing it ends the program");
    window.onEnterForeground = [&app] { app.applicationWillEnterForeground(); };
    window.run();
    app.applicationWillTerminate();
    return 0;
}
