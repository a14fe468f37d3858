/*
 * Draws a window's view tree into an image in memory, for screenshots and for callers that bring
 * their own image.
 */
#include "Platform/Host/Headless.h"

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/UI/Renderer.h"

namespace host {

void renderWindowInto(ui::Window& window, gfx::Image& target) {
    gfx::DrawingContext context(target);
    // A reused target still holds its previous picture, which would show through wherever nothing
    // opaque is drawn.
    context.clearRect({{0, 0}, target.size()});
    ui::renderView(window, context);
}

gfx::Image renderWindow(ui::Window& window, double scale) {
    gfx::Image image = gfx::Image::blank(window.bounds().size, scale);
    if (image) renderWindowInto(window, image);
    return image;
}

bool saveScreenshot(ui::Window& window, const std::string& path) { return renderWindow(window).writePNG(path); }

} // namespace host
