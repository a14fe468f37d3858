#pragma once

// The program's set-up: each subsystem's screens and session services take
// their place in the shell's table (ShellScreens). The program and the tests
// call it once before the application starts.
void registerScreens();
