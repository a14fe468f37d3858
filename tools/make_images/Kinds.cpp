/*
 * Paints one image per Entry: drawEntry picks the function for the entry's kind, and that function
 * reads its settings from the entry and draws over the area from (0, 0) to (width, height).
 * Default colours are mostly palette names, so a description that leaves a setting out still needs
 * the default's name in its palette. Bad colours, glyph names and variants are thrown as
 * exceptions, which drawEntry turns into an error text. Fills and strokes use up the current path,
 * so shapes are either kept with a preserving fill or built again for the next step.
 */
#include "Kinds.h"

#include "Glyphs.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace images {

namespace {

constexpr double kPi = 3.14159265358979323846;

void source(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

Rgba mix(const Rgba& c, const Rgba& with, double t) {
    // Moves each channel the share t of the way towards the other colour and keeps the alpha of c.
    // For example, 0.8 darkened by 0.15 becomes 0.68, and lightened by 0.14 becomes 0.828.
    return {c.r + (with.r - c.r) * t, c.g + (with.g - c.g) * t, c.b + (with.b - c.b) * t, c.a};
}
Rgba lighter(const Rgba& c, double t) { return mix(c, {1, 1, 1, 1}, t); }
Rgba darker(const Rgba& c, double t) { return mix(c, {0, 0, 0, 1}, t); }
Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}

// Fills the current path with a top-to-bottom gradient between y0 and y1.
void fillVertical(cairo_t* cr, const Rgba& top, const Rgba& bottom, double y0, double y1, bool preserve = false) {
    // Above y0 and below y1 the end colours simply continue, since cairo pads gradients by
    // default.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // Preserving keeps the path for a border; the caller must then stroke or clear it, or it leaks
    // into the next shape.
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    // Releases only this function's reference; the context holds its own for as long as the
    // pattern is its source.
    cairo_pattern_destroy(p);
}

void strokeWith(cairo_t* cr, const Rgba& c, double width) {
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Soft shadow under a rounded card: a few widening translucent outlines.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The three fills overlap, so their 5 per cent of black add up to about 14 per cent near the
    // card and fade outwards. The largest reaches 1.8 to the sides and 3.9 below the card, but
    // starts 0.3 under its top edge, which makes the light seem to come from above.
    for (int i = 3; i >= 1; --i) {
        roundedRect(cr, x - i * 0.6, y - i * 0.3 + 1.2, w + i * 1.2, h + i * 1.2, r + i);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.05);
        cairo_fill(cr);
    }
}

// Draws a glyph into the square box centred at (cx, cy) with side s.
void glyphAt(cairo_t* cr, const Entry& e, const std::string& glyph, const Rgba& colour, double cx, double cy, double s,
             const Rgba* halo = nullptr) {
    cairo_save(cr);
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    cairo_scale(cr, s, s);
    // Only glyphs with an outline from glyphPath get a halo; for others the setting has no effect.
    // The width is a share of the glyph's side, and half of it, 0.08, shows outside the outline
    // once the glyph is painted over it.
    if (halo && glyphPath(cr, glyph)) {
        source(cr, *halo);
        cairo_set_line_width(cr, 0.16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    source(cr, colour);
    bool known = drawGlyph(cr, glyph);
    // Restored before the throw, so an unknown glyph does not leave the scaled transform behind.
    // The entry is needed only for the name in the message.
    cairo_restore(cr);
    if (!known) throw std::runtime_error(e.name + ": unknown glyph \"" + glyph + "\"");
}

void textBox(cairo_t* cr, const std::string& text, double size, bool bold, const Rgba& colour, double x, double y,
             double w, double h, bool left = false) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(bold ? "DejaVu Sans Bold" : "DejaVu Sans");
    // An absolute size is in the units of the drawing, not in printer's points, so text does not
    // depend on a screen resolution.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double tw = double(logical.width) / PANGO_SCALE;
    double inkTop = double(ink.y) / PANGO_SCALE, inkH = double(ink.height) / PANGO_SCALE;
    double tx = left ? x : x + (w - tw) / 2;
    // Centres the visible ink rather than the line box, whose room for ascenders and descenders
    // would push capitals off the middle. With h 20, ink starting at 3 and 10 high, the layout
    // goes to y + 2 and the ink fills y + 5 to y + 15.
    double ty = y + (h - inkH) / 2 - inkTop;
    source(cr, colour);
    cairo_move_to(cr, tx, ty);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

// Measures with the same font and size setup as textBox; the two must change together, or text
// fitted by this width will not fit when drawn.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(bold ? "DejaVu Sans Bold" : "DejaVu Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    pango_font_description_free(font);
    g_object_unref(layout);
    return double(logical.width) / PANGO_SCALE;
}

// --- kinds -------------------------------------------------------------------------------------

// Buttons stretch sideways: everything between the caps is a vertical gradient only.
void button(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    // Corners stay inside the narrowest cap the screens give (5 points).
    const double r = e.number("radius", 4);
    const std::string shape = e.text("shape", "plain");
    const bool light = e.text("style", "solid") == "light";
    const bool pressed = e.flag("pressed");
    const double tip = 12; // room of the arrow point, inside the 16-point cap

    // Builds the button's outline, moved inwards by inset, without painting it. It is used once
    // for the face and border and once, further in, to clip the light line.
    auto body = [&](double inset) {
        double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset;
        // Shrinking the radius by the inset keeps the inner corners concentric with the outer
        // ones.
        double rr = std::max(0.0, r - inset);
        if (shape == "back" || shape == "forward") {
            bool back = shape == "back";
            double flat = back ? x1 : x0;  // the rounded end
            double point = back ? x0 : x1; // the arrow point
            // The inset cancels out: x0 + tip - inset is 12 at any inset, and the other side is w
            // - 12. The slanted part thus stays within the cap for both outlines.
            double shoulder = back ? x0 + tip - inset : x1 - tip + inset;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, point, h / 2);
            cairo_line_to(cr, shoulder, y0);
            if (back) {
                cairo_arc(cr, flat - rr, y0 + rr, rr, -kPi / 2, 0);
                cairo_arc(cr, flat - rr, y1 - rr, rr, 0, kPi / 2);
            } else {
                // Here the outline runs from the right shoulder to the left end, against the
                // clock, so the corners need the negative arcs.
                cairo_arc_negative(cr, flat + rr, y0 + rr, rr, -kPi / 2, -kPi);
                cairo_arc_negative(cr, flat + rr, y1 - rr, rr, kPi, kPi / 2);
            }
            cairo_line_to(cr, shoulder, y1);
            cairo_close_path(cr);
        } else {
            roundedRect(cr, x0, y0, x1 - x0, y1 - y0, rr);
        }
    };

    // A "fill" setting wins in both states; pressing a light button changes only the default.
    Rgba fill =
        light ? (pressed ? e.colour("fill", "sky") : e.colour("fill", "white")) : e.colour("fill", "accentLight");
    // Darkened before the gradient and border are derived from it, so the whole solid button
    // darkens together.
    if (pressed && !light) fill = darker(fill, 0.15);
    Rgba top = light ? (pressed ? fill : fill) : lighter(fill, 0.14);
    Rgba bottom = light ? (pressed ? darker(fill, 0.06) : e.colour("fill2", "page")) : darker(fill, 0.12);
    Rgba border =
        light ? (pressed ? e.colour("stroke", "accentLight") : e.colour("stroke", "line")) : darker(fill, 0.35);

    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Half a unit inwards, a border one unit wide covers exactly the outermost unit and is not cut
    // off at the image edge.
    body(0.5);
    fillVertical(cr, top, bottom, 0, h, true);
    strokeWith(cr, border, 1);
    if (!light) {
        // A thin light line just inside the top edge gives the face some depth.
        cairo_save(cr);
        // Clipping to the inner outline keeps the light line from crossing the border or the
        // rounded corners. The restore is what removes the clip again.
        body(1.5);
        cairo_clip(cr);
        cairo_rectangle(cr, 0, 1, w, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (e.has("glyph")) {
        // The room is the strip at the right end that the glyph is centred in. With h 40 the
        // default is 28, which puts the centre at w - 16 and makes the glyph 12 wide.
        double room = e.number("glyphRoom", h * 0.7);
        double s = h * e.number("glyphScale", 0.3);
        Rgba c = e.colour("glyphColor", light ? "muted" : "white");
        glyphAt(cr, e, e.text("glyph"), c, w - room / 2 - 2, h / 2, s);
    }
}

// Draws one half of a two-part switch. The outer end is rounded and the inner end is square and
// flush with the image edge, so the two halves meet without a gap.
void segment(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, r = 6;
    // Any value other than "left" gives the right half.
    const bool left = e.text("side", "left") == "left";
    const bool on = e.flag("on");
    Rgba top = on ? e.colour("fillOn", "accentLight") : e.colour("fill", "#2A4159");
    Rgba bottom = on ? darker(top, 0.18) : e.colour("fill2", "navyDark");
    cairo_new_sub_path(cr);
    // Only the outer end is moved in by half a unit for the border; the seam end lies on the image
    // edge itself.
    double x0 = left ? 0.5 : 0, x1 = left ? w : w - 0.5, y0 = 0.5, y1 = h - 0.5;
    if (left) {
        cairo_move_to(cr, x1, y0);
        cairo_line_to(cr, x1, y1);
        cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
        cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
    } else {
        cairo_move_to(cr, x0, y0);
        cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
        cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
        cairo_line_to(cr, x0, y1);
    }
    cairo_close_path(cr);
    fillVertical(cr, top, bottom, 0, h, true);
    strokeWith(cr, e.colour("stroke", "navyDark"), 1);
    // The seam between the halves.
    cairo_rectangle(cr, left ? w - 1 : 0, 3, 1, h - 6);
    source(cr, on ? lighter(top, 0.3) : Rgba{1, 1, 1, 0.12});
    cairo_fill(cr);
    if (on) {
        // The light line leaves out the 6 units of the rounded corner, on whichever side that is.
        cairo_rectangle(cr, left ? 6 : 0, 1, left ? w - 6 : w - 6, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
        cairo_fill(cr);
    }
}

void bar(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, e.colour("fill", "accentLight"), e.colour("fill2", "accent"), 0, h);
    const std::string edge = e.text("edge", "");
    const double ew = e.number("edgeWidth", 1);
    // Looked up whether or not an edge is drawn, so an unknown colour here fails the image either
    // way.
    Rgba edgeColour = e.colour("edgeColor", "line");
    if (edge == "bottom") {
        cairo_rectangle(cr, 0, h - ew, w, ew);
        source(cr, edgeColour);
        cairo_fill(cr);
        Rgba top = e.colour("fill", "accentLight");
        // The light line suits only dark, mostly opaque bars: channels of 0.2, 0.4 and 0.8 add up
        // to 1.4 and get it, white with 3.0 does not.
        if (top.a > 0.5 && (top.r + top.g + top.b) < 2.0) {
            cairo_rectangle(cr, 0, 0, w, 1);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
            cairo_fill(cr);
        }
    } else if (edge == "top") {
        cairo_rectangle(cr, 0, 0, w, ew);
        source(cr, edgeColour);
        cairo_fill(cr);
    }
    if (e.text("divider") == "left") {
        cairo_rectangle(cr, 0, 0, 1, h);
        source(cr, e.colour("edgeColor", "line"));
        cairo_fill(cr);
    }
}

void tab(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, slope = 16;
    const bool on = e.flag("on");
    // An open outline from the lower left over the top to the lower right. It is closed for the
    // fill but left open for the stroke, so no line is drawn along the foot of the tab.
    auto shape = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        cairo_curve_to(cr, slope * 0.45, h, slope * 0.4, 2, slope, 2);
        cairo_line_to(cr, w - slope, 2);
        cairo_curve_to(cr, w - slope * 0.4, 2, w - slope * 0.45, h, w, h);
    };
    shape();
    cairo_close_path(cr);
    if (on) fillVertical(cr, e.colour("fill", "white"), e.colour("fill2", "#F9FAFB"), 0, h);
    else fillVertical(cr, e.colour("fill", "#D9DFE7"), e.colour("fill2", "#C5CDD8"), 0, h);
    // Built again because the fill has used up the path, and this time the base must stay out of
    // it.
    shape();
    strokeWith(cr, on ? e.colour("stroke", "line") : e.colour("stroke", "lineDark"), 1);
}

void icon(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, m = std::min(w, h);
    const std::string plate = e.text("plate", "none");
    const double cx = w / 2, cy = h / 2;
    if (plate == "circle" || plate == "ring") {
        const double ringWidth = std::max(1.0, m * (plate == "ring" ? 0.04 : 0.05));
        const bool ringed = plate == "ring" || e.has("ring");
        // Pulls the circle in by half the ring's width and a little more, so the stroke is not cut
        // off. A circle plate with a ring at m 40 has a ring of 2 and a radius of 18.75, reaching
        // 19.75 of the 20 available.
        double radius = m / 2 - (ringed ? ringWidth / 2 + 0.25 : 0.5);
        cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
        if (plate == "circle") {
            Rgba c = e.colour("plateColor", "accentLight");
            fillVertical(cr, lighter(c, 0.1), darker(c, 0.08), cy - radius, cy + radius, true);
            // Without a ring the kept circle has to be cleared; glyphAt adds its halo outline to
            // the current path and would stroke the circle too.
            if (e.has("ring")) strokeWith(cr, e.colour("ring", "white"), ringWidth);
            else cairo_new_path(cr);
        } else {
            source(cr, e.colour("fill", "white"));
            cairo_fill_preserve(cr);
            strokeWith(cr, e.colour("plateColor", "accentLight"), ringWidth);
        }
    } else if (plate == "rounded") {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, m * 0.2);
        fillVertical(cr, e.colour("plateColor", "accentLight"), darker(e.colour("plateColor", "accentLight"), 0.1), 0,
                     h);
    }
    // The inset is taken off both sides, so the default 0.2 leaves 60 per cent: 24 of 40.
    const double s = m * (1 - 2 * e.number("inset", 0.2));
    Rgba halo;
    bool hasHalo = e.has("outline");
    if (hasHalo) halo = e.colour("outline", "white");
    // The pointer is null unless an "outline" was set. The halo colour is a local that outlives
    // the call.
    glyphAt(cr, e, e.text("glyph"), e.colour("color", "white"), cx, cy, s, hasHalo ? &halo : nullptr);
}

void tabIcon(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, m = std::min(w, h);
    // The plate exists only in the selected state, while the glyph keeps its size and place, so it
    // does not jump when the tab is chosen.
    if (e.flag("on")) {
        cairo_arc(cr, w / 2, h / 2, m / 2 - 0.5, 0, 2 * kPi);
        source(cr, e.colour("plateColor", "sky"));
        cairo_fill(cr);
    }
    Rgba c = e.flag("on") ? e.colour("colorOn", "accentLight") : e.colour("color", "muted");
    glyphAt(cr, e, e.text("glyph"), c, w / 2, h / 2, m * 0.56);
}

void field(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, r = e.number("radius", 5);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    source(cr, e.colour("fill", "white"));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Clipping uses up the kept path and holds the shadow and the split area inside the rounded
    // corners.
    cairo_clip(cr);
    // A faint inner shadow along the top edge reads as a sunken field.
    cairo_rectangle(cr, 0, 0, w, 4);
    fillVertical(cr, {0, 0, 0, 0.07}, {0, 0, 0, 0}, 0, 4);
    // The split is the width of a strip at the right end: 30 in a field of 200 fills 170 to 200,
    // with a dividing line from 170 to 171.
    if (double split = e.number("split", 0); split > 0) {
        cairo_rectangle(cr, w - split, 0, split, h);
        source(cr, e.colour("splitFill", "page"));
        cairo_fill(cr);
        cairo_rectangle(cr, w - split, 0, 1, h);
        source(cr, e.colour("stroke", "line"));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The border comes last and without the clip, so the strip and the shadow cannot cover its
    // inner half.
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    strokeWith(cr, e.colour("stroke", "line"), 1);
}

void card(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, r = e.number("radius", 6);
    double x = 0.5, y = 0.5, cw = w - 1, ch = h - 1;
    // The card gets smaller to make room for the shadow, mostly at the bottom, where softShadow
    // reaches furthest. A shadowed card is therefore narrower than a plain one of the same image
    // size.
    if (e.flag("shadow")) {
        x = 2.5;
        y = 1.5;
        cw = w - 5;
        ch = h - 5;
        softShadow(cr, x, y, cw, ch, r);
    }
    roundedRect(cr, x, y, cw, ch, r);
    source(cr, e.colour("fill", "white"));
    cairo_fill_preserve(cr);
    strokeWith(cr, e.colour("stroke", "line"), e.number("strokeWidth", 1));
}

void checkbox(cairo_t* cr, const Entry& e) {
    // Leaves 2 units free around the box for the outer half of the border. An image of 24 gives a
    // box of 20 and a check mark of 12.4.
    const double w = e.width, h = e.height, m = std::min(w, h), s = m - 4;
    const double x = (w - s) / 2, y = (h - s) / 2;
    roundedRect(cr, x, y, s, s, m * 0.18);
    if (e.flag("on")) {
        Rgba c = e.colour("fill", "accentLight");
        fillVertical(cr, lighter(c, 0.1), darker(c, 0.1), y, y + s, true);
        strokeWith(cr, e.colour("stroke", "white"), 1.5);
        glyphAt(cr, e, "check", e.colour("color", "white"), w / 2, h / 2, s * 0.62);
    } else {
        source(cr, e.colour("fill", "white"));
        cairo_fill_preserve(cr);
        strokeWith(cr, e.colour("stroke", "lineDark"), 1.5);
    }
}

// A pill whose straight middle is what stretches; the caps hold the rounded ends.
void pill(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    // Capped here as well as in roundedRect, because the inner radius below is worked out from it.
    const double r = std::min(h / 2, e.number("radius", h / 2));
    double inset = 0;
    // The ring is not stroked: the whole pill is filled in the ring colour, and a smaller one, 2
    // units in, is painted over it. Its radius shrinks by the same 2, which keeps the ring evenly
    // wide.
    if (e.has("ring")) {
        roundedRect(cr, 0, 0, w, h, r);
        source(cr, e.colour("ring", "white"));
        cairo_fill(cr);
        inset = 2;
    }
    Rgba c = e.colour("fill", "danger");
    roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, r - inset);
    fillVertical(cr, lighter(c, 0.12), darker(c, 0.1), 0, h, true);
    // The ring takes the place of the dark border.
    if (!e.has("ring")) strokeWith(cr, darker(c, 0.2), 1);
    else cairo_new_path(cr);
}

void sideArrow(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    const bool on = e.flag("on");
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    // Both defaults carry their own alpha in the "name:alpha" form, so whatever lies behind the
    // arrow shows through, more so when it is off.
    source(cr, on ? e.colour("fillOn", "accentLight:0.92") : e.colour("fill", "accentDark:0.45"));
    cairo_fill_preserve(cr);
    strokeWith(cr, {1, 1, 1, on ? 0.6 : 0.3}, 1);
    const bool left = e.text("side", "left") == "left";
    glyphAt(cr, e, left ? "chevronLeft" : "chevronRight", e.colour("color", "white"), w / 2, h / 2, w * 0.62);
}

void rowSelect(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, e.colour("fill", "accentLight"), e.colour("fill2", "accent"), 0, h);
    // Painted over the gradient, and the light line after both, so that line runs across the mark
    // as well.
    cairo_rectangle(cr, 0, 0, 4, h);
    source(cr, e.colour("mark", "sky"));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
}

void groove(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    // Dark above light reads as a cut line; an image two units high gives one unit of each.
    cairo_rectangle(cr, 0, 0, w, h / 2);
    source(cr, e.colour("dark", "line"));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h / 2, w, h / 2);
    source(cr, e.colour("light", "white"));
    cairo_fill(cr);
}

// Entered in the table under "fill", not under its function name.
void solid(cairo_t* cr, const Entry& e) {
    cairo_rectangle(cr, 0, 0, e.width, e.height);
    source(cr, e.colour("color", "line"));
    cairo_fill(cr);
}

// Fills the w by h image from the colour at its top left to the other at (toX, toY).
void fillWithGradient(cairo_t* cr, double w, double h, double toX, double toY, const Rgba& from, const Rgba& to) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, toX, toY);
    cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void gradient(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    // Any value other than "right" runs downwards.
    const bool right = e.text("direction", "down") == "right";
    Rgba a = e.colour("from", "black:0.2"), b = e.colour("to", "black:0.0");
    fillWithGradient(cr, w, h, right ? w : 0, right ? 0 : h, a, b);
}

// Starts a sub-path of its own, so no line links the circle to an earlier point. The width is
// centred on r, half inside and half outside.
void ring(cairo_t* cr, double cx, double cy, double r, double width, const Rgba& c) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    strokeWith(cr, c, width);
}

void disc(cairo_t* cr, double cx, double cy, double r, const Rgba& c) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    source(cr, c);
    cairo_fill(cr);
}

void wave(cairo_t* cr, double w, double h, double base, double amp, double phase, const Rgba& c) {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, base);
    // The curve is made of 64 straight pieces and covers 1.1 periods over the width whatever the
    // image size; phase shifts it so that stacked waves do not run in parallel. A positive sine
    // moves the edge down, since y grows downwards.
    const int steps = 64;
    for (int i = 1; i <= steps; ++i) {
        double x = w * i / steps;
        cairo_line_to(cr, x, base + amp * std::sin(phase + x / w * 2.2 * kPi));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    source(cr, c);
    cairo_fill(cr);
}

void background(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    const std::string decor = e.text("decor", "none");
    Rgba a = e.colour("fill", "white"), b = e.colour("fill2", "page");
    // The welcome gradient leans to the right as it goes down; the others run straight down.
    fillWithGradient(cr, w, h, decor == "welcome" ? w * 0.45 : 0, h, a, b);

    if (decor == "welcome") {
        // Quiet circles and rings leave the middle, where the login form sits, calm.
        disc(cr, w * 0.08, h * 0.12, h * 0.34, {1, 1, 1, 0.05});
        disc(cr, w * 0.94, h * 0.98, h * 0.42, {1, 1, 1, 0.06});
        disc(cr, w * 0.86, h * 0.16, h * 0.09, {1, 1, 1, 0.05});
        // The radii grow from 0.5 to 0.71 of the height, all outside the disc of 0.42 around the
        // same centre.
        for (int i = 0; i < 4; ++i) ring(cr, w * 0.94, h * 0.98, h * (0.5 + 0.07 * i), 1, {1, 1, 1, 0.07});
        for (int i = 0; i < 3; ++i) ring(cr, w * 0.08, h * 0.12, h * (0.4 + 0.06 * i), 1, {1, 1, 1, 0.06});
        wave(cr, w, h, h * 0.9, h * 0.02, 0.6, {1, 1, 1, 0.04});
    } else if (decor == "home") {
        Rgba accent = e.colour("accent", "accentLight");
        // The waves are painted from the highest to the lowest, and each is filled down to the
        // bottom edge. Their tints overlap, so the colour deepens in steps towards the foot.
        wave(cr, w, h, h * 0.62, h * 0.05, 0.0, withAlpha(accent, 0.08));
        wave(cr, w, h, h * 0.72, h * 0.045, 1.7, withAlpha(accent, 0.12));
        wave(cr, w, h, h * 0.83, h * 0.035, 3.1, withAlpha(e.colour("accentDeep", "accent"), 0.16));
        // A few tiles afloat: the catalogue's motif.
        struct Tile {
            // The position is a share of the image, but the side is in plain units: on a larger
            // background the tiles spread out without growing. The last value is the opacity of
            // the white fill.
            double x, y, s, a;
        };
        for (Tile t : {Tile{0.12, 0.18, 70, 0.55}, Tile{0.2, 0.36, 44, 0.45}, Tile{0.74, 0.14, 90, 0.5},
                       Tile{0.86, 0.34, 54, 0.4}, Tile{0.6, 0.3, 36, 0.35}}) {
            roundedRect(cr, w * t.x, h * t.y, t.s, t.s, t.s * 0.18);
            source(cr, {1, 1, 1, t.a});
            cairo_fill_preserve(cr);
            strokeWith(cr, withAlpha(accent, 0.25), 1);
        }
    } else if (decor == "vignette") {
        // Darkness grows from nothing at the centre to 35 per cent at 0.65 of the width. In an
        // image of 1000 by 600 the corners are about 583 away, so they reach roughly 31 per cent.
        cairo_pattern_t* v = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.65);
        cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.0);
        cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.35);
        cairo_pattern_set_extend(v, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, v);
        cairo_fill(cr);
        cairo_pattern_destroy(v);
    } else if (decor != "none") {
        throw std::runtime_error(e.name + ": unknown decor \"" + decor + "\"");
    }
}

void logoMark(cairo_t* cr, const Entry& e, const std::string& mark, const Rgba& c, double x, double y, double s) {
    if (mark == "tiles") {
        roundedRect(cr, x, y, s, s, s * 0.22);
        fillVertical(cr, lighter(c, 0.2), c, y, y + s);
        // Three gaps and two tiles fill the side exactly: for s 100 the gaps are 14 and the tiles
        // 29, starting at 14 and 57.
        const double g = s * 0.14, t = (s - 3 * g) / 2;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                roundedRect(cr, x + g + i * (t + g), y + g + j * (t + g), t, t, t * 0.2);
                // The column is i and the row is j, so the paler tile is the one at the top right.
                cairo_set_source_rgba(cr, 1, 1, 1, (i == 1 && j == 0) ? 0.55 : 0.95);
                cairo_fill(cr);
            }
    } else if (mark == "leaf") {
        disc(cr, x + s / 2, y + s / 2, s / 2, c);
        cairo_save(cr);
        // Moving the origin to the middle of the disc before turning makes the leaf turn about its
        // own centre.
        cairo_translate(cr, x + s / 2, y + s / 2);
        cairo_rotate(cr, -kPi / 4);
        const double l = s * 0.32;
        cairo_move_to(cr, -l, 0);
        cairo_curve_to(cr, -l * 0.4, -l * 0.9, l * 0.4, -l * 0.9, l, 0);
        cairo_curve_to(cr, l * 0.4, l * 0.9, -l * 0.4, l * 0.9, -l, 0);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
        cairo_fill(cr);
        cairo_move_to(cr, -l * 0.8, 0);
        cairo_line_to(cr, l * 0.8, 0);
        // The vein takes the disc's colour and so looks cut out of the white leaf.
        source(cr, c);
        cairo_set_line_width(cr, s * 0.05);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (mark == "hexagon") {
        auto hex = [&](double r) {
            for (int i = 0; i < 6; ++i) {
                // Starting at 30 degrees puts corners at the very top and bottom and makes the
                // left and right sides upright.
                double a = kPi / 6 + i * kPi / 3;
                double px = x + s / 2 + r * std::cos(a), py = y + s / 2 + r * std::sin(a);
                if (i == 0) cairo_move_to(cr, px, py);
                else cairo_line_to(cr, px, py);
            }
            cairo_close_path(cr);
        };
        hex(s / 2);
        fillVertical(cr, lighter(c, 0.15), darker(c, 0.08), y, y + s);
        hex(s * 0.27);
        strokeWith(cr, {1, 1, 1, 0.95}, s * 0.09);
    } else {
        throw std::runtime_error(e.name + ": unknown logo mark \"" + mark + "\"");
    }
}

void logo(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    const std::string mark = e.text("mark", "tiles");
    Rgba c = e.colour("color", "accent");
    // The application icon fills the whole image and has no text; it returns before the mark is
    // looked up, since logoMark would reject "appIcon".
    if (mark == "appIcon") {
        roundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.22);
        fillVertical(cr, e.colour("fill", "accentLight"), c, 0, h);
        logoMark(cr, e, "tiles", lighter(c, 0.15), w * 0.2, h * 0.2, std::min(w, h) * 0.6);
        return;
    }
    if (e.flag("pressed")) {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 8);
        source(cr, e.colour("pressedFill", "sky"));
        cairo_fill(cr);
    }
    const std::string text = e.text("text");
    // The mark is bounded by the height and by 30 per cent of the width, so the text keeps its
    // room in narrow images. At 200 by 50 it is 38 wide with a pad of 4; the text starts at 50.36
    // and has 145.64 of room.
    const double s = std::min(h * 0.76, w * 0.3);
    const double pad = std::min(4.0, std::max(2.0, (h - s) / 2));
    logoMark(cr, e, mark, c, pad, (h - s) / 2, s);
    const double left = pad + s + s * 0.22, room = w - left - pad;
    // Starts at 46 per cent of the height and goes down in steps of 0.5 until the text fits. It
    // stops at 6 in any case, which also ends the loop for very long text.
    double size = h * 0.46;
    while (size > 6 && textWidth(cr, text, size, true) > room) size -= 0.5;
    // The text follows the mark's "color" setting unless it has a "textColor" of its own.
    textBox(cr, text, size, true, e.colour("textColor", e.text("color", "accent")), left, 0, room, h, true);
}

void placeholder(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    const std::string type = e.text("type", "picture");
    if (type == "picture") {
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        source(cr, e.colour("fill", "page"));
        cairo_fill_preserve(cr);
        strokeWith(cr, e.colour("stroke", "line"), 1);
        glyphAt(cr, e, "picture", e.colour("color", "lineDark"), w / 2, h / 2, std::min(w, h) * 0.5);
        return;
    }
    if (type != "document") throw std::runtime_error(e.name + ": unknown placeholder type \"" + type + "\"");
    // A sheet with a folded corner, the file type's colour band and its name.
    const double fold = w * 0.2;
    // The outline leaves out the top right corner, where the fold is drawn later. It is built
    // three times because the fill, the clip and the stroke each use it up.
    auto sheet = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, 0.5, 0.5);
        cairo_line_to(cr, w - fold, 0.5);
        cairo_line_to(cr, w - 0.5, fold);
        cairo_line_to(cr, w - 0.5, h - 0.5);
        cairo_line_to(cr, 0.5, h - 0.5);
        cairo_close_path(cr);
    };
    sheet();
    fillVertical(cr, e.colour("fill", "white"), e.colour("fill2", "#F7F8FA"), 0, h);
    Rgba c = e.colour("color", "accent");
    cairo_save(cr);
    sheet();
    // Keeps the ends of the colour band inside the sheet; the outline is stroked after the restore
    // and so lies on top of it.
    cairo_clip(cr);
    const double bandY = h * 0.64, bandH = h * 0.17;
    cairo_rectangle(cr, 0, bandY, w, bandH);
    source(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
    sheet();
    strokeWith(cr, e.colour("stroke", "line"), 1);
    // The turned-down corner: its long side lies along the slanted edge of the sheet.
    cairo_move_to(cr, w - fold, 0.5);
    cairo_line_to(cr, w - fold, fold);
    cairo_line_to(cr, w - 0.5, fold);
    cairo_close_path(cr);
    source(cr, e.colour("foldFill", "panel"));
    cairo_fill_preserve(cr);
    strokeWith(cr, e.colour("stroke", "line"), 1);
    glyphAt(cr, e, e.text("glyph", "document"), c, w / 2, h * 0.36, w * 0.42);
    textBox(cr, e.text("label"), bandH * 0.5, true, e.colour("labelColor", "white"), 0, bandY, w, bandH);
}

void libraryCard(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height, r = 8;
    // The margins fit softShadow, which needs 1.8 at the sides and 3.9 below; the card ends 4
    // above the image's lower edge.
    const double x = 3, y = 2, cw = w - 6, ch = h - 6;
    softShadow(cr, x, y, cw, ch, r);
    roundedRect(cr, x, y, cw, ch, r);
    source(cr, e.colour("fill", "white"));
    cairo_fill_preserve(cr);
    strokeWith(cr, e.colour("stroke", "line"), 1);
    // Where the cover goes: a faint slot, so a cover narrower than its place still sits framed.
    roundedRect(cr, 35, 25, 110, 147, 3);
    source(cr, e.colour("slot", "page"));
    cairo_fill(cr);
    const std::string state = e.text("state", "plain");
    if (state == "plain") return;
    // The info corner under the button the tile lays over it.
    cairo_arc(cr, 155, 215, 11, 0, 2 * kPi);
    source(cr, e.colour("infoFill", "white"));
    cairo_fill_preserve(cr);
    strokeWith(cr, e.colour("infoColor", "accentLight"), 1.5);
    glyphAt(cr, e, "info", e.colour("infoColor", "accentLight"), 155, 215, 12);
    if (state == "ondisk") {
        disc(cr, 18, 17, 10, e.colour("badge", "success"));
        glyphAt(cr, e, "check", e.colour("white", "white"), 18, 17, 10);
    } else if (state == "update") {
        cairo_save(cr);
        // The ribbon is longer than the corner it crosses, and this clip cuts its ends along the
        // card's edge. It is set before the turn, so it follows the upright card.
        roundedRect(cr, x, y, cw, ch, r);
        cairo_clip(cr);
        cairo_translate(cr, 21, 21);
        cairo_rotate(cr, -kPi / 4);
        cairo_rectangle(cr, -60, -9, 120, 18);
        source(cr, e.colour("badge", "warning"));
        cairo_fill(cr);
        // The text box is centred on the turned origin like the ribbon, so the label follows the
        // slant.
        textBox(cr, e.text("label", "UPDATE"), 9.5, true, {1, 1, 1, 1}, -30, -9, 60, 18);
        cairo_restore(cr);
    } else {
        throw std::runtime_error(e.name + ": unknown card state \"" + state + "\"");
    }
}

void veil(cairo_t* cr, const Entry& e) {
    const double w = e.width, h = e.height;
    // The same rectangle and radius as the card in libraryCard, so the veil covers it exactly; a
    // change to one needs the same change to the other.
    roundedRect(cr, 3, 2, w - 6, h - 6, 8);
    source(cr, e.colour("fill", "navyDark:0.78"));
    cairo_fill(cr);
    // Close to the middle of the cover slot in libraryCard, which runs from 25 to 172. The glyph's
    // side equals the radius, half the width of the ring.
    const double cx = w / 2, cy = 98, r = 30;
    ring(cr, cx, cy, r, 2.5, {1, 1, 1, 0.9});
    glyphAt(cr, e, e.text("glyph", "download"), e.colour("color", "white"), cx, cy, r * 1.0);
}

const std::map<std::string, std::function<void(cairo_t*, const Entry&)>>& kinds() {
    // Ties the kind names of the description to their functions. A new kind needs a row here, and
    // the match is exact: "tabicon", not "tabIcon".
    static const std::map<std::string, std::function<void(cairo_t*, const Entry&)>> table = {
        {"button", button},
        {"segment", segment},
        {"bar", bar},
        {"tab", tab},
        {"icon", icon},
        {"tabicon", tabIcon},
        {"field", field},
        {"card", card},
        {"checkbox", checkbox},
        {"pill", pill},
        {"sidearrow", sideArrow},
        {"rowselect", rowSelect},
        {"groove", groove},
        {"fill", solid},
        {"gradient", gradient},
        {"background", background},
        {"logo", logo},
        {"placeholder", placeholder},
        {"libcard", libraryCard},
        {"veil", veil},
    };
    return table;
}

} // namespace

// Gives code outside this file the centred form of textBox, so its text gets the same font and
// placing as the images.
void drawText(cairo_t* cr, const std::string& text, double size, bool bold, const Rgba& colour, double x, double y,
              double w, double h) {
    textBox(cr, text, size, bold, colour, x, y, w, h);
}

bool drawEntry(cairo_t* cr, const Entry& entry, std::string& error) {
    auto it = kinds().find(entry.kind);
    if (it == kinds().end()) {
        error = entry.name + ": unknown kind \"" + entry.kind + "\"";
        return false;
    }
    try {
        // A throw can leave a shape half drawn, or a save without its restore, as when a colour
        // fails inside a clip. After false, the context and its surface should be thrown away
        // rather than used again.
        it->second(cr, entry);
    } catch (const std::exception& ex) {
        error = ex.what();
        return false;
    }
    // A cairo context keeps its first error and ignores later drawing, so one check at the end
    // covers all the calls before it.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        error = entry.name + ": " + cairo_status_to_string(cairo_status(cr));
        return false;
    }
    return true;
}

} // namespace images
