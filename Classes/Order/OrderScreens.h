#pragma once

// Puts the quote history in its place as the root of the orders tab (tab 5)
// and fills the order screens' hooks with the shell's tab bar, the sign-up
// page and the catalogue's product detail screen. Called once at start-up.
void registerOrderScreens();
