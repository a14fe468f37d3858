#pragma once

// Puts the quote history in its place as the root of the orders tab (tab 5).
// The program's set-up calls it once, beside the other subsystems' entries.
void registerOrderScreens();
