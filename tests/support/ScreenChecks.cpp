/*
 * Measures views and rendered pictures and answers with assertion results whose messages name the
 * view and the numbers found. Geometry is compared in window points, while checks of an area's
 * pixels first turn its rect into a PixelBox. The larger checks build on the smaller: withinReach
 * on insideWindowAboveBar, textIsDrawn on dominantColor and glyphsNotBlank, leavesScreenAsItWas on
 * samePicture. standsOut and leavesScreenAsItWas act on the live window, so they call runPending
 * before each picture to let the change take effect.
 */
#include "tests/support/ScreenChecks.h"

#include "Platform/Graphics/PangoContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <glib.h>
#include <map>
#include <pango/pangocairo.h>
#include <sstream>
#include <tuple>

namespace testsupport {

namespace {

std::string describe(const gfx::Rect& r) {
    std::ostringstream out;
    out << "{" << r.minX() << ", " << r.minY() << ", " << r.size.width << ", " << r.size.height << "}";
    return out.str();
}

std::string describe(const ui::View* view) {
    std::string what = view->className();
    const std::string text = view->accessibilityText();
    if (!text.empty()) what += " \"" + text + "\"";
    return what;
}

// The null target stands for the window's own coordinates.
gfx::Rect inWindow(const ui::View* view) { return view->convertRectToView(view->bounds(), nullptr); }

// The rect in points as whole pixels of the picture, cut to the picture.
struct PixelBox {
    // x1 and y1 are exclusive. For a rect outside the picture they can be at or below x0 and y0,
    // and loops over the box then do nothing.
    int x0, y0, x1, y1;
};
// Rounds outwards, so a partly covered pixel belongs to the box. At scale 2 a rect from x 10.3 to
// 20.2 becomes 20.6 to 40.4, hence x0 = 20 and x1 = 41.
PixelBox pixelBox(const gfx::Image& picture, gfx::Rect r) {
    const double s = picture.scale();
    PixelBox b{int(std::floor(r.minX() * s)), int(std::floor(r.minY() * s)), int(std::ceil(r.maxX() * s)),
               int(std::ceil(r.maxY() * s))};
    b.x0 = std::max(b.x0, 0);
    b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, picture.pixelWidth());
    b.y1 = std::min(b.y1, picture.pixelHeight());
    return b;
}

// Ranges from 0 to 3 for channels between 0 and 1, and the thresholds in the checks below are on
// that scale. Alpha is not compared.
double difference(gfx::Color p, gfx::Color q) {
    return std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
}

// Turns a gamma-coded sRGB channel into linear light, which the weights in luminance need.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Blends the colour over white before weighing it: black with alpha 0.5 counts as a grey of 0.5 in
// each channel.
double luminance(gfx::Color c) {
    const double a = std::clamp(c.alpha, 0.0, 1.0);
    const double r = c.red * a + (1 - a), g = c.green * a + (1 - a), b = c.blue * a + (1 - a);
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

// Finds the bar as the superview of its item buttons, so the bar itself and everything inside it
// count, not just the buttons.
bool isTabBarPart(const host::Automation& automation, const ui::View* view) {
    for (ui::View* button : automation.viewsOfClass("TabBarItemButton")) {
        const ui::View* bar = button->superview();
        if (bar && (view == bar || view->isDescendantOf(bar))) return true;
    }
    return false;
}

// What a text view draws and in which font and area of the window.
struct DrawnText {
    std::string text;
    gfx::Font font;
    gfx::Rect area;
};

// Answers false, with out left as it was, for other kinds of view and for a button without a title
// label.
bool drawnTextOf(const ui::View* view, DrawnText& out) {
    if (auto* label = dynamic_cast<const ui::Label*>(view)) {
        out = {label->text(), label->font(), label->drawnAreaInWindow(false)};
        return true;
    }
    if (auto* button = dynamic_cast<const ui::Button*>(view)) {
        const ui::Label* title = button->titleLabel();
        if (!title) return false;
        out = {button->currentTitle(), title->font(), title->drawnAreaInWindow(false)};
        return true;
    }
    if (auto* field = dynamic_cast<const ui::TextField*>(view)) {
        out = {field->accessibilityText(), field->font(), field->drawnAreaInWindow(false)};
        return true;
    }
    return false;
}

} // namespace

// Starts from the window's bottom edge, so without a shown bar the limit is the window itself.
// With several shown bars the highest one counts.
double tabBarTop(const host::Automation& automation) {
    double top = automation.window().bounds().maxY();
    for (ui::View* button : automation.viewsOfClass("TabBarItemButton")) {
        const ui::View* bar = button->superview();
        if (bar && automation.isShown(bar)) top = std::min(top, inWindow(bar).minY());
    }
    return top;
}

testing::AssertionResult insideWindowAboveBar(const host::Automation& automation, const ui::View* view) {
    if (!view) return testing::AssertionFailure() << "no view";
    if (!automation.isShown(view)) return testing::AssertionFailure() << describe(view) << " is not shown";
    const gfx::Rect frame = inWindow(view);
    const gfx::Rect window = automation.window().bounds();
    // The right and bottom edges may go over by half a point, which absorbs rounding; the left and
    // top edges get no such allowance.
    if (frame.minX() < window.minX() || frame.minY() < window.minY() || frame.maxX() > window.maxX() + 0.5 ||
        frame.maxY() > window.maxY() + 0.5)
        return testing::AssertionFailure()
               << describe(view) << " at " << describe(frame) << " reaches out of the window " << describe(window);
    const double barTop = tabBarTop(automation);
    if (!isTabBarPart(automation, view) && frame.maxY() > barTop + 0.5)
        return testing::AssertionFailure()
               << describe(view) << " at " << describe(frame) << " lies under the tab bar, whose top is at " << barTop;
    const gfx::Rect visible = view->drawnAreaInWindow(false);
    // The drawn area cut to the view's own frame is what should show if no superview clipped it.
    // Of 40 points in width, 39.6 visible passes and 39.4 fails, since 39.4 + 0.5 is still below
    // 40.
    const gfx::Rect uncut = frame.intersection(view->convertRectToView(view->drawnArea(false), nullptr));
    if (visible.size.width + 0.5 < uncut.size.width || visible.size.height + 0.5 < uncut.size.height)
        return testing::AssertionFailure()
               << describe(view) << " at " << describe(frame) << " is cut off by a clipping superview: only "
               << describe(visible) << " shows";
    return testing::AssertionSuccess();
}

testing::AssertionResult withinReach(const host::Automation& automation, ui::View* control) {
    // This comes first because it also rejects a null or hidden control, which the steps below
    // rely on.
    testing::AssertionResult placed = insideWindowAboveBar(automation, control);
    if (!placed) return placed;
    const gfx::Point middle = automation.centerOf(control);
    ui::View* hit = automation.window().hitTest(middle);
    // A hit on a descendant counts as well, such as a label inside the control.
    if (!hit || (hit != control && !hit->isDescendantOf(control)))
        return testing::AssertionFailure() << "a tap at the middle of " << describe(control) << " lands on "
                                           << (hit ? describe(hit) : std::string("nothing"));
    return testing::AssertionSuccess();
}

testing::AssertionResult glyphsNotBlank(const std::string& text, const gfx::Font& font) {
    // The g_utf8 functions below step through the text without checking it, so it has to be valid
    // before the loop starts.
    if (!g_utf8_validate(text.data(), gssize(text.size()), nullptr))
        return testing::AssertionFailure() << "\"" << text << "\" is not UTF-8";
    PangoLayout* layout = pango_layout_new(gfx::threadPangoContext());
    PangoFontDescription* description = font.newPangoDescription();
    pango_layout_set_font_description(layout, description);
    // The layout keeps its own copy of the description, so this one can be freed at once.
    pango_font_description_free(description);
    std::string blank;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        // Spaces, control and format characters rightly leave no ink, so they are not tested.
        if (g_unichar_isspace(c) || !g_unichar_isgraph(c)) continue;
        const std::string one(p, std::size_t(g_utf8_next_char(p) - p));
        // Each character is laid out alone, so the message can name exactly those that fail. The
        // length is in bytes: 2 for an "é" stored as one code point.
        pango_layout_set_text(layout, one.c_str(), int(one.size()));
        PangoRectangle ink{}, logical{};
        pango_layout_get_extents(layout, &ink, &logical);
        // A missing glyph may be drawn as a box that has ink, so the count of unknown glyphs is
        // checked besides the size of the ink.
        if (pango_layout_get_unknown_glyphs_count(layout) > 0 || ink.width <= 0 || ink.height <= 0) blank += one;
    }
    g_object_unref(layout);
    if (!blank.empty())
        return testing::AssertionFailure() << "in \"" << text << "\" the font " << font.fontName() << " ("
                                           << font.familyName() << ") draws no glyph for \"" << blank << "\"";
    return testing::AssertionSuccess();
}

testing::AssertionResult textIsDrawn(const gfx::Image& picture, const ui::View* view) {
    if (!view) return testing::AssertionFailure() << "no view";
    if (!picture) return testing::AssertionFailure() << "no picture";
    DrawnText drawn;
    if (!drawnTextOf(view, drawn))
        return testing::AssertionFailure() << describe(view) << " is no label, button or text field";
    if (drawn.text.empty()) return testing::AssertionFailure() << describe(view) << " has no text";
    if (drawn.area.isEmpty()) return testing::AssertionFailure() << describe(view) << " is not shown";
    int characters = 0;
    for (const char* p = drawn.text.c_str(); *p; p = g_utf8_next_char(p))
        if (!g_unichar_isspace(g_utf8_get_char(p))) ++characters;
    // Takes the most frequent colour as the background, which holds as long as the letters cover
    // less of the area than what lies behind them.
    const gfx::Color background = dominantColor(picture, drawn.area);
    const PixelBox b = pixelBox(picture, drawn.area);
    int ink = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (difference(picture.pixelAt(x, y), background) > 0.3) ++ink;
    // Two pixels for each character that is no space, and at least 3: "Ok" needs 4 and "I" needs
    // 3. A text of spaces alone still needs 3, so it fails on a plain background.
    const int needed = std::max(3, 2 * characters);
    if (ink < needed)
        return testing::AssertionFailure()
               << "the text of " << describe(view) << " is not drawn: in " << describe(drawn.area) << " only " << ink
               << " pixels stand out from the background, " << needed << " needed";
    // Pixels alone could come from boxes drawn for missing glyphs, so the font is asked as well.
    return glyphsNotBlank(drawn.text, drawn.font);
}

testing::AssertionResult standsOut(host::Automation& automation, ui::View* view, const PictureSource& picture) {
    if (!view) return testing::AssertionFailure() << "no view";
    if (!automation.isShown(view)) return testing::AssertionFailure() << describe(view) << " is not shown";
    // An empty PictureSource tests as false and selects the automation's own screenshot.
    const PictureSource take = picture ? picture : [&automation] { return automation.screenshot(); };
    automation.runPending();
    // Measured once while the view is shown; both pictures are compared within this same area.
    const gfx::Rect area = view->drawnAreaInWindow(true);
    if (area.isEmpty()) return testing::AssertionFailure() << describe(view) << " draws nowhere in the window";
    const gfx::Image with = take();
    view->setHidden(true);
    automation.runPending();
    const gfx::Image without = take();
    // Shown again before the pictures are judged, so a failed check also leaves the view visible.
    // It was shown on entry, so this restores its state.
    view->setHidden(false);
    automation.runPending();
    if (!with || !without) return testing::AssertionFailure() << "no picture of the window";
    const PixelBox b = pixelBox(with, area);
    int changed = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (difference(with.pixelAt(x, y), without.pixelAt(x, y)) > 0.3) ++changed;
    // Each side is held at 0 first, because two negative sides would multiply to a positive count.
    const int pixels = std::max(0, b.x1 - b.x0) * std::max(0, b.y1 - b.y0);
    // A fiftieth of the area, but at least 8 pixels: a box of 40 by 40 needs 1600 / 50 = 32, one
    // of 20 by 10 needs 8 rather than 4.
    const int needed = std::max(8, pixels / 50);
    if (changed < needed)
        return testing::AssertionFailure() << describe(view) << " at " << describe(area)
                                           << " does not stand out from what lies under it: " << changed
                                           << " of its pixels differ, " << needed << " needed";
    return testing::AssertionSuccess();
}

testing::AssertionResult samePicture(const gfx::Image& before, const gfx::Image& after, int tolerated) {
    if (!before || !after) return testing::AssertionFailure() << "a picture is missing";
    // Sizes must agree before the loops, which use the first picture's bounds to read both.
    if (before.pixelWidth() != after.pixelWidth() || before.pixelHeight() != after.pixelHeight())
        return testing::AssertionFailure()
               << "the pictures differ in size: " << before.pixelWidth() << "x" << before.pixelHeight() << " and "
               << after.pixelWidth() << "x" << after.pixelHeight();
    // The box starts inside out, so the first changed pixel sets all four edges. A single change
    // at (5, 7) is reported as {5, 7, 1, 1}, the edges being inclusive here.
    int changed = 0, x0 = before.pixelWidth(), y0 = before.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < before.pixelHeight(); ++y)
        for (int x = 0; x < before.pixelWidth(); ++x)
            if (difference(before.pixelAt(x, y), after.pixelAt(x, y)) > 0.1) {
                ++changed;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (changed > tolerated)
        return testing::AssertionFailure()
               << changed << " pixels changed (" << tolerated << " tolerated), within "
               << describe(gfx::Rect{double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)}) << " (pixels)";
    return testing::AssertionSuccess();
}

testing::AssertionResult leavesScreenAsItWas(host::Automation& automation, const std::function<void()>& open,
                                             const std::function<void()>& close, const PictureSource& picture,
                                             int tolerated) {
    const PictureSource take = picture ? picture : [&automation] { return automation.screenshot(); };
    automation.runPending();
    const gfx::Image before = take();
    open();
    automation.runPending();
    const gfx::Image opened = take();
    // Here agreement is the failure: opening has to change more than tolerated + 50 pixels, so 51
    // with the default. Without this, an open that did nothing would pass the comparison after
    // closing.
    if (samePicture(before, opened, tolerated + 50))
        return testing::AssertionFailure() << "opening the screen changed nothing in the window";
    close();
    automation.runPending();
    const gfx::Image after = take();
    // Compared with the picture from before opening, not with the opened one, and with the
    // caller's tolerance alone.
    testing::AssertionResult same = samePicture(before, after, tolerated);
    if (!same)
        return testing::AssertionFailure()
               << "after closing the screen, the window is not as before: " << same.message();
    return testing::AssertionSuccess();
}

// The order of the colours does not matter. White and black give 1.05 / 0.05 = 21, equal colours
// give 1.
double contrastRatio(gfx::Color a, gfx::Color b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double lowestContrast(const gfx::Image& picture, gfx::Rect r, gfx::Color ink) {
    const PixelBox b = pixelBox(picture, r);
    // 21 is the highest ratio there is, so any pixel can lower it. It is also the answer when the
    // rect holds no pixel of the picture.
    double lowest = 21;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) lowest = std::min(lowest, contrastRatio(picture.pixelAt(x, y), ink));
    return lowest;
}

// The box is worked out from the first picture and used for both, so they must have the same size
// and scale.
int pixelsInContrast(const gfx::Image& shown, const gfx::Image& under, gfx::Rect r, double ratio) {
    const PixelBox b = pixelBox(shown, r);
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (contrastRatio(shown.pixelAt(x, y), under.pixelAt(x, y)) >= ratio) ++n;
    return n;
}

// Returns the centre of the most frequent colour step, not an exact pixel value, so each channel
// may be off by up to 1/62. An empty area gives black.
gfx::Color dominantColor(const gfx::Image& picture, gfx::Rect r) {
    const PixelBox b = pixelBox(picture, r);
    // Counted in steps of 1/32 a channel, so that noise of a scaled picture falls together.
    std::map<std::tuple<int, int, int>, int> counts;
    std::tuple<int, int, int> best{};
    int bestCount = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const gfx::Color p = picture.pixelAt(x, y);
            // Rounds to the nearest of 32 levels: 0.9 becomes int(28.4) = 28 and is returned as 28
            // / 31, about 0.903.
            const auto key = std::make_tuple(int(p.red * 31 + 0.5), int(p.green * 31 + 0.5), int(p.blue * 31 + 0.5));
            // Only a strictly higher count takes over, so on a tie the colour that reached it
            // first stays.
            if (++counts[key] > bestCount) bestCount = counts[key], best = key;
        }
    return gfx::Color::rgba(std::get<0>(best) / 31.0, std::get<1>(best) / 31.0, std::get<2>(best) / 31.0);
}

} // namespace testsupport
