#pragma once

#include "Platform/Graphics/Image.h"

#include <string>

namespace testsupport {

// Pixels of the image inside the rect that differ clearly from the colour.
int pixelsUnlike(const gfx::Image& image, gfx::Rect rect, gfx::Color colour);
// Pixels inside the rect, every step-th one each way, in which two pictures
// differ by more than the threshold (summed over red, green and blue).
int pixelsChanged(const gfx::Image& a, const gfx::Image& b, gfx::Rect rect, int step = 1, double threshold = 0.1);
// VANTOREL_SCREENSHOTS names a folder that keeps a copy of the picture for a
// person to look at.
void keepScreenshot(const std::string& path);

} // namespace testsupport
