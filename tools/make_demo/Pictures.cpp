/*
 * Paints the demo client's pictures with vector shapes and encodes a finished picture as JPEG. A
 * product's kind picks a drawing function from one shared table; drawProduct fits that function's
 * 300 x 300 frame into a box, and productPicture puts a wall and floor behind it. Logos and icons
 * are painted straight into their own images, with printMark setting the short centred texts.
 * Nearly all tones come from shade, so a picture follows its one or two base colours. Shapes are
 * painted back to front: what comes later covers what came before, so the order of calls matters.
 */
#include "Pictures.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace demo {

using gfx::Color;
using gfx::DrawingContext;
using gfx::Path;
using gfx::Point;
using gfx::Rect;

// Accepts text of exactly seven characters starting with "#"; anything else gives nullopt, so the
// short form "#fff" is refused.
std::optional<Color> parseColor(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    // The number has to use up all six characters after the "#". For "#12g456" parsing stops at
    // the "g", end falls short of the seventh character and the text is refused.
    if (end != text.c_str() + 7) return std::nullopt;
    return Color::hex(static_cast<std::uint32_t>(value));
}

Color shade(Color c, double amount) {
    amount = std::clamp(amount, -1.0, 1.0);
    auto mix = [&](double v) { return amount >= 0 ? v + (1 - v) * amount : v * (1 + amount); };
    return {mix(c.red), mix(c.green), mix(c.blue), c.alpha};
}

namespace {

// Fills the path with a gradient across the box, light on the left, dark on the right,
// the way a lamp from the upper left lights a round body.
void fillShaded(DrawingContext& ctx, const Path& path, Rect box, Color base, double light = 0.35, double dark = -0.35) {
    // The path becomes a clip and the gradient is painted through it. A cairo clip can only
    // shrink, so the save and restore are what give the caller its earlier clip back; the new path
    // drops any leftover outline that would otherwise join the clip.
    cairo_t* cr = ctx.cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    path.appendTo(cr);
    cairo_clip(cr);
    // The gradient runs along x only, from the box's left edge to its right. The brightest stop
    // sits at 0.28, not at the edge, and the base colour itself appears at 0.62. The box should
    // therefore span the path's width, or the shape shows just part of the range.
    ctx.fillLinearGradient(
        box, {box.minX(), box.minY()}, {box.maxX(), box.minY()},
        {{0, shade(base, light * 0.6)}, {0.28, shade(base, light)}, {0.62, base}, {1, shade(base, dark)}});
    cairo_restore(cr);
}

void fillFlat(DrawingContext& ctx, const Path& path, Color c) {
    ctx.setFillColor(c);
    ctx.fillPath(path);
}

Path ellipse(Rect r) { return Path().addEllipse(r); }

Rect centred(Point c, double w, double h) { return {c.x - w / 2, c.y - h / 2, w, h}; }

// Each drawing works in a 300 x 300 frame whose bottom edge is the floor; the
// caller scales that frame into its box.
using Drawing = std::function<void(DrawingContext&, const ProductLook&)>;

// The body is painted after the spout and the handle, so it covers the ends where they join it.
void teapot(DrawingContext& ctx, const ProductLook& l) {
    Color dark = shade(l.body, -0.45);
    // Spout, behind the body.
    Path spout;
    spout.moveTo({200, 200})
        .curveTo({240, 190}, {250, 150}, {272, 128})
        .lineTo({282, 136})
        .curveTo({262, 170}, {250, 215}, {205, 240})
        .closePath();
    fillShaded(ctx, spout, {195, 125, 90, 120}, l.body);
    // Handle.
    ctx.setStrokeColor(dark);
    ctx.setLineWidth(14);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.strokePath(Path().moveTo({95, 170}).curveTo({35, 160}, {35, 250}, {100, 250}));
    // Body and foot.
    fillFlat(ctx, ellipse({110, 272, 120, 22}), dark);
    Path body = ellipse({80, 140, 180, 140});
    fillShaded(ctx, body, {80, 140, 180, 140}, l.body);
    // Band and lid.
    ctx.setStrokeColor(l.accent);
    ctx.setLineWidth(5);
    ctx.strokePath(Path().moveTo({86, 186}).curveTo({130, 200}, {210, 200}, {254, 186}));
    fillShaded(ctx, ellipse({125, 128, 90, 30}), {125, 128, 90, 30}, shade(l.body, 0.1));
    fillShaded(ctx, ellipse({158, 110, 24, 26}), {158, 110, 24, 26}, l.accent);
}

// The two flat ellipses painted last lie around y 151, over the body's straight top edge at 150.
// They turn that edge into an open rim with the drink inside, so they have to follow the body and
// its band.
void cup(DrawingContext& ctx, const ProductLook& l) {
    // Saucer.
    fillFlat(ctx, ellipse({45, 262, 210, 36}), shade(l.body, -0.3));
    fillShaded(ctx, ellipse({50, 256, 200, 34}), {50, 256, 200, 34}, shade(l.body, 0.15));
    // Cup body: wide at the rim, narrow at the foot.
    Path body;
    body.moveTo({80, 150})
        .lineTo({220, 150})
        .curveTo({220, 230}, {195, 268}, {150, 268})
        .curveTo({105, 268}, {80, 230}, {80, 150})
        .closePath();
    fillShaded(ctx, body, {80, 150, 140, 118}, l.body);
    ctx.setStrokeColor(l.accent);
    ctx.setLineWidth(6);
    ctx.strokePath(Path().moveTo({84, 178}).curveTo({120, 188}, {180, 188}, {216, 178}));
    fillFlat(ctx, ellipse({80, 138, 140, 26}), shade(l.body, 0.25));
    fillFlat(ctx, ellipse({88, 142, 124, 19}), shade(l.accent, -0.2));
}

// Built like the cup: foot first, then the body, and the rim and hollow last to hide the body's
// straight top edge at y 160. The three dots are centred at x 110, 150 and 190.
void bowl(DrawingContext& ctx, const ProductLook& l) {
    fillFlat(ctx, ellipse({115, 268, 70, 22}), shade(l.body, -0.5));
    Path body;
    body.moveTo({40, 160})
        .lineTo({260, 160})
        .curveTo({260, 250}, {200, 278}, {150, 278})
        .curveTo({100, 278}, {40, 250}, {40, 160})
        .closePath();
    fillShaded(ctx, body, {40, 160, 220, 118}, l.body);
    for (int i = 0; i < 3; ++i) {
        ctx.setFillColor(l.accent.withAlpha(0.85));
        ctx.fillEllipse(centred({110.0 + i * 40, 215}, 16, 16));
    }
    fillFlat(ctx, ellipse({40, 144, 220, 34}), shade(l.body, 0.3));
    fillFlat(ctx, ellipse({52, 150, 196, 24}), shade(l.body, -0.25));
}

void vase(DrawingContext& ctx, const ProductLook& l) {
    Path body;
    // The outline is symmetrical about x 150: each x on the right has a partner on the left that
    // adds up to 300, such as 172 and 128 or 250 and 50. A change to one side needs the same
    // change to its partner.
    body.moveTo({128, 40})
        .lineTo({172, 40})
        .curveTo({168, 80}, {162, 100}, {175, 120})
        .curveTo({250, 150}, {245, 250}, {195, 285})
        .lineTo({105, 285})
        .curveTo({55, 250}, {50, 150}, {125, 120})
        .curveTo({138, 100}, {132, 80}, {128, 40})
        .closePath();
    fillShaded(ctx, body, {55, 40, 190, 245}, l.body);
    ctx.setStrokeColor(l.accent);
    ctx.setLineWidth(7);
    ctx.strokePath(Path().moveTo({78, 190}).curveTo({120, 205}, {180, 205}, {222, 190}));
    ctx.setLineWidth(3);
    ctx.strokePath(Path().moveTo({70, 214}).curveTo({120, 228}, {180, 228}, {230, 214}));
    fillFlat(ctx, ellipse({124, 32, 52, 14}), shade(l.body, 0.3));
}

void plate(DrawingContext& ctx, const ProductLook& l) {
    // The same ellipse as the plate itself, 8 units lower and darker; the strip left showing
    // beneath reads as the plate's thickness.
    fillFlat(ctx, ellipse({30, 178, 240, 108}), shade(l.body, -0.35));
    fillShaded(ctx, ellipse({30, 170, 240, 108}), {30, 170, 240, 108}, l.body, 0.3, -0.15);
    ctx.setStrokeColor(l.accent);
    ctx.setLineWidth(5);
    ctx.strokeEllipse({62, 186, 176, 76});
    fillFlat(ctx, ellipse({88, 198, 124, 52}), shade(l.body, -0.08));
    ctx.setStrokeColor(l.accent.withAlpha(0.7));
    ctx.setLineWidth(2);
    ctx.strokeEllipse({45, 177, 210, 94});
}

// Prints one bold line centred in the rectangle, and nothing for an empty mark. Alignment takes
// care of the horizontal centring; for the vertical, the text is laid out first to learn its
// height and then placed with half of it above the rectangle's middle.
void printMark(DrawingContext& ctx, const std::string& mark, Rect r, Color color, double size) {
    if (mark.empty()) return;
    gfx::TextStyle style;
    style.font = gfx::Font::boldSystemFontOfSize(size);
    style.color = color;
    style.alignment = gfx::TextAlignment::Center;
    style.numberOfLines = 1;
    gfx::TextLayout layout(mark, style, {r.width(), 0});
    ctx.drawText(mark, {r.x(), r.midY() - layout.size().height / 2, r.width(), layout.size().height}, style);
}

// The shaded side and lid come first, then the ellipses that round off their straight edges. The
// label goes on last, its fill in a pale tint of the accent and the mark in a darker one, so the
// mark stands out whatever the accent is.
void canister(DrawingContext& ctx, const ProductLook& l) {
    Rect side{85, 100, 130, 180};
    Path body = Path().addRect(side);
    fillShaded(ctx, body, side, l.body);
    fillShaded(ctx, ellipse({85, 268, 130, 24}), side, l.body);
    // Lid.
    Rect lid{80, 78, 140, 40};
    fillShaded(ctx, Path().addRect(lid), lid, l.accent);
    fillShaded(ctx, ellipse({80, 106, 140, 24}), lid, l.accent);
    fillFlat(ctx, ellipse({80, 66, 140, 26}), shade(l.accent, 0.3));
    // Label.
    Rect label{105, 150, 90, 90};
    ctx.setFillColor(shade(l.accent, 0.75));
    ctx.fillRoundedRect(label, 6);
    ctx.setStrokeColor(l.accent);
    ctx.setLineWidth(2);
    ctx.strokeRoundedRect({110, 155, 80, 80}, 4);
    printMark(ctx, l.mark, label, shade(l.accent, -0.3), 40);
}

void teaCake(DrawingContext& ctx, const ProductLook& l) {
    fillFlat(ctx, ellipse({28, 200, 244, 90}), shade(l.body, -0.3));
    Path top = ellipse({28, 178, 244, 96});
    fillShaded(ctx, top, {28, 178, 244, 96}, l.body, 0.25, -0.1);
    // Wrapping folds around a printed seal.
    ctx.setStrokeColor(shade(l.body, -0.2));
    ctx.setLineWidth(1.5);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Twelve folds, 30 degrees apart, follow ellipses instead of circles because the cake is
        // seen at a slant. At i = 3 the line runs from (150, 242) to (150, 268). The inner ends,
        // 40 by 16 from the centre, vanish under the seal of radii 46 by 23 painted next; the
        // outer ends stay inside the cake's 122 by 48.
        ctx.strokeLine({150 + 40 * std::cos(a), 226 + 16 * std::sin(a)},
                       {150 + 112 * std::cos(a), 226 + 42 * std::sin(a)});
    }
    ctx.setFillColor(l.accent);
    ctx.fillEllipse(centred({150, 226}, 92, 46));
    ctx.setStrokeColor(shade(l.body, 0.6));
    ctx.setLineWidth(2);
    ctx.strokeEllipse(centred({150, 226}, 80, 38));
    printMark(ctx, l.mark, centred({150, 226}, 80, 38), shade(l.body, 0.8), 22);
}

void giftBox(DrawingContext& ctx, const ProductLook& l) {
    // The depth of the box is one fixed step of 40 right and 30 up: (210, 150) goes to (250, 120)
    // and (210, 280) to (250, 250). Anything added to the top or side face has to slant by the
    // same step to lie flat on it, as the ribbon across the side does.
    Path front = Path().addRect({60, 150, 150, 130});
    Path side = Path().moveTo({210, 150}).lineTo({250, 120}).lineTo({250, 250}).lineTo({210, 280}).closePath();
    Path top = Path().moveTo({60, 150}).lineTo({100, 120}).lineTo({250, 120}).lineTo({210, 150}).closePath();
    fillFlat(ctx, front, l.body);
    fillFlat(ctx, side, shade(l.body, -0.3));
    fillFlat(ctx, top, shade(l.body, 0.25));
    ctx.setFillColor(l.accent);
    ctx.fillRect({125, 150, 20, 130});
    ctx.fillPath(Path().moveTo({145, 120}).lineTo({165, 120}).lineTo({125, 150}).lineTo({105, 150}).closePath());
    ctx.fillPath(Path().moveTo({210, 205}).lineTo({250, 175}).lineTo({250, 190}).lineTo({210, 220}).closePath());
    // Bow.
    ctx.setStrokeColor(shade(l.accent, -0.2));
    ctx.setLineWidth(8);
    // Both loops start and end at (135, 135), so they meet in the knot.
    ctx.strokePath(Path().moveTo({135, 135}).curveTo({100, 95}, {95, 140}, {135, 135}));
    ctx.strokePath(Path().moveTo({135, 135}).curveTo({175, 95}, {185, 140}, {135, 135}));
}

void deskLamp(DrawingContext& ctx, const ProductLook& l) {
    Color metal = shade(l.body, -0.2);
    fillShaded(ctx, ellipse({70, 262, 120, 30}), {70, 262, 120, 30}, l.body);
    ctx.setStrokeColor(metal);
    ctx.setLineWidth(9);
    ctx.setLineCap(gfx::LineCap::Round);
    ctx.strokeLine({130, 270}, {100, 160});
    ctx.strokeLine({100, 160}, {185, 95});
    ctx.setFillColor(l.accent);
    // This disc covers the point where the two arm strokes meet, so it has to come after them.
    ctx.fillEllipse(centred({100, 160}, 18, 18));
    // Shade cone pointing down to the right, with its warm light.
    Path head;
    head.moveTo({170, 80})
        .lineTo({200, 100})
        .lineTo({262, 175})
        .curveTo({235, 200}, {195, 195}, {175, 180})
        .lineTo({185, 112})
        .closePath();
    ctx.save();
    ctx.setFillColor(Color::rgba(1, 0.93, 0.7, 0.35));
    // The light is translucent and painted before the head, which then covers the upper edge of
    // the beam; the bright opening goes over both.
    ctx.fillPath(Path().moveTo({262, 178}).lineTo({180, 182}).lineTo({210, 292}).lineTo({300, 292}).closePath());
    ctx.restore();
    fillShaded(ctx, head, {165, 80, 100, 120}, l.body);
    fillFlat(ctx, ellipse({205, 175, 30, 16}), Color::rgba(1, 0.97, 0.82, 1));
}

void pendant(DrawingContext& ctx, const ProductLook& l) {
    ctx.setStrokeColor(shade(l.body, -0.5));
    ctx.setLineWidth(2);
    // The cord starts at the top edge of the frame, so the lamp hangs from the upper edge of its
    // box. The dome, painted later, covers the cord's lower end.
    ctx.strokeLine({150, 0}, {150, 110});
    ctx.save();
    ctx.setFillColor(Color::rgba(1, 0.94, 0.72, 0.3));
    ctx.fillPath(Path().moveTo({70, 200}).lineTo({230, 200}).lineTo({290, 300}).lineTo({10, 300}).closePath());
    ctx.restore();
    Path dome;
    dome.moveTo({70, 200})
        .curveTo({70, 130}, {110, 108}, {150, 108})
        .curveTo({190, 108}, {230, 130}, {230, 200})
        .closePath();
    fillShaded(ctx, dome, {70, 108, 160, 92}, l.body);
    fillFlat(ctx, ellipse({70, 192, 160, 18}), shade(l.accent, 0.2));
    fillFlat(ctx, ellipse({130, 196, 40, 16}), Color::rgba(1, 0.97, 0.8, 1));
    fillFlat(ctx, ellipse({138, 100, 24, 14}), l.accent);
}

void floorLamp(DrawingContext& ctx, const ProductLook& l) {
    ctx.setStrokeColor(shade(l.accent, -0.3));
    ctx.setLineWidth(5);
    ctx.setLineCap(gfx::LineCap::Round);
    // The pole starts at y 110, inside the drum that is painted later and reaches down to 120, so
    // no gap can show between them. The three legs share their upper end at (150, 240).
    ctx.strokeLine({150, 110}, {150, 240});
    ctx.strokeLine({150, 240}, {95, 292});
    ctx.strokeLine({150, 240}, {205, 292});
    ctx.strokeLine({150, 240}, {150, 292});
    Path drum;
    drum.moveTo({105, 20}).lineTo({195, 20}).lineTo({220, 120}).lineTo({80, 120}).closePath();
    fillShaded(ctx, drum, {80, 20, 140, 100}, l.body, 0.25, -0.2);
    fillFlat(ctx, ellipse({80, 112, 140, 16}), shade(l.body, -0.25));
    fillFlat(ctx, ellipse({105, 14, 90, 12}), shade(l.body, 0.4));
}

void chair(DrawingContext& ctx, const ProductLook& l) {
    Color wood = l.accent;
    ctx.setStrokeColor(shade(wood, -0.25));
    ctx.setLineWidth(8);
    ctx.setLineCap(gfx::LineCap::Butt);
    // The front legs end at y 292 and the rear ones at 272; ending higher up makes them look
    // further away. All four start where the seat or its front edge will cover their tops, so the
    // seat has to be painted after them.
    ctx.strokeLine({92, 200}, {82, 292});
    ctx.strokeLine({208, 200}, {218, 292});
    ctx.strokeLine({125, 192}, {130, 272});
    ctx.strokeLine({178, 192}, {172, 272});
    // Back.
    Path back;
    back.moveTo({100, 70}).curveTo({130, 60}, {170, 60}, {200, 70}).lineTo({205, 180}).lineTo({95, 180}).closePath();
    fillShaded(ctx, back, {95, 60, 110, 120}, l.body);
    // Seat.
    Path seat = Path().moveTo({85, 190}).lineTo({215, 190}).lineTo({200, 168}).lineTo({100, 168}).closePath();
    fillFlat(ctx, seat, shade(l.body, 0.2));
    ctx.setFillColor(shade(l.body, -0.25));
    ctx.fillRoundedRect({83, 188, 134, 16}, 4);
}

void table(DrawingContext& ctx, const ProductLook& l) {
    ctx.setStrokeColor(shade(l.accent, -0.2));
    ctx.setLineWidth(9);
    // As with the chair, the front legs reach lower than the rear ones, 290 against 255, and the
    // top and its front edge are painted afterwards to hide where the legs begin.
    ctx.strokeLine({55, 175}, {45, 290});
    ctx.strokeLine({245, 175}, {255, 290});
    ctx.strokeLine({95, 165}, {100, 255});
    ctx.strokeLine({205, 165}, {200, 255});
    Path top = Path().moveTo({30, 170}).lineTo({270, 170}).lineTo({230, 135}).lineTo({70, 135}).closePath();
    fillShaded(ctx, top, {30, 135, 240, 35}, l.body, 0.3, -0.1);
    ctx.setFillColor(shade(l.body, -0.3));
    ctx.fillRect({30, 170, 240, 12});
}

void shelf(DrawingContext& ctx, const ProductLook& l) {
    Rect frame{70, 30, 160, 262};
    ctx.setFillColor(shade(l.body, -0.35));
    ctx.fillRect(frame);
    ctx.setFillColor(shade(l.body, 0.55));
    ctx.fillRect({80, 40, 140, 242});
    const Color books[] = {l.accent, shade(l.accent, -0.3), shade(l.body, -0.1), shade(l.accent, 0.35)};
    // Rows are 62 units apart: 52 of open space, then a board of 10. The frame and the pale back
    // panel are already down, so the books stand in front of them.
    for (int row = 0; row < 4; ++row) {
        double y = 40 + row * 62;
        ctx.setFillColor(shade(l.body, -0.2));
        ctx.fillRect({80, y + 52, 140, 10});
        double x = 86 + (row % 2) * 12;
        // A new book starts only while x is below 200, and books are at most 20 wide, so none goes
        // past the panel's right edge at 220.
        for (int b = 0; b < 5 && x < 200; ++b) {
            // Remainders vary the sizes without random numbers, so each run gives the same
            // picture. Widths range from 12 to 20 and heights from 34 to 49, which stays below the
            // 52 free above a board. In row 0 the first book is 12 by 34 and the second 17 by 47.
            double w = 12 + ((row * 7 + b * 5) % 9);
            double h = 34 + ((row * 11 + b * 13) % 16);
            // Going one step further in the palette per book and per row keeps side-by-side books
            // from sharing a palette entry.
            ctx.setFillColor(books[(row + b) % 4]);
            ctx.fillRect({x, y + 52 - h, w, h});
            x += w + 3;
        }
    }
}

void cabinet(DrawingContext& ctx, const ProductLook& l) {
    ctx.setStrokeColor(shade(l.accent, -0.2));
    ctx.setLineWidth(6);
    ctx.strokeLine({60, 250}, {52, 292});
    ctx.strokeLine({240, 250}, {248, 292});
    Rect box{40, 110, 220, 142};
    fillShaded(ctx, Path().addRect(box), box, l.body, 0.2, -0.2);
    ctx.setStrokeColor(shade(l.body, -0.35));
    ctx.setLineWidth(2);
    // The doors leave a gap of 4 around the centre line at x 150, and the handles are mirrored
    // about it: 136 to 142 on the left, 158 to 164 on the right.
    ctx.strokeRect({48, 118, 100, 126});
    ctx.strokeRect({152, 118, 100, 126});
    ctx.setFillColor(l.accent);
    ctx.fillRoundedRect({136, 160, 6, 40}, 3);
    ctx.fillRoundedRect({158, 160, 6, 40}, 3);
    ctx.setFillColor(shade(l.body, -0.4));
    ctx.fillRect({36, 104, 228, 8});
}

void sofa(DrawingContext& ctx, const ProductLook& l) {
    ctx.setStrokeColor(shade(l.accent, -0.3));
    ctx.setLineWidth(6);
    ctx.strokeLine({40, 260}, {36, 292});
    ctx.strokeLine({260, 260}, {264, 292});
    ctx.setFillColor(shade(l.body, -0.15));
    // Painted from back to front: backrest, arms, seat cushions, the base strip over the cushions'
    // lower edges, and the accent pillow last.
    ctx.fillRoundedRect({30, 130, 240, 90}, 18);
    ctx.setFillColor(l.body);
    ctx.fillRoundedRect({18, 170, 48, 94}, 14);
    ctx.fillRoundedRect({234, 170, 48, 94}, 14);
    ctx.setFillColor(shade(l.body, 0.15));
    ctx.fillRoundedRect({60, 200, 88, 50}, 10);
    ctx.fillRoundedRect({152, 200, 88, 50}, 10);
    ctx.setFillColor(shade(l.body, -0.25));
    ctx.fillRoundedRect({40, 244, 220, 20}, 6);
    ctx.setFillColor(l.accent);
    ctx.fillRoundedRect({80, 150, 50, 42}, 10);
}

// The single list of kinds: productKinds, isProductKind and drawProduct all read it, so a new
// drawing needs just an entry here. It is built on the first call, and being a std::map it is
// ordered by name.
const std::map<std::string, Drawing>& drawings() {
    static const std::map<std::string, Drawing> byKind = {
        {"teapot", teapot},
        {"cup", cup},
        {"bowl", bowl},
        {"vase", vase},
        {"plate", plate},
        {"canister", canister},
        {"tea_cake", teaCake},
        {"gift_box", giftBox},
        {"desk_lamp", deskLamp},
        {"pendant", pendant},
        {"floor_lamp", floorLamp},
        {"chair", chair},
        {"table", table},
        {"shelf", shelf},
        {"cabinet", cabinet},
        {"sofa", sofa},
    };
    return byKind;
}

} // namespace

// Copies the names out of the table once, so they come in alphabetical order; the returned
// reference stays valid between calls.
const std::vector<std::string>& productKinds() {
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> k;
        for (const auto& [name, draw] : drawings()) k.push_back(name);
        return k;
    }();
    return kinds;
}

// Looks in the same table as drawProduct, so true means that drawProduct has a drawing for this
// kind.
bool isProductKind(const std::string& kind) { return drawings().count(kind) != 0; }

// Scales the frame to the largest square that fits the box, centred across it and resting on its
// bottom edge. An unknown kind leaves the picture untouched, without even a shadow.
void drawProduct(DrawingContext& ctx, const ProductLook& look, Rect box) {
    auto it = drawings().find(look.kind);
    if (it == drawings().end()) return;
    double side = std::min(box.width(), box.height());
    ctx.save();
    // The shift comes before the scaling because it is measured in the box's units. For a box 100
    // wide and 200 high at the origin, side is 100, the frame moves to (0, 100) and is scaled by a
    // third, so the product stands at y 200.
    ctx.translate(box.midX() - side / 2, box.maxY() - side);
    ctx.scale(side / 300, side / 300);
    // A soft contact shadow on the floor first.
    ctx.setFillColor(Color::rgba(0, 0, 0, 0.16));
    ctx.fillEllipse({40, 278, 220, 26});
    it->second(ctx, look);
    ctx.restore();
}

// The upper 72 percent is wall and the rest floor. The wall ends at a tint of 0.55 while the floor
// starts at 0.45, and that jump is what draws the line between them.
void drawBackdrop(DrawingContext& ctx, Color ground, gfx::Size size) {
    double floor = size.height * 0.72;
    ctx.fillLinearGradient({0, 0, size.width, floor}, {0, 0}, {0, floor},
                           {{0, shade(ground, 0.82)}, {1, shade(ground, 0.55)}});
    ctx.fillLinearGradient({0, floor, size.width, size.height - floor}, {0, floor}, {0, size.height},
                           {{0, shade(ground, 0.45)}, {1, shade(ground, 0.7)}});
}

// The square is nine tenths of the height and ends at 95 percent of it, well onto the floor that
// drawBackdrop starts at 72 percent. For 400 x 300 it is 270 wide, from (65, 15) down to y 285.
// The width only centres it, so a picture narrower than 0.9 of its height gets a box that
// overhangs both sides.
Rect productBox(gfx::Size size) {
    double side = size.height * 0.9;
    return {size.width / 2 - side / 2, size.height * 0.95 - side, side, side};
}

gfx::Image productPicture(const ProductLook& look, Color ground, gfx::Size size) {
    // The opaque white start matters for jpegData, which drops alpha: whatever is painted over it,
    // the picture stays opaque.
    gfx::Image image = gfx::Image::blank(size, 1, Color::whiteColor());
    DrawingContext ctx(image);
    drawBackdrop(ctx, ground, size);
    drawProduct(ctx, look, productBox(size));
    return image;
}

gfx::Image logoPicture(const LogoLook& look, gfx::Size size, double scale, bool pressed) {
    gfx::Image image = gfx::Image::blank(size, scale);
    DrawingContext ctx(image);
    // The pressed look changes just these two colours. The layout is the same, so the normal and
    // pressed pictures line up when one replaces the other.
    Color color = pressed ? shade(look.color, -0.35) : look.color;
    Color accent = pressed ? shade(look.accent, -0.35) : look.accent;
    // A plate of its own, so the logo reads on the dark tab bar and on light login tiles alike.
    ctx.save();
    // The rounded clip is meant for the plate alone; the restore below lifts it before the emblem
    // and the name are painted.
    ctx.clipToRoundedRect({0, 0, size.width, size.height}, 8);
    ctx.fillLinearGradient({0, 0, size.width, size.height}, {0, 0}, {0, size.height},
                           {{0, shade(color, 0.12)}, {1, shade(color, -0.18)}});
    ctx.restore();
    // The emblem is a circle 5 units from the top, left and bottom. At a height of 44 it is 34
    // across, the name starts at x 48 and its field ends 2 units before the right edge. The height
    // has to be over 16, or the inner ring has no size left.
    double d = size.height - 10;
    Rect emblem{5, 5, d, d};
    ctx.setFillColor(accent);
    ctx.fillEllipse(emblem);
    ctx.setStrokeColor(Color::whiteColor().withAlpha(0.8));
    ctx.setLineWidth(1.5);
    ctx.strokeEllipse({emblem.x() + 3, emblem.y() + 3, d - 6, d - 6});
    printMark(ctx, look.initials, emblem, Color::whiteColor(), d * 0.45);
    gfx::TextStyle style;
    style.font = gfx::Font::fontWithName("Helvetica-Bold", size.height * 0.42);
    style.color = Color::whiteColor();
    style.numberOfLines = 1;
    style.minimumFontSize = 10;
    style.lineBreakMode = gfx::LineBreakMode::TruncatingTail;
    Rect text{d + 14, 0, size.width - d - 16, size.height};
    gfx::TextLayout layout(look.name, style, text.size);
    ctx.setShadow({0, 1}, 2, Color::rgba(0, 0, 0, 0.5));
    ctx.drawText(layout, {text.x(), text.midY() - layout.size().height / 2});
    // The shadow is for the name alone; left on, it would also fall from the accent line below.
    ctx.clearShadow();
    ctx.setFillColor(accent);
    // Underlines the name at its laid-out width, but never beyond the field reserved for it.
    ctx.fillRect({text.x(), text.midY() + layout.size().height / 2, std::min(layout.size().width, text.width()), 2});
    return image;
}

// Callers should check a style here first: iconPicture has no error result and paints any name
// other than "bar" and "banner" as a badge.
bool isIconStyle(const std::string& style) { return style == "bar" || style == "banner" || style == "badge"; }

gfx::Image iconPicture(const std::string& style, const std::string& caption, Color color, Color accent,
                       gfx::Size size) {
    // Only a badge starts out transparent, since its disc leaves the corners free; the other
    // styles paint over the whole area.
    gfx::Image image = gfx::Image::blank(size, 1, style == "badge" ? Color::clearColor() : color);
    DrawingContext ctx(image);
    Rect all{0, 0, size.width, size.height};
    if (style == "bar") {
        // The tab bar's titles and icons are dark grey, and blue when selected: they need a
        // white ground to be read. The client's colours go to a band along the top edge and to
        // stripes at the left end, where only the logo on its own plate lies.
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect(all);
        constexpr double kStripesEnd = 240;
        ctx.save();
        ctx.clipToRect({0, 0, kStripesEnd, size.height});
        ctx.fillLinearGradient({0, 0, kStripesEnd, size.height}, {0, 0}, {kStripesEnd, 0},
                               {{0, color.withAlpha(0.16)}, {1, color.withAlpha(0)}});
        ctx.setFillColor(color.withAlpha(0.08));
        // Each stripe is 10 wide and leans right by the full height, which makes 45 degrees.
        // Starting at minus the height puts the first stripe's top at x 0, so the left corner is
        // covered too. The last ones lean past 240, where the clip cuts them off.
        for (double x = -size.height; x < kStripesEnd; x += 28)
            ctx.fillPath(Path()
                             .moveTo({x, size.height})
                             .lineTo({x + size.height, 0})
                             .lineTo({x + size.height + 10, 0})
                             .lineTo({x + 10, size.height})
                             .closePath());
        ctx.restore();
        ctx.setFillColor(color);
        ctx.fillRect({0, 0, size.width, 3});
        ctx.setFillColor(accent);
        ctx.fillRect({0, 3, size.width, 1});
    } else if (style == "banner") {
        ctx.fillLinearGradient(all, {0, 0}, {size.width, size.height},
                               {{0, shade(color, 0.2)}, {1, shade(color, -0.35)}});
        ctx.setFillColor(accent.withAlpha(0.35));
        // The circle is 1.6 times as high as the banner and starts above it, so the picture's
        // edges cut it to an arc. It begins at 62 percent of the width; the caption's field ends
        // at 58 percent and stays clear of it.
        ctx.fillEllipse({size.width * 0.62, -size.height * 0.4, size.height * 1.6, size.height * 1.6});
        gfx::TextStyle style;
        // Until the end of this branch, style is the text style and hides the parameter of the
        // same name.
        style.font = gfx::Font::boldSystemFontOfSize(size.height * 0.16);
        style.color = Color::whiteColor();
        style.numberOfLines = 2;
        ctx.drawText(caption, {size.width * 0.06, size.height * 0.34, size.width * 0.52, size.height * 0.5}, style);
    } else {
        ctx.setFillColor(color);
        ctx.fillEllipse({2, 2, size.width - 4, size.height - 4});
        ctx.setStrokeColor(accent);
        // The ring is a 24th of the width but at least 2: 4 for a width of 96, and 2 for a width
        // of 40.
        ctx.setLineWidth(std::max(2.0, size.width / 24));
        ctx.strokeEllipse({size.width * 0.12, size.height * 0.12, size.width * 0.76, size.height * 0.76});
        // The first character, which in UTF-8 may take several bytes.
        size_t end = caption.empty() ? 0 : 1;
        while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xc0) == 0x80) ++end;
        // Continuation bytes have the form 10xxxxxx and are skipped. For the bytes e8 8c b6 41,
        // end moves from 1 to 3 and stops at 41, so the first three bytes are taken. An empty
        // caption gives an empty string, for which printMark paints nothing, and the badge keeps
        // its plain disc.
        std::string first = caption.substr(0, end);
        printMark(ctx, first, all, Color::whiteColor(), size.height * 0.42);
    }
    return image;
}

// Returns the complete JPEG file as bytes, or an empty string when the image has no surface, no
// pixels or no size. Alpha is not stored: a fully transparent pixel, such as a badge's corner,
// would come out black.
std::string jpegData(const gfx::Image& image, int quality) {
    cairo_surface_t* s = image.cairoSurface();
    if (!s) return {};
    // Cairo requires a flush before its pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(s);
    const int w = image.pixelWidth(), h = image.pixelHeight();
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* pixels = cairo_image_surface_get_data(s);
    if (!pixels || w <= 0 || h <= 0) return {};

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. The buffer belongs to this function, which has to free it.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // quality, which therefore has to come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, and that is what ends the loop. Rows are found
    // by the stride, as cairo may pad them beyond four bytes per pixel.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Native-endian ARGB32; the pictures are opaque, so premultiplying changed nothing.
        const auto* src = reinterpret_cast<const std::uint32_t*>(pixels + size_t(cinfo.next_scanline) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[x];
            // Shifting the whole 32-bit value works for either byte order. A pixel of 0xff336699
            // gives the bytes 33, 66 and 99, in the order red, green, blue that JCS_RGB expects.
            row[size_t(x) * 3] = static_cast<unsigned char>((p >> 16) & 0xff);
            row[size_t(x) * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
            row[size_t(x) * 3 + 2] = static_cast<unsigned char>(p & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing writes out the last data and sets out and outSize to their final values, so the
    // copy can only be made after it.
    jpeg_finish_compress(&cinfo);
    std::string data(reinterpret_cast<const char*>(out), outSize);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor does not release the output buffer; it came from malloc, hence
    // free and not delete.
    std::free(out);
    return data;
}

} // namespace demo
