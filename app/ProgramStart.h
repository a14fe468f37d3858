#pragma once

#include "Classes/Shell/VantorelAppDelegate.h"
#include "Platform/Host/SdlHost.h"

// The program in its window, started the one way it starts: the program itself
// and the start-up bench both come up through here.
struct ProgramStart {
    VantorelAppDelegate app;
    host::SdlHost window;

    ProgramStart();
    // Up to the login screen's first frame in the window; false when there is
    // no display or no window (the log says why).
    bool showLoginScreen();
};
