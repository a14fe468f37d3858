#pragma once

// The program's set-up: each subsystem's screens and session services take
// their place in the shell's table (ShellScreens). The program and the tests
// call it once before the application starts.
void registerScreens();

// Starts loading what the login screen's first frame draws (its background
// picture, the font configuration) on other threads, for a program that opens
// its window next.
void prepareFirstScreen();
