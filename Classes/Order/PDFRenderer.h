#pragma once

#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

namespace ui {
class Label;
}

// Draws the views of the quote document into a PDF page.
class PDFRenderer {
public:
    PDFRenderer() = delete;
    // The label's text in its colour, font, line breaks and alignment, from the
    // top of the rectangle; what does not fit is cut.
    static void drawLabel(gfx::DrawingContext& context, const ui::Label& label, const gfx::Rect& rect);
    // The image stretched over the rectangle.
    static void drawImage(gfx::DrawingContext& context, const gfx::Image& image, const gfx::Rect& rect);
};
