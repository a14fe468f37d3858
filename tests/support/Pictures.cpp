/*
 * Counts differing pixels in rendered pictures and copies a picture into a folder on request.
 * Colours are compared by the summed distance of red, green and blue; alpha is not counted.
 */
#include "tests/support/Pictures.h"

#include "Platform/Foundation/FileManager.h"

#include <cmath>
#include <cstdlib>

namespace testsupport {

namespace {
double distance(gfx::Color a, gfx::Color b) {
    return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}
} // namespace

// The rect is in pixels, with fractions cut off and the far edges left out. Being 0.07 off in all
// three channels counts (0.21); 0.15 in one does not.
int pixelsUnlike(const gfx::Image& image, gfx::Rect r, gfx::Color c) {
    int n = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            if (distance(image.pixelAt(x, y), c) > 0.2) ++n;
        }
    return n;
}

// The step must be positive, or the loops never end.
int pixelsChanged(const gfx::Image& a, const gfx::Image& b, gfx::Rect r, int step, double threshold) {
    int n = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); y += step)
        for (int x = int(r.minX()); x < int(r.maxX()); x += step) {
            if (distance(a.pixelAt(x, y), b.pixelAt(x, y)) > threshold) ++n;
        }
    return n;
}

void keepScreenshot(const std::string& path) {
    namespace fm = fnd::FileManager;
    const char* folder = std::getenv("VANTOREL_SCREENSHOTS");
    if (!folder) return;
    fm::createDirectory(folder, true);
    std::string target = std::string(folder) + "/" + fm::lastPathComponent(path);
    // Pictures with the same file name replace one another.
    fm::removeItem(target);
    fm::copyItem(path, target);
}

} // namespace testsupport
