#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <string>

namespace ui {
class Window;
}

namespace testsupport {

// Pixels of the image inside the rect that differ clearly from the colour.
int pixelsUnlike(const gfx::Image& image, gfx::Rect r, gfx::Color c);

// Pixels inside the rect, every step-th one each way, in which two pictures
// differ by more than the threshold (summed over red, green and blue).
int pixelsChanged(const gfx::Image& a, const gfx::Image& b, gfx::Rect r, int step = 1, double threshold = 0.1);

// VANTOREL_SCREENSHOTS names a folder that keeps the pictures for a person to look at.
void keepScreenshot(const std::string& path);

// Shows the window in a real SDL window for a moment and writes what the
// screen showed as a PNG. Runs only in a test's fresh process (the window's
// libraries keep allocations the leak checker would count; see FreshProcess.h),
// and fails the current test elsewhere. Needs a display (see VirtualDisplay).
bool pictureOfRealWindow(ui::Window& window, const std::string& title, const std::string& path);

} // namespace testsupport
