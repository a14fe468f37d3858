#include "app/ProgramStart.h"

#include "Classes/Shell/ShellSetup.h"

ProgramStart::ProgramStart() : app(programScreens()), window(*app.window) {}

bool ProgramStart::showLoginScreen() {
    // SDL starts while this is the only thread (see SdlHost::start).
    if (!window.start()) return false;
    // The display connection is made while the login screen's picture and fonts
    // load on other threads; the screen is then made and drawn.
    prepareFirstScreen();
    if (!window.openWindow()) return false;
    app.didFinishLaunchingWithOptions();
    return window.open();
}
