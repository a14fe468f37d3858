#pragma once

#include <string>

namespace demo {

// Draws a made client folder onto two labelled sheets in the out folder: every
// product picture with its thumbnail (demo_<client>_products.png), and the first
// pages of every library file with its cover (demo_<client>_library.png).
bool drawContactSheets(const std::string& clientFolder, const std::string& client, const std::string& outFolder,
                       std::string& error);

} // namespace demo
