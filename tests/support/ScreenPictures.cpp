/*
 * Compares rendered pictures pixel by pixel, keeps copies on request and photographs a real SDL
 * window. pictureOfRealWindow needs the process started by runThisTestInFreshProcess and checks
 * this before it touches SDL.
 */
#include "tests/support/ScreenPictures.h"
#include "tests/support/FreshProcess.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace testsupport {

// The rect is in pixels of the image, its far edges excluded, and alpha plays no part.
int pixelsUnlike(const gfx::Image& image, gfx::Rect r, gfx::Color c) {
    int n = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            gfx::Color p = image.pixelAt(x, y);
            if (std::abs(p.red - c.red) + std::abs(p.green - c.green) + std::abs(p.blue - c.blue) > 0.2) ++n;
        }
    return n;
}

// A step of 2 looks at about a quarter of the pixels, so the count shrinks with it. The step must
// be above 0 for the loops to end.
int pixelsChanged(const gfx::Image& a, const gfx::Image& b, gfx::Rect r, int step, double threshold) {
    int n = 0;
    for (int y = int(r.minY()); y < int(r.maxY()); y += step)
        for (int x = int(r.minX()); x < int(r.maxX()); x += step) {
            gfx::Color p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            if (std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue) > threshold) ++n;
        }
    return n;
}

void keepScreenshot(const std::string& path) {
    namespace fm = fnd::FileManager;
    // Without the variable nothing is written.
    if (const char* folder = std::getenv("VANTOREL_SCREENSHOTS")) {
        fm::createDirectory(folder, true);
        fm::removeItem(std::string(folder) + "/" + fm::lastPathComponent(path));
        fm::copyItem(path, std::string(folder) + "/" + fm::lastPathComponent(path));
    }
}

// Each failure is recorded in the current test as well as returned as false, so a caller needs the
// result only to stop early.
bool pictureOfRealWindow(ui::Window& window, const std::string& title, const std::string& path) {
    if (!inFreshProcess()) {
        ADD_FAILURE() << "pictureOfRealWindow opens a real window and runs only in a test's fresh process "
                         "(see tests/support/FreshProcess.h)";
        return false;
    }
    host::SdlHost sdl(window, title);
    if (!sdl.open()) {
        ADD_FAILURE() << "the SDL window \"" << title << "\" did not open";
        return false;
    }
    // The host runs for a moment before the screen is read, so the window can draw first.
    sdl.runFor(0.3);
    if (!sdl.readScreen().writePNG(path)) {
        ADD_FAILURE() << "the window's picture could not be written to " << path;
        return false;
    }
    return true;
}

} // namespace testsupport
