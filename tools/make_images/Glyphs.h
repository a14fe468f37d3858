#pragma once

#include <cairo.h>

#include <string>

namespace images {

// Draws a pictogram in the unit square (0,0)-(1,1) of the current user space with the current
// source. Line glyphs are stroked, solid ones filled. False for an unknown glyph name.
bool drawGlyph(cairo_t* cr, const std::string& name);

// A sub-path of the rectangle with round corners, the radius at most half its shorter side.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// The outline of a glyph as a path without painting (for halos); false when it has none.
bool glyphPath(cairo_t* cr, const std::string& name);

} // namespace images
