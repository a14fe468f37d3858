/*
 * Sets the colour, and for strokes the line width, on the drawing context and then makes a single
 * fill or stroke call. Nothing here saves or restores the context, so later drawing must not count
 * on the colour or width it had before the call.
 */
#pragma once

#include "Platform/Graphics/DrawingContext.h"

// One-call fills and strokes in a colour, for the controls' drawing code.
namespace ui::draw {

inline void fillRect(gfx::DrawingContext& c, gfx::Rect r, gfx::Color color) {
    c.setFillColor(color);
    c.fillRect(r);
}
inline void strokeRect(gfx::DrawingContext& c, gfx::Rect r, gfx::Color color, double width) {
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.strokeRect(r);
}
inline void fillRoundedRect(gfx::DrawingContext& c, gfx::Rect r, double radius, gfx::Color color) {
    c.setFillColor(color);
    // A radius of zero or less takes the plain rectangle path, so the rounded call is given
    // positive radii only.
    if (radius > 0) c.fillRoundedRect(r, radius);
    else c.fillRect(r);
}
inline void strokeRoundedRect(gfx::DrawingContext& c, gfx::Rect r, double radius, gfx::Color color, double width) {
    c.setStrokeColor(color);
    c.setLineWidth(width);
    if (radius > 0) c.strokeRoundedRect(r, radius);
    else c.strokeRect(r);
}
inline void fillEllipse(gfx::DrawingContext& c, gfx::Rect r, gfx::Color color) {
    c.setFillColor(color);
    c.fillEllipse(r);
}
inline void strokeEllipse(gfx::DrawingContext& c, gfx::Rect r, gfx::Color color, double width) {
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.strokeEllipse(r);
}
inline void strokeLine(gfx::DrawingContext& c, gfx::Point a, gfx::Point b, gfx::Color color, double width) {
    c.setStrokeColor(color);
    c.setLineWidth(width);
    c.strokeLine(a, b);
}

} // namespace ui::draw
