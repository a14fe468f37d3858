/*
 * Keeps a table from glyph names to small drawing functions, all working in a unit square with y
 * pointing down. drawGlyph looks a name up and runs its function between cairo_save and
 * cairo_restore, so the caller's transform sets place and size, and the caller's source sets the
 * colour. The functions build a path and then stroke or fill it, which empties the path for the
 * next part. Parts that are stroked and parts that are filled therefore have to be painted in
 * separate steps. glyphPath hands out the bare outline for the few shapes that have one.
 */
#include "Glyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace images {

namespace {

// A share of the glyph's side, since the pen is scaled along with the unit square: a glyph 24
// units wide gets lines of about 2 units.
constexpr double kStroke = 0.085;
constexpr double kPi = 3.14159265358979323846;

// Strokes everything gathered in the path so far and clears it. The width is measured in the
// transform in force now, not the one under which the path was built.
void strokeNow(cairo_t* cr, double width = kStroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Begins with a move, so several lines can be gathered as separate sub-paths and share one stroke.
void line(cairo_t* cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// Adds one sub-path without painting it. Closing gives a proper join at the first point instead of
// two round line ends.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, bool close = false) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
    if (close) cairo_close_path(cr);
}

void starPath(cairo_t* cr) {
    // The centre lies below 0.5 because the top point reaches 0.46 upwards while the two lower
    // points reach only about 0.37 down. The star then spans roughly 0.08 to 0.91.
    const double cx = 0.5, cy = 0.54, outer = 0.46, inner = 0.2;
    for (int i = 0; i < 10; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        // Ten corners, 36 degrees apart, alternate between the outer and the inner radius.
        // Starting at -90 degrees puts the first at the top, (0.5, 0.08); the next is at about
        // (0.62, 0.38).
        double a = -kPi / 2 + i * kPi / 5;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void bookmarkPath(cairo_t* cr) {
    polyline(cr, {{0.26, 0.08}, {0.74, 0.08}, {0.74, 0.92}, {0.5, 0.7}, {0.26, 0.92}}, true);
}

void documentPath(cairo_t* cr) {
    polyline(cr, {{0.2, 0.08}, {0.6, 0.08}, {0.8, 0.28}, {0.8, 0.92}, {0.2, 0.92}}, true);
}

void document(cairo_t* cr) {
    documentPath(cr);
    // The crease of the folded corner joins the two ends of the slanted edge in documentPath.
    polyline(cr, {{0.6, 0.08}, {0.6, 0.28}, {0.8, 0.28}});
    line(cr, 0.33, 0.48, 0.67, 0.48);
    line(cr, 0.33, 0.63, 0.67, 0.63);
    line(cr, 0.33, 0.78, 0.55, 0.78);
    strokeNow(cr);
}

void arrowHead(cairo_t* cr, double x, double y, double angle, double size) {
    // A filled triangle whose tip is at (x, y) pointing along angle.
    double back = angle + kPi;
    // The back corners lie size away from the tip, 0.5 radians to either side. A tip at (0.92,
    // 0.34) with angle 0 and size 0.26 has them at x 0.69 and y 0.34 plus or minus 0.12. The fill
    // takes in the whole current path, so pending lines must be stroked before this is called.
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + size * std::cos(back - 0.5), y + size * std::sin(back - 0.5));
    cairo_line_to(cr, x + size * std::cos(back + 0.5), y + size * std::sin(back + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The lines end at 0.88 and start at from, which leaves the left side free for the chevron of the
// menu glyphs.
void menuLines(cairo_t* cr, double from) {
    line(cr, from, 0.28, 0.88, 0.28);
    line(cr, from, 0.5, 0.88, 0.5);
    line(cr, from, 0.72, 0.88, 0.72);
}

const std::map<std::string, std::function<void(cairo_t*)>>& glyphs() {
    // Built on the first call and kept from then on. Names match exactly, including case.
    static const std::map<std::string, std::function<void(cairo_t*)>> table = {
        {"home",
         [](cairo_t* cr) {
             polyline(cr, {{0.1, 0.5}, {0.5, 0.13}, {0.9, 0.5}});
             polyline(cr, {{0.22, 0.4}, {0.22, 0.88}, {0.78, 0.88}, {0.78, 0.4}});
             polyline(cr, {{0.42, 0.88}, {0.42, 0.64}, {0.58, 0.64}, {0.58, 0.88}});
             strokeNow(cr);
         }},
        {"grid",
         [](cairo_t* cr) {
             // Squares of 0.32 at 0.12 and 0.56 leave an equal 0.12 for the outer margins and the
             // gap.
             for (double x : {0.12, 0.56})
                 for (double y : {0.12, 0.56}) roundedRect(cr, x, y, 0.32, 0.32, 0.06);
             strokeNow(cr);
         }},
        {"person",
         [](cairo_t* cr) {
             cairo_new_sub_path(cr);
             cairo_arc(cr, 0.5, 0.32, 0.17, 0, 2 * kPi);
             // Without a new sub-path cairo would draw a line from the end of the head to the
             // start of the shoulders.
             cairo_new_sub_path(cr);
             // With y downwards, the angles from pi to 2 pi are the upper half of the circle;
             // closing it adds the straight base.
             cairo_arc(cr, 0.5, 0.9, 0.34, kPi, 2 * kPi);
             cairo_close_path(cr);
             strokeNow(cr);
         }},
        {"boxes",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 0.1, 0.52, 0.38, 0.36);
             cairo_rectangle(cr, 0.52, 0.52, 0.38, 0.36);
             cairo_rectangle(cr, 0.31, 0.12, 0.38, 0.36);
             line(cr, 0.24, 0.52, 0.24, 0.62);
             line(cr, 0.66, 0.52, 0.66, 0.62);
             line(cr, 0.45, 0.12, 0.45, 0.22);
             strokeNow(cr);
         }},
        {"book",
         [](cairo_t* cr) {
             // An open book: two curved pages meeting at the spine.
             cairo_move_to(cr, 0.5, 0.28);
             cairo_curve_to(cr, 0.38, 0.18, 0.2, 0.18, 0.08, 0.22);
             cairo_line_to(cr, 0.08, 0.82);
             cairo_curve_to(cr, 0.2, 0.78, 0.38, 0.78, 0.5, 0.88);
             cairo_curve_to(cr, 0.62, 0.78, 0.8, 0.78, 0.92, 0.82);
             cairo_line_to(cr, 0.92, 0.22);
             cairo_curve_to(cr, 0.8, 0.18, 0.62, 0.18, 0.5, 0.28);
             cairo_close_path(cr);
             line(cr, 0.5, 0.28, 0.5, 0.86);
             strokeNow(cr);
         }},
        {"document", document},
        {"page",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 0.18, 0.06, 0.64, 0.88);
             line(cr, 0.32, 0.3, 0.68, 0.3);
             line(cr, 0.32, 0.5, 0.68, 0.5);
             line(cr, 0.32, 0.7, 0.56, 0.7);
             strokeNow(cr, 0.1);
         }},
        {"documents",
         [](cairo_t* cr) {
             // Only the part of the rear sheet that shows behind the front one is drawn, as an
             // open line, so nothing has to be erased.
             polyline(cr, {{0.3, 0.14}, {0.3, 0.06}, {0.9, 0.06}, {0.9, 0.74}, {0.82, 0.74}});
             strokeNow(cr);
             cairo_save(cr);
             cairo_translate(cr, -0.08, 0.08);
             cairo_scale(cr, 0.9, 0.9);
             documentPath(cr);
             polyline(cr, {{0.6, 0.08}, {0.6, 0.28}, {0.8, 0.28}});
             line(cr, 0.34, 0.5, 0.66, 0.5);
             line(cr, 0.34, 0.68, 0.66, 0.68);
             // The path survives the restore because cairo does not keep it in the saved state.
             // Stroking afterwards gives the front sheet the same line width as the rear one, not
             // 0.9 of it.
             cairo_restore(cr);
             strokeNow(cr);
         }},
        {"sync",
         [](cairo_t* cr) {
             const double r = 0.34;
             // Angles grow clockwise on screen, so this is the upper arc. It stops at 1.85 pi,
             // short of the arrow tip at 1.92 pi, to keep the line end under the head.
             cairo_arc(cr, 0.5, 0.5, r, kPi * 1.05, kPi * 1.85);
             strokeNow(cr);
             // The head points along the tangent, a quarter turn past the tip's angle: 1.92 pi +
             // 0.5 pi is 0.42 pi after a full turn. The second arrow is the same, half a turn on.
             arrowHead(cr, 0.5 + r * std::cos(kPi * 1.92), 0.5 + r * std::sin(kPi * 1.92), kPi * 0.42, 0.24);
             cairo_arc(cr, 0.5, 0.5, r, kPi * 0.05, kPi * 0.85);
             strokeNow(cr);
             arrowHead(cr, 0.5 + r * std::cos(kPi * 0.92), 0.5 + r * std::sin(kPi * 0.92), kPi * 1.42, 0.24);
         }},
        {"gear",
         [](cairo_t* cr) {
             const int teeth = 8;
             for (int i = 0; i < teeth * 4; ++i) {
                 double a = i * 2 * kPi / (teeth * 4);
                 // Four points make one tooth, two on the outer radius and two on the inner one,
                 // so 8 teeth take 32 points, 11.25 degrees apart.
                 double r = (i % 4 == 0 || i % 4 == 1) ? 0.46 : 0.34;
                 double x = 0.5 + r * std::cos(a), y = 0.5 + r * std::sin(a);
                 if (i == 0) cairo_move_to(cr, x, y);
                 else cairo_line_to(cr, x, y);
             }
             cairo_close_path(cr);
             cairo_new_sub_path(cr);
             cairo_arc_negative(cr, 0.5, 0.5, 0.14, 0, -2 * kPi);
             // Under the even-odd rule the area inside both the outline and the circle stays
             // empty, which makes the hole.
             cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
             cairo_fill(cr);
             cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
         }},
        {"compare",
         [](cairo_t* cr) {
             line(cr, 0.12, 0.34, 0.8, 0.34);
             line(cr, 0.88, 0.66, 0.2, 0.66);
             // The lines stop short of the tips, so their round ends vanish under the arrow heads
             // drawn next.
             strokeNow(cr);
             arrowHead(cr, 0.92, 0.34, 0, 0.26);
             arrowHead(cr, 0.08, 0.66, kPi, 0.26);
         }},
        {"star",
         [](cairo_t* cr) {
             starPath(cr);
             cairo_fill(cr);
         }},
        {"starOutline",
         [](cairo_t* cr) {
             starPath(cr);
             strokeNow(cr, 0.075);
         }},
        {"cart",
         [](cairo_t* cr) {
             polyline(cr, {{0.06, 0.16}, {0.2, 0.16}, {0.32, 0.64}, {0.8, 0.64}, {0.92, 0.3}, {0.25, 0.3}});
             strokeNow(cr);
             cairo_arc(cr, 0.38, 0.82, 0.075, 0, 2 * kPi);
             // Each wheel is filled before the next arc is added; otherwise a line would join the
             // two circles.
             cairo_fill(cr);
             cairo_arc(cr, 0.74, 0.82, 0.075, 0, 2 * kPi);
             cairo_fill(cr);
         }},
        {"cartPlus",
         [](cairo_t* cr) {
             polyline(cr, {{0.06, 0.16}, {0.2, 0.16}, {0.32, 0.64}, {0.8, 0.64}, {0.92, 0.3}, {0.25, 0.3}});
             // The plus is centred at (0.58, 0.47), between the basket's upper edge at 0.3 and its
             // lower one at 0.64.
             line(cr, 0.58, 0.37, 0.58, 0.57);
             line(cr, 0.48, 0.47, 0.68, 0.47);
             strokeNow(cr);
             cairo_arc(cr, 0.38, 0.82, 0.075, 0, 2 * kPi);
             cairo_fill(cr);
             cairo_arc(cr, 0.74, 0.82, 0.075, 0, 2 * kPi);
             cairo_fill(cr);
         }},
        {"pencil",
         [](cairo_t* cr) {
             cairo_save(cr);
             cairo_translate(cr, 0.5, 0.5);
             // Drawn lying flat with its point on the left; an eighth of a turn brings the point
             // to the lower left.
             cairo_rotate(cr, -kPi / 4);
             polyline(cr, {{-0.44, 0}, {-0.28, -0.12}, {0.4, -0.12}, {0.4, 0.12}, {-0.28, 0.12}}, true);
             line(cr, -0.28, -0.12, -0.28, 0.12);
             line(cr, 0.26, -0.12, 0.26, 0.12);
             cairo_restore(cr);
             strokeNow(cr);
         }},
        {"share",
         [](cairo_t* cr) {
             // The box is left open between 0.34 and 0.66 at the top, where the arrow passes
             // through.
             polyline(cr, {{0.34, 0.4}, {0.2, 0.4}, {0.2, 0.9}, {0.8, 0.9}, {0.8, 0.4}, {0.66, 0.4}});
             line(cr, 0.5, 0.12, 0.5, 0.62);
             polyline(cr, {{0.33, 0.28}, {0.5, 0.1}, {0.67, 0.28}});
             strokeNow(cr);
         }},
        {"menuCollapse",
         [](cairo_t* cr) {
             menuLines(cr, 0.42);
             polyline(cr, {{0.26, 0.34}, {0.1, 0.5}, {0.26, 0.66}});
             strokeNow(cr);
         }},
        {"menuExpand",
         [](cairo_t* cr) {
             menuLines(cr, 0.42);
             polyline(cr, {{0.12, 0.34}, {0.28, 0.5}, {0.12, 0.66}});
             strokeNow(cr);
         }},
        {"plus",
         [](cairo_t* cr) {
             line(cr, 0.5, 0.1, 0.5, 0.9);
             line(cr, 0.1, 0.5, 0.9, 0.5);
             strokeNow(cr, 0.16);
         }},
        {"minus",
         [](cairo_t* cr) {
             line(cr, 0.1, 0.5, 0.9, 0.5);
             strokeNow(cr, 0.16);
         }},
        {"cross",
         [](cairo_t* cr) {
             line(cr, 0.12, 0.12, 0.88, 0.88);
             line(cr, 0.88, 0.12, 0.12, 0.88);
             strokeNow(cr, 0.16);
         }},
        {"check",
         [](cairo_t* cr) {
             polyline(cr, {{0.12, 0.52}, {0.4, 0.8}, {0.9, 0.24}});
             strokeNow(cr, 0.16);
         }},
        {"chevronRight",
         [](cairo_t* cr) {
             polyline(cr, {{0.32, 0.1}, {0.72, 0.5}, {0.32, 0.9}});
             strokeNow(cr, 0.14);
         }},
        {"chevronLeft",
         [](cairo_t* cr) {
             polyline(cr, {{0.68, 0.1}, {0.28, 0.5}, {0.68, 0.9}});
             strokeNow(cr, 0.14);
         }},
        {"caretDown",
         [](cairo_t* cr) {
             // Uses the full width of the square, unlike the line glyphs, which need a margin for
             // their pen.
             polyline(cr, {{0.0, 0.2}, {1.0, 0.2}, {0.5, 0.8}}, true);
             cairo_fill(cr);
         }},
        {"caretUp",
         [](cairo_t* cr) {
             polyline(cr, {{0.0, 0.8}, {1.0, 0.8}, {0.5, 0.2}}, true);
             cairo_fill(cr);
         }},
        {"play",
         [](cairo_t* cr) {
             polyline(cr, {{0.28, 0.14}, {0.28, 0.86}, {0.86, 0.5}}, true);
             cairo_fill(cr);
         }},
        {"playCircle",
         [](cairo_t* cr) {
             cairo_arc(cr, 0.5, 0.5, 0.44, 0, 2 * kPi);
             // Stroked before the triangle is added, or the fill below would cover the whole
             // circle.
             strokeNow(cr);
             polyline(cr, {{0.4, 0.3}, {0.4, 0.7}, {0.72, 0.5}}, true);
             cairo_fill(cr);
         }},
        {"slides",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 0.1, 0.12, 0.8, 0.54);
             line(cr, 0.5, 0.66, 0.5, 0.78);
             polyline(cr, {{0.32, 0.92}, {0.5, 0.78}, {0.68, 0.92}});
             strokeNow(cr);
             cairo_rectangle(cr, 0.26, 0.42, 0.1, 0.14);
             // The three bars share a base line at 0.56: 0.42 + 0.14, 0.32 + 0.24 and 0.24 + 0.32.
             cairo_rectangle(cr, 0.45, 0.32, 0.1, 0.24);
             cairo_rectangle(cr, 0.64, 0.24, 0.1, 0.32);
             cairo_fill(cr);
         }},
        {"link",
         [](cairo_t* cr) {
             cairo_save(cr);
             cairo_translate(cr, 0.5, 0.5);
             cairo_rotate(cr, -kPi / 4);
             // A radius of half the height turns each link into a capsule. They overlap between
             // -0.06 and 0.06, where the chain joins.
             roundedRect(cr, -0.5, -0.15, 0.56, 0.3, 0.15);
             roundedRect(cr, -0.06, -0.15, 0.56, 0.3, 0.15);
             cairo_restore(cr);
             strokeNow(cr);
         }},
        {"info",
         [](cairo_t* cr) {
             cairo_arc(cr, 0.5, 0.16, 0.1, 0, 2 * kPi);
             cairo_fill(cr);
             polyline(cr, {{0.36, 0.4}, {0.54, 0.4}, {0.54, 0.86}});
             line(cr, 0.36, 0.86, 0.7, 0.86);
             strokeNow(cr, 0.15);
         }},
        {"percent",
         [](cairo_t* cr) {
             line(cr, 0.82, 0.12, 0.18, 0.88);
             cairo_new_sub_path(cr);
             cairo_arc(cr, 0.27, 0.27, 0.15, 0, 2 * kPi);
             cairo_new_sub_path(cr);
             cairo_arc(cr, 0.73, 0.73, 0.15, 0, 2 * kPi);
             strokeNow(cr, 0.13);
         }},
        {"thumbs",
         [](cairo_t* cr) {
             // A step of 0.32 with squares of 0.24 leaves gaps of 0.08 and a margin of 0.06 on
             // both sides.
             for (double x : {0.06, 0.38, 0.7})
                 for (double y : {0.06, 0.38, 0.7}) cairo_rectangle(cr, x, y, 0.24, 0.24);
             cairo_fill(cr);
         }},
        {"bookmark",
         [](cairo_t* cr) {
             bookmarkPath(cr);
             cairo_fill(cr);
         }},
        {"bookmarkOutline",
         [](cairo_t* cr) {
             bookmarkPath(cr);
             strokeNow(cr, 0.1);
         }},
        {"download",
         [](cairo_t* cr) {
             line(cr, 0.5, 0.1, 0.5, 0.6);
             polyline(cr, {{0.28, 0.42}, {0.5, 0.64}, {0.72, 0.42}});
             polyline(cr, {{0.14, 0.68}, {0.14, 0.88}, {0.86, 0.88}, {0.86, 0.68}});
             strokeNow(cr, 0.1);
         }},
        {"pause",
         [](cairo_t* cr) {
             roundedRect(cr, 0.22, 0.12, 0.18, 0.76, 0.05);
             roundedRect(cr, 0.6, 0.12, 0.18, 0.76, 0.05);
             cairo_fill(cr);
         }},
        {"picture",
         [](cairo_t* cr) {
             roundedRect(cr, 0.06, 0.14, 0.88, 0.72, 0.06);
             // The frame is stroked first; still in the path, it would be filled along with the
             // sun and the hills.
             strokeNow(cr, 0.06);
             cairo_arc(cr, 0.68, 0.36, 0.08, 0, 2 * kPi);
             cairo_fill(cr);
             polyline(cr, {{0.14, 0.78}, {0.38, 0.46}, {0.54, 0.64}, {0.64, 0.54}, {0.86, 0.78}}, true);
             cairo_fill(cr);
         }},
        {"building",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 0.3, 0.1, 0.4, 0.82);
             line(cr, 0.14, 0.92, 0.86, 0.92);
             strokeNow(cr, 0.06);
             // Two windows in each of four rows, with 0.08 between them and 0.08 to either wall.
             for (double y : {0.2, 0.36, 0.52, 0.68})
                 for (double x : {0.38, 0.54}) cairo_rectangle(cr, x, y, 0.08, 0.08);
             cairo_fill(cr);
         }},
    };
    return table;
}

} // namespace

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius too large becomes half the shorter side, so 100 by 20 with radius 50 gets 10 and
    // semicircular ends. A negative one becomes 0, which gives square corners.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, and cairo adds the straight sides between
    // them by itself.
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

bool drawGlyph(cairo_t* cr, const std::string& name) {
    const auto& table = glyphs();
    auto it = table.find(name);
    if (it == table.end()) return false;
    cairo_save(cr);
    // Drops any path the caller left, which the glyph would otherwise paint too. The restore
    // brings back line settings, fill rule and transform, but not that path.
    cairo_new_path(cr);
    it->second(cr);
    cairo_restore(cr);
    return true;
}

// Adds to the current path without clearing it, so the caller should start with an empty one. The
// filled and the outlined variant share one outline.
bool glyphPath(cairo_t* cr, const std::string& name) {
    if (name == "bookmark" || name == "bookmarkOutline") {
        bookmarkPath(cr);
        return true;
    }
    if (name == "star" || name == "starOutline") {
        starPath(cr);
        return true;
    }
    return false;
}

} // namespace images
