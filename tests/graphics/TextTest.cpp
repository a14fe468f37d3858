/*
 * Tests fonts and text layout by setting what is measured against what pango and cairo really
 * draw. Font names are mapped to families that must be installed, so the expected names depend on
 * the Liberation and DejaVu fonts being present. A TextLayout is built from text, style and box,
 * where a zero width or height sets no limit, and is then asked for its size, line count and
 * truncation, or drawn on a white image whose ink is located. Pango contexts and kept metrics
 * belong to a thread, so tests of that state start new threads and compare their answers.
 */
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PangoContext.h"
#include "Platform/Graphics/TextLayout.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace gfx;

namespace {

// Long enough to need at least four lines at 16 points in a width of 200; the tests that limit
// lines and height depend on that.
const std::string kParagraph =
    "Quote orders are printed on pages of a fixed size, with the customer's details at the top and one row per line.";

// Draws the layout at (10, 10) on a white image at scale 2 and answers the inked
// rect in points.
Rect inkOfDrawnText(const TextLayout& layout, Size canvas = {400, 300}) {
    // The canvas must be larger than the drawn text. Ink past its edge would be lost, and an
    // overflowing layout would then seem to fit.
    Image image = Image::blank(canvas, 2, Color::whiteColor());
    cairo_t* cr = cairo_create(image.cairoSurface());
    // The cairo units are made equal to points here, two pixels each, so the ink is found to half
    // a point and the result is divided by 2 again.
    cairo_scale(cr, 2, 2);
    layout.draw(cr, {10, 10});
    // Releases the context before the pixels are examined.
    cairo_destroy(cr);
    Rect px = gfxtest::inkBounds(image, Color::whiteColor(), 0.05);
    return {px.x() / 2, px.y() / 2, px.width() / 2, px.height() / 2};
}

std::string familyDrawnFor(const Font& font) {
    // The caller owns this description and frees it at the end.
    PangoFontDescription* desc = font.newPangoDescription();
    // Pango loads the closest match it has when a family is missing. Describing the loaded font
    // therefore shows what is really drawn, where the request would show only the wish.
    PangoFont* loaded = pango_font_map_load_font(pango_cairo_font_map_get_default(), threadPangoContext(), desc);
    PangoFontDescription* real = pango_font_describe(loaded);
    // The name belongs to the description, so it is copied into a string before that is freed.
    std::string family = pango_font_description_get_family(real);
    pango_font_description_free(real);
    g_object_unref(loaded);
    pango_font_description_free(desc);
    return family;
}

} // namespace

TEST(FontTest, ScreenFontNamesMapToInstalledFamilies) {
    struct Case {
        Font font;
        const char* family;
        bool bold, italic;
    };
    // Weight and slant come from the suffix, even for an unknown face: NoSuchFace-Bold falls back
    // to the sans family but stays bold. Zapfino is italic although its name does not say so,
    // which makes the slant part of the mapping.
    const Case cases[] = {
        {Font::fontWithName("Helvetica", 14), "Liberation Sans", false, false},
        {Font::fontWithName("Helvetica-Bold", 20), "Liberation Sans", true, false},
        {Font::fontWithName("Helvetica-Oblique", 12), "Liberation Sans", false, true},
        {Font::fontWithName("HelveticaNeue-Bold", 13), "Liberation Sans", true, false},
        {Font::fontWithName("Arial", 14), "Liberation Sans", false, false},
        {Font::fontWithName("ArialMT", 14), "Liberation Sans", false, false},
        {Font::fontWithName("Arial-BoldMT", 12), "Liberation Sans", true, false},
        {Font::fontWithName("Verdana", 12), "DejaVu Sans", false, false},
        {Font::fontWithName("Verdana-Bold", 12), "DejaVu Sans", true, false},
        {Font::fontWithName("Verdana-Italic", 18), "DejaVu Sans", false, true},
        {Font::fontWithName("Zapfino", 15), "Liberation Serif", false, true},
        {Font::fontWithName("Copperplate", 15), "DejaVu Serif", false, false},
        {Font::fontWithName("Didot-Italic", 15), "Liberation Serif", false, true},
        {Font::fontWithName("NoSuchFace-Bold", 15), "Liberation Sans", true, false},
        {Font::systemFontOfSize(14), "Liberation Sans", false, false},
        {Font::boldSystemFontOfSize(20), "Liberation Sans", true, false},
        {Font::italicSystemFontOfSize(16), "Liberation Sans", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.fontName());
        EXPECT_EQ(c.font.familyName(), c.family);
        EXPECT_EQ(c.font.isBold(), c.bold);
        EXPECT_EQ(c.font.isItalic(), c.italic);
        // The family is really installed, not silently substituted.
        EXPECT_EQ(familyDrawnFor(c.font), c.family);
    }
    EXPECT_EQ(Font::fontWithName("Arial", 14).fontWithSize(18).pointSize(), 18);
}

TEST(FontTest, SizesAreInPoints) {
    Font font = Font::fontWithName("Helvetica", 20);
    // The ascender counts upwards from the baseline and the descender is negative, so the line
    // height is their difference rather than their sum.
    EXPECT_GT(font.ascender(), 15);
    EXPECT_LT(font.descender(), -3);
    EXPECT_NEAR(font.lineHeight(), font.ascender() - font.descender(), 1e-9);
    EXPECT_GT(font.lineHeight(), 20);
    EXPECT_LT(font.lineHeight(), 26);
    // Twice the size gives twice the height, with half a point allowed for rounding in the
    // measured metrics.
    EXPECT_NEAR(Font::fontWithName("Helvetica", 40).lineHeight(), 2 * font.lineHeight(), 0.5);
    Size one = sizeWithFont("Hello", font);
    // Measured text is rounded up to whole points. Subtracting 1e-6 keeps a height of 23.0000001
    // at 23 instead of letting noise push it to 24.
    EXPECT_EQ(one.height, std::ceil(font.lineHeight() - 1e-6));
    // Empty text takes no room at all, not even the height of one line.
    EXPECT_EQ(sizeWithFont("", font), (Size{0, 0}));
}

// Metrics are kept per thread once measured: a font asked again, on this thread
// or after others of other sizes, families and weights, answers what a thread
// that never measured anything finds for it.
TEST(FontTest, KeptMetricsAreEachFontsOwn) {
    // The order matters to the checks at the end: entries 0 and 1 are the same face at 12 and 24
    // points, and entries 1 and 3 are different faces at the same size.
    const std::vector<Font> fonts = {
        Font::systemFontOfSize(12), Font::systemFontOfSize(24),       Font::boldSystemFontOfSize(24),
        Font::fontWithName("Courier", 24), Font::fontWithName("Verdana-Italic", 24), Font::fontWithName("Times", 9),
    };
    struct Metrics {
        double ascender, descender, lineHeight;
    };
    auto measure = [&fonts] {
        std::vector<Metrics> all;
        // The second round asks for fonts that were already measured, after others came in
        // between, so kept values answering for the wrong font would show.
        for (int round = 0; round < 2; ++round) {
            for (const Font& font : fonts) all.push_back({font.ascender(), font.descender(), font.lineHeight()});
        }
        return all;
    };
    std::vector<Metrics> here = measure();
    std::vector<Metrics> fresh;
    // A new thread starts without kept metrics, and join makes its results complete before they
    // are read.
    std::thread([&] { fresh = measure(); }).join();
    ASSERT_EQ(here.size(), fresh.size());
    for (size_t i = 0; i < here.size(); ++i) {
        SCOPED_TRACE(fonts[i % fonts.size()].fontName() + " " + std::to_string(fonts[i % fonts.size()].pointSize()));
        EXPECT_DOUBLE_EQ(here[i].ascender, fresh[i].ascender);
        EXPECT_DOUBLE_EQ(here[i].descender, fresh[i].descender);
        EXPECT_DOUBLE_EQ(here[i].lineHeight, fresh[i].lineHeight);
        // Ties the second round to the first on the same thread: with six fonts, entry 7 must
        // equal entry 1.
        EXPECT_DOUBLE_EQ(here[i].lineHeight, here[i % fonts.size()].lineHeight);
    }
    EXPECT_NEAR(here[1].lineHeight, 2 * here[0].lineHeight, 0.5);
    EXPECT_NE(here[1].lineHeight, here[3].lineHeight); // the mono face is taller than the sans
}

// A thread whose fonts were loaded for it on a worker (as the first screen's
// are while the window opens) measures, lays out and draws exactly as a thread
// that loaded them itself, for the prepared fonts and for others; its default
// font map is the one its text is laid out with.
TEST(FontTest, FontsPreparedOnAWorkerMeasureAndDrawAsTheThreadsOwn) {
    // Two fonts are prepared in advance and a third is not, to show that the handover does not
    // disturb fonts the thread loads later.
    const std::vector<Font> prepared = {Font::systemFontOfSize(18), Font::boldSystemFontOfSize(20)};
    const std::vector<Font> all = {prepared[0], prepared[1], Font::fontWithName("Times", 11)};
    struct Seen {
        std::vector<double> metrics;
        std::vector<Size> sizes;
        std::vector<Rect> inks;
        bool defaultMapIsTheContexts = false;
    };
    // Runs on the thread under test and collects metrics, wrapped sizes and drawn ink, so a
    // difference in loading, layout or drawing is noticed.
    auto look = [&all] {
        Seen seen;
        for (const Font& font : all) {
            seen.metrics.insert(seen.metrics.end(), {font.ascender(), font.descender(), font.lineHeight()});
            TextLayout layout(kParagraph, {font}, {300, 0});
            seen.sizes.push_back(layout.size());
            seen.inks.push_back(inkOfDrawnText(layout));
        }
        // familyDrawnFor above pairs the default map with the thread's context, which makes sense
        // only if the two belong together.
        seen.defaultMapIsTheContexts =
            pango_context_get_font_map(threadPangoContext()) == pango_cairo_font_map_get_default();
        return seen;
    };
    Seen own, handed;
    // Both sides use new threads, because the test's own thread may have loaded fonts already.
    // They run one after the other, and each is joined before its results are used.
    std::thread([&] { own = look(); }).join();
    std::thread([&] {
        // Preparation has to come before the first measurement; otherwise the thread would load
        // the fonts itself and nothing would be tested.
        prepareThreadFonts(prepared);
        handed = look();
    }).join();
    // Compared without tolerance: the same fonts must give identical numbers, however they were
    // loaded.
    EXPECT_EQ(handed.metrics, own.metrics);
    ASSERT_EQ(handed.sizes.size(), own.sizes.size());
    for (size_t i = 0; i < own.sizes.size(); ++i) {
        SCOPED_TRACE(all[i].fontName());
        EXPECT_EQ(handed.sizes[i].width, own.sizes[i].width);
        EXPECT_EQ(handed.sizes[i].height, own.sizes[i].height);
        EXPECT_EQ(handed.inks[i].x(), own.inks[i].x());
        EXPECT_EQ(handed.inks[i].width(), own.inks[i].width());
        EXPECT_EQ(handed.inks[i].height(), own.inks[i].height());
    }
    EXPECT_TRUE(own.defaultMapIsTheContexts);
    EXPECT_TRUE(handed.defaultMapIsTheContexts);
}

TEST(TextLayoutTest, WhatIsDrawnLiesWithinWhatIsMeasured) {
    struct Case {
        const char* name;
        std::string text;
        TextStyle style;
        Size box;
    };
    TextStyle wrap{Font::fontWithName("Helvetica", 16)};
    // Styles are copied from one another and then changed, so the character wrap case differs from
    // the word wrap style in its break mode alone.
    TextStyle chars = wrap;
    chars.lineBreakMode = LineBreakMode::CharacterWrap;
    TextStyle tail{Font::fontWithName("Verdana-Italic", 18)};
    tail.lineBreakMode = LineBreakMode::TruncatingTail;
    tail.numberOfLines = 1;
    TextStyle middle = tail;
    middle.lineBreakMode = LineBreakMode::TruncatingMiddle;
    TextStyle twoLines{Font::fontWithName("Arial-BoldMT", 14)};
    twoLines.lineBreakMode = LineBreakMode::TruncatingTail;
    twoLines.numberOfLines = 2;
    TextStyle clip{Font::boldSystemFontOfSize(20)};
    clip.lineBreakMode = LineBreakMode::Clip;
    clip.numberOfLines = 1;
    TextStyle serif{Font::fontWithName("Didot-Italic", 15)};
    // A zero in a box means no limit that way: {0, 0} stays on one line, {200, 0} wraps to any
    // height, and {200, 40} is also cut by height.
    const Case cases[] = {
        {"one line", "Sales Library", wrap, {0, 0}},
        {"word wrap", kParagraph, wrap, {200, 0}},
        {"character wrap", kParagraph, chars, {180, 0}},
        {"tail truncation", kParagraph, tail, {150, 0}},
        {"middle truncation", kParagraph, middle, {150, 0}},
        {"two lines", kParagraph, twoLines, {160, 0}},
        {"clipped line", kParagraph, clip, {120, 0}},
        {"height limit", kParagraph, wrap, {200, 40}},
        {"serif italic", "Didot Italic quote", serif, {0, 0}},
        {"chinese", "客户名称：上海贸易有限公司", wrap, {120, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(c.text, c.style, c.box);
        Size size = layout.size();
        // A width of zero is unlimited, so there is nothing to compare in those cases.
        if (c.box.width > 0) {
            EXPECT_LE(size.width, c.box.width);
        }
        Rect ink = inkOfDrawnText(layout);
        // Without ink the bounds below would prove nothing, so a blank drawing stops the test
        // here.
        ASSERT_FALSE(ink.isEmpty());
        // The origin repeats the (10, 10) at which inkOfDrawnText draws. The negative inset below
        // makes the rect one point larger on each side.
        Rect measured(10, 10, size.width, size.height);
        // Anti-aliasing may reach half a pixel outside the glyph boxes.
        Rect allowed = measured.insetBy(-1, -1);
        EXPECT_GE(ink.minX(), allowed.minX()) << ink.minX();
        EXPECT_GE(ink.minY(), allowed.minY()) << ink.minY();
        EXPECT_LE(ink.maxX(), allowed.maxX()) << ink.maxX() << " > " << measured.maxX();
        EXPECT_LE(ink.maxY(), allowed.maxY()) << ink.maxY() << " > " << measured.maxY();
        // And the measure is not loose: the ink fills most of it.
        EXPECT_GT(ink.width(), size.width * 0.8);
        // Height gets the looser bound because line boxes leave room above and below the letters,
        // and a line without descenders fills even less.
        EXPECT_GT(ink.height(), size.height * 0.5);
    }
}

TEST(TextLayoutTest, LinesAreLimitedByCountAndHeight) {
    Font font = Font::fontWithName("Helvetica", 16);
    TextStyle style{font};
    TextLayout all(kParagraph, style, {200, 0});
    // The limits of two and three lines tested below cut something off only if the full text has
    // more.
    ASSERT_GE(all.lineCount(), 4);
    EXPECT_FALSE(all.isTruncated());
    // The tolerance grows with the count, one point per line, since the rounding of each line can
    // add up.
    EXPECT_NEAR(all.size().height, all.lineCount() * font.lineHeight(), all.lineCount());

    style.numberOfLines = 2;
    TextLayout two(kParagraph, style, {200, 0});
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_TRUE(two.isTruncated());

    // Zero lifts the limit on the count again, so that height alone decides below.
    style.numberOfLines = 0;
    // The box is exactly three lines high, so the third must still fit; rounding in the comparison
    // must not drop it.
    TextLayout byHeight(kParagraph, style, {200, 3 * font.lineHeight()});
    EXPECT_EQ(byHeight.lineCount(), 3);
    // A box lower than one line still shows one.
    EXPECT_EQ(TextLayout(kParagraph, style, {200, 5}).lineCount(), 1);

    // The free function answers the same as a layout.
    EXPECT_EQ(sizeWithFont(kParagraph, font, {200, 3 * font.lineHeight()}), byHeight.size());
}

TEST(TextLayoutTest, TruncationPutsAnEllipsisInTheLastLine) {
    TextStyle style{Font::fontWithName("Helvetica", 16)};
    style.lineBreakMode = LineBreakMode::TruncatingTail;
    style.numberOfLines = 1;
    TextLayout cut(kParagraph, style, {150, 0});
    EXPECT_EQ(cut.lineCount(), 1);
    EXPECT_TRUE(cut.isTruncated());
    // The cut line should use most of its 150 points, not stop far short of the edge.
    EXPECT_GT(cut.size().width, 120);

    style.numberOfLines = 2;
    TextLayout twoCut(kParagraph, style, {150, 0});
    EXPECT_EQ(twoCut.lineCount(), 2);
    EXPECT_TRUE(twoCut.isTruncated());

    // A last line that ends at a hard break still shows that more follows.
    TextLayout paragraphs("first line\nsecond line\nthird line", style, {150, 0});
    // "second line" fits easily in the width, so nothing overflows; the truncation comes purely
    // from the third line being left out.
    EXPECT_EQ(paragraphs.lineCount(), 2);
    EXPECT_TRUE(paragraphs.isTruncated());
    // The layout must be at least five points wider than the bare words, which is the room the
    // ellipsis takes.
    EXPECT_GT(paragraphs.size().width, sizeWithFont("second line", style.font).width + 5);

    // One clipped line is cut at the edge, not wrapped.
    TextStyle clip{style.font};
    clip.lineBreakMode = LineBreakMode::Clip;
    clip.numberOfLines = 1;
    TextLayout clipped(kParagraph, clip, {150, 0});
    EXPECT_TRUE(clipped.isTruncated());
    // A clipped line reports the full box width, since its text runs right up to the edge.
    EXPECT_EQ(clipped.size().width, 150);

    // The style still allows two lines and truncation, but text that fits is left alone and
    // reports its own width, not that of the box.
    TextLayout fits("Short", style, {150, 0});
    EXPECT_FALSE(fits.isTruncated());
    EXPECT_LT(fits.size().width, 60);
}

TEST(TextLayoutTest, AlignmentPlacesLinesWithinTheWidth) {
    struct Case {
        TextAlignment alignment;
        // Read in the centred case alone: the drawing offset of 10 plus half the width of 300
        // gives 160. The negative values of the other two cases are not compared.
        double expectedInkCentre;
    };
    for (Case c :
         {Case{TextAlignment::Left, -1}, Case{TextAlignment::Center, 10 + 150}, Case{TextAlignment::Right, -2}}) {
        TextStyle style{Font::fontWithName("Arial", 18)};
        style.alignment = c.alignment;
        TextLayout layout("Total", style, {300, 0});
        Rect ink = inkOfDrawnText(layout, {400, 100});
        switch (c.alignment) {
        // Ink rarely starts exactly at the edge, because glyphs carry a little space of their own;
        // three points allow for it. The right edge lies at 10 + 300 = 310.
        case TextAlignment::Left: EXPECT_NEAR(ink.minX(), 10, 3); break;
        case TextAlignment::Center: EXPECT_NEAR(ink.midX(), c.expectedInkCentre, 2); break;
        case TextAlignment::Right: EXPECT_NEAR(ink.maxX(), 310, 3); break;
        }
    }
}

TEST(TextLayoutTest, OneLineShrinksToFitDownToTheMinimum) {
    Font font = Font::boldSystemFontOfSize(20);
    // Box widths are given as fractions of this measured width, so the test does not depend on how
    // wide the installed font happens to be.
    double natural = sizeWithFont("quenlar_demo_client", font).width;
    TextStyle style{font};
    style.numberOfLines = 1;
    style.lineBreakMode = LineBreakMode::TruncatingTail;
    style.minimumFontSize = 10;

    TextLayout shrunk("quenlar_demo_client", style, {natural * 0.7, 0});
    EXPECT_LT(shrunk.actualFontSize(), 20);
    // Seventy percent of the width calls for about 14 points. The lower bound of 13 leaves room
    // for rounding but catches text shrunk much further than needed.
    EXPECT_GE(shrunk.actualFontSize(), 13);
    EXPECT_FALSE(shrunk.isTruncated());
    EXPECT_LE(shrunk.size().width, natural * 0.7);

    // Half the width would call for about 10 points, below this minimum, so the size stops at 15
    // and the remainder is truncated.
    style.minimumFontSize = 15;
    TextLayout floor("quenlar_demo_client", style, {natural * 0.5, 0});
    EXPECT_EQ(floor.actualFontSize(), 15);
    EXPECT_TRUE(floor.isTruncated());

    // With room to spare the size stays at 20: text is neither shrunk nor enlarged to fill the
    // box.
    TextLayout roomy("quenlar_demo_client", style, {natural + 5, 0});
    EXPECT_EQ(roomy.actualFontSize(), 20);
}

TEST(TextLayoutTest, ChineseTextHasGlyphs) {
    PangoLayout* layout = pango_layout_new(threadPangoContext());
    PangoFontDescription* desc = Font::fontWithName("Helvetica", 16).newPangoDescription();
    pango_layout_set_font_description(layout, desc);
    pango_layout_set_text(layout, "客户 Customer 中文", -1);
    // Pango draws a box for a character it has no glyph for. That box leaves ink too, so the ink
    // check below could not detect a missing glyph by itself.
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    pango_font_description_free(desc);
    g_object_unref(layout);

    TextLayout drawn("中文", TextStyle{Font::systemFontOfSize(20)}, {});
    Rect ink = inkOfDrawnText(drawn);
    // Two characters of about 20 points each should cover close to 40, so more than 30 means both
    // were drawn.
    EXPECT_GT(ink.width(), 30);
}
