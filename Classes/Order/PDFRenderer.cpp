/*
 * Draws one label or one image into a rectangle of a drawing context, skipping those that are
 * empty.
 */
#include "Classes/Order/PDFRenderer.h"

#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Label.h"

void PDFRenderer::drawLabel(gfx::DrawingContext& context, const ui::Label& label, const gfx::Rect& rect) {
    // Set before the state is saved, so this fill colour stays on the context after the call, even
    // for an empty label.
    context.setFillColor(label.textColor());
    if (label.text().empty()) return;
    gfx::TextStyle style;
    style.font = label.font();
    style.color = label.textColor();
    style.alignment = label.textAlignment();
    style.lineBreakMode = label.lineBreakMode();
    style.numberOfLines = label.numberOfLines();
    // Saving and restoring keeps the clip to this one label.
    context.save();
    context.clipToRect(rect);
    context.drawText(label.text(), rect, style);
    context.restore();
}

void PDFRenderer::drawImage(gfx::DrawingContext& context, const gfx::Image& image, const gfx::Rect& rect) {
    if (image.isEmpty()) return;
    context.drawImage(image, rect);
}
