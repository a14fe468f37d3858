#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Window.h"

#include <string>

namespace host {

// The window's whole tree drawn into a new image of the window's size, as the
// screen would show it now.
gfx::Image renderWindow(ui::Window& window, double scale = 1);

// Draws the window into an existing image of its size (the SDL host reuses one).
void renderWindowInto(ui::Window& window, gfx::Image& target);

// Writes what the window shows as a PNG file.
bool saveScreenshot(ui::Window& window, const std::string& path);

} // namespace host
