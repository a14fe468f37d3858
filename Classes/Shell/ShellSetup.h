#pragma once

#include "Classes/Library/LibraryFileOpener.h"
#include "Classes/Login/ScreenHooks.h"
#include "Classes/Order/OrderScreenLinks.h"
#include "Classes/Shell/ShellScreens.h"

// The program's set-up: the shell builds every subsystem's screens and hands
// each what it needs of the others.

// The login screen and every tab root, as the program shows them.
ShellScreens programScreens();

// What the login and sync screens ask of the shell: web pages in the desktop's
// browser and, within the given main tabs (none: no tabs), their badge and sync icon.
ScreenHooks screenHooks(UITabBarControllerExt* tabs);

// What the order screens open of other screens: the catalogue's tab of the
// given main tabs (none: no tab to select), the sign-up page and the
// catalogue's product screen for a quote line.
OrderScreenLinks orderScreenLinks(UITabBarControllerExt* tabs);

// The library's PDF reader: the document in the reader on the navigation
// controller given, or an alert that says why it cannot be shown.
LibraryFileOpener::PdfReader libraryPdfReader();

// Starts loading what the login screen's first frame draws (its background
// picture, the font configuration) on other threads, for a program that opens
// its window next.
void prepareFirstScreen();
