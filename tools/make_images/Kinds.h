#pragma once

#include "Description.h"

#include <cairo.h>

#include <string>

namespace images {

// Draws one image of the description into cr, whose user space is the image's points
// (already scaled for 2x). False with the reason in error when the kind or a glyph is unknown.
bool drawEntry(cairo_t* cr, const Entry& entry, std::string& error);

// Draws one line of text centred in a box; used by the kinds and the contact sheet.
void drawText(cairo_t* cr, const std::string& text, double size, bool bold, const Rgba& colour, double x, double y,
              double w, double h);

} // namespace images
