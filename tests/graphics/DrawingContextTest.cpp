/*
 * Draws into small images through the drawing context and reads single pixels back. Coordinates
 * given to a context are points, while pixelAt() takes pixels, so probes on an image of scale 2
 * are doubled. Probes sit just inside and just outside the expected edges, with a tolerance where
 * blending or smoothing makes values inexact. The last tests compare whole results: a reused box
 * shadow against a freshly blurred one, and drawings made on other threads against the main
 * thread's.
 */
#include "Platform/Graphics/DrawingContext.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace gfx;
using gfxtest::near;

namespace {

const Color kWhite = Color::whiteColor();
const Color kRed = Color::redColor();
const Color kBlue = Color::blueColor();

// Three columns of 10 points: red, green, blue.
Image threeColumns(double scale) {
    // The image starts out green, so the middle column needs no fill of its own.
    Image image = Image::blank({30, 12}, scale, Color::greenColor());
    DrawingContext c(image);
    c.setFillColor(kRed);
    c.fillRect({0, 0, 10, 12});
    c.setFillColor(kBlue);
    c.fillRect({20, 0, 10, 12});
    return image;
}

} // namespace

TEST(DrawingContextTest, UnitsArePointsAtTheImageScale) {
    Image image = Image::blank({50, 40}, 2, kWhite);
    {
        DrawingContext c(image);
        c.setFillColor(kRed);
        c.fillRect({10, 10, 5, 5});
    }
    // Points 10 to 15 at scale 2 are pixels 20 to 29; 19 and 30 are the first ones outside.
    EXPECT_EQ(image.pixelAt(20, 20), kRed);
    EXPECT_EQ(image.pixelAt(29, 29), kRed);
    EXPECT_EQ(image.pixelAt(30, 30), kWhite);
    EXPECT_EQ(image.pixelAt(19, 19), kWhite);
}

TEST(DrawingContextTest, SaveAndRestoreCoverColourTransformAndClip) {
    Image image = Image::blank({100, 100}, 1, kWhite);
    DrawingContext c(image);
    c.setFillColor(kRed);
    c.save();
    c.setFillColor(kBlue);
    c.translate(50, 0);
    // A point x now lands at 50 + 2 * x, so the clip of 10 by 10 covers 50 to 70 across and 0 to
    // 20 down on the image.
    c.scale(2, 2);
    c.clipToRect({0, 0, 10, 10});
    // The box is reported in the current, transformed units, not in pixels.
    EXPECT_EQ(c.clipBoundingBox(), Rect(0, 0, 10, 10));
    c.fillRect({0, 0, 100, 100}); // clipped to (50, 0, 20, 20) on the image
    c.restore();
    // This rect lies outside the inner clip and names no colour, so it comes out red at its own
    // place only if restore() brought back colour, transform and clip together.
    c.fillRect({0, 80, 10, 10});

    EXPECT_EQ(image.pixelAt(55, 5), kBlue);
    EXPECT_EQ(image.pixelAt(69, 19), kBlue);
    EXPECT_EQ(image.pixelAt(71, 5), kWhite);
    EXPECT_EQ(image.pixelAt(55, 21), kWhite);
    EXPECT_EQ(image.pixelAt(5, 85), kRed);
    EXPECT_TRUE(c.transform().isIdentity());
    EXPECT_EQ(c.clipBoundingBox(), Rect(0, 0, 100, 100));
}

TEST(DrawingContextTest, ConcatAppliesTheTransformBeforeTheCurrentOne) {
    Image image = Image::blank({100, 100}, 1, kWhite);
    DrawingContext c(image);
    c.translate(10, 0);
    c.concat(AffineTransform::scale(2, 2));
    Point p = c.transform().apply({5, 5});
    // Scaled first and moved second: 5 * 2 + 10 = 20. The other order would give (5 + 10) * 2 =
    // 30.
    EXPECT_EQ(p, (Point{20, 10}));
}

TEST(DrawingContextTest, ShapesFillAndStrokeWhereTheyShould) {
    Image image = Image::blank({200, 100}, 1, kWhite);
    {
        DrawingContext c(image);
        c.setFillColor(kRed);
        c.fillRoundedRect({0, 0, 60, 60}, 20);
        c.fillEllipse({70, 0, 60, 60});
        c.setStrokeColor(kBlue);
        c.setLineWidth(4);
        c.strokeLine({140, 30}, {200, 30});
        c.strokeRect({10, 70, 40, 20});
    }
    struct Probe {
        int x, y;
        Color expected;
    };
    // The corner's arc is centred on (20, 20) with radius 20, and (1, 1) is about 26 away, so it
    // stays white. The line of width 4 covers rows 28 to 31, and the rect's stroke reaches 2
    // points to either side of x = 10.
    const Probe probes[] = {
        {30, 30, kRed},   {1, 1, kWhite},   {30, 1, kRed},     // rounded corner cut, edge kept
        {100, 30, kRed},  {72, 2, kWhite},  {100, 1, kRed},    // ellipse
        {170, 28, kBlue}, {170, 31, kBlue}, {170, 25, kWhite}, // 4-point line around y = 30
        {10, 80, kBlue},  {30, 80, kWhite},                    // stroked, not filled
    };
    // The tolerance allows for smoothed edges.
    for (const Probe& p : probes) EXPECT_TRUE(near(image.pixelAt(p.x, p.y), p.expected, 0.05)) << p.x << "," << p.y;
}

TEST(DrawingContextTest, RoundCapsLeaveADotForAZeroLengthLine) {
    Image image = Image::blank({40, 40}, 1, Color::clearColor());
    {
        DrawingContext c(image);
        c.setLineCap(LineCap::Round);
        c.setLineWidth(10);
        // Both ends are the same point, so there is no line to paint, just the caps: two half
        // circles of radius 5 that form a dot 10 across.
        c.strokeLine({20, 20}, {20, 20});
    }
    // A tolerance of 0.5 leaves out the faint pixels on the dot's rim.
    Rect ink = gfxtest::inkBounds(image, Color::clearColor(), 0.5);
    EXPECT_NEAR(ink.width(), 10, 1);
    EXPECT_NEAR(ink.height(), 10, 1);
    // No stroke colour was set, so this also shows that black is the default.
    EXPECT_EQ(image.pixelAt(20, 20), Color::blackColor());
}

TEST(DrawingContextTest, GradientRunsFromStartToEnd) {
    Image image = Image::blank({10, 100}, 1, kWhite);
    {
        DrawingContext c(image);
        c.fillLinearGradient({0, 0, 10, 100}, {0, 0}, {0, 100},
                             {{0, Color::gray(0.5, 0.8)}, {1, Color::gray(0.3, 0.8)}});
    }
    // Over white at alpha 0.8: 0.2 + 0.8 * level.
    EXPECT_TRUE(near(image.pixelAt(5, 0), Color::gray(0.2 + 0.8 * 0.5), 0.02));
    EXPECT_TRUE(near(image.pixelAt(5, 99), Color::gray(0.2 + 0.8 * 0.3), 0.02));
    // Halfway the level is the mean of 0.5 and 0.3, so the pixel is 0.2 + 0.8 * 0.4 = 0.52.
    EXPECT_TRUE(near(image.pixelAt(5, 50), Color::gray(0.2 + 0.8 * 0.4), 0.02));
}

TEST(DrawingContextTest, ImagesStretchBlendAndKeepTheirCaps) {
    // The insets and target rects are in points, so a source with twice the pixels has to give the
    // same picture.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Image source = threeColumns(scale);
        Image plain = Image::blank({120, 12}, 1, kWhite);
        Image capped = Image::blank({120, 12}, 1, kWhite);
        Image faded = Image::blank({30, 12}, 1, kWhite);
        DrawingContext(plain).drawImage(source, {0, 0, 120, 12});
        // The insets of 10 at left and right keep the red and blue columns whole; the green one
        // stretches to 120 - 20 = 100, from 10 to 110.
        DrawingContext(capped).drawImage(source.resizableImageWithCapInsets({0, 10, 0, 10}), {0, 0, 120, 12});
        DrawingContext(faded).drawImage(source, {0, 0, 30, 12}, 0.5);

        // Stretched whole: each column is 40 wide.
        EXPECT_EQ(plain.pixelAt(35, 6), kRed);
        // The probes keep away from the seams at 40 and 80, where scaling may mix neighbouring
        // colours.
        EXPECT_EQ(plain.pixelAt(60, 6), Color::greenColor());
        EXPECT_EQ(plain.pixelAt(85, 6), kBlue);
        // With caps: the caps stay 10 wide, the middle takes the rest.
        EXPECT_EQ(capped.pixelAt(9, 6), kRed);
        EXPECT_EQ(capped.pixelAt(11, 6), Color::greenColor());
        EXPECT_EQ(capped.pixelAt(108, 6), Color::greenColor());
        EXPECT_EQ(capped.pixelAt(111, 6), kBlue);
        // Half red over white keeps red at 1 and brings green and blue down to 0.5.
        EXPECT_TRUE(near(faded.pixelAt(5, 6), Color::rgba(1, 0.5, 0.5), 0.02));
    }
}

TEST(DrawingContextTest, GlobalAlphaAppliesToShapesImagesAndText) {
    Image image = Image::blank({300, 40}, 1, kWhite);
    {
        DrawingContext c(image);
        c.setAlpha(0.5);
        c.setFillColor(kRed);
        c.fillRect({0, 0, 20, 20});
        c.drawImage(Image::blank({10, 10}, 1, kBlue), {30, 0, 20, 20});
        TextStyle style{Font::boldSystemFontOfSize(30)};
        c.drawText("I", {60, 0, 100, 40}, style);
    }
    EXPECT_TRUE(near(image.pixelAt(10, 10), Color::rgba(1, 0.5, 0.5)));
    EXPECT_TRUE(near(image.pixelAt(40, 10), Color::rgba(0.5, 0.5, 1)));
    // Where the letter's stem falls depends on the font, so the row is searched for its darkest
    // pixel; black at half alpha over white leaves 0.5.
    double darkest = 1;
    for (int x = 60; x < 80; ++x) darkest = std::min(darkest, image.pixelAt(x, 20).red);
    EXPECT_NEAR(darkest, 0.5, 0.03);
}

TEST(DrawingContextTest, ShadowsFallAtTheOffsetAndSoftenWithBlur) {
    Image hard = Image::blank({100, 100}, 2, kWhite);
    Image soft = Image::blank({100, 100}, 2, kWhite);
    for (Image* image : {&hard, &soft}) {
        DrawingContext c(*image);
        // Both images get the same square and offset and differ only in the blur, 0 or 8. The
        // square covers points 20 to 60 and its shadow 30 to 70.
        c.setShadow({10, 10}, image == &hard ? 0 : 8, Color::blackColor());
        c.setFillColor(kRed);
        c.fillRect({20, 20, 40, 40});
    }
    // The shape itself is unchanged and drawn over its shadow.
    EXPECT_EQ(hard.pixelAt(80, 80), kRed);
    EXPECT_EQ(soft.pixelAt(80, 80), kRed);
    // Hard: black exactly where the offset rect sticks out.
    EXPECT_EQ(hard.pixelAt(2 * 65, 2 * 65), Color::blackColor());
    // Point 71 is just past the shadow's edge at 70, and without blur nothing spills over.
    EXPECT_EQ(hard.pixelAt(2 * 71, 2 * 65), kWhite);
    // Soft: grey at the shadow's edge, fading out beyond it, still dark inside.
    EXPECT_GT(soft.pixelAt(2 * 70, 2 * 50).red, 0.2);
    // On the edge itself the blur leaves a middle grey; five points further in it is darker, and
    // fifteen points out the white is untouched.
    EXPECT_LT(soft.pixelAt(2 * 70, 2 * 50).red, 0.8);
    EXPECT_LT(soft.pixelAt(2 * 65, 2 * 50).red, 0.25);
    EXPECT_EQ(soft.pixelAt(2 * 85, 2 * 50), kWhite);
    // Turning it off draws without.
    DrawingContext c(hard);
    c.clearShadow();
    c.fillRect({0, 0, 5, 5});
    EXPECT_EQ(hard.pixelAt(2 * 7, 2 * 7), kWhite);
}

TEST(DrawingContextTest, ClearRectMakesPixelsTransparent) {
    Image image = Image::blank({20, 20}, 1, kRed);
    // Clearing replaces the pixels: drawing a transparent colour over the red would have left it
    // as it was.
    DrawingContext(image).clearRect({0, 0, 10, 20});
    EXPECT_EQ(image.pixelAt(5, 5), Color::clearColor());
    EXPECT_EQ(image.pixelAt(15, 5), kRed);
}

TEST(DrawingContextTest, DrawingIntoAnEmptyImageDoesNothing) {
    // An image without pixels. There is nothing to compare, so the test passes if no call crashes
    // or throws; the second fill repeats the first with a shadow set.
    DrawingContext c{Image()};
    c.fillRect({0, 0, 10, 10});
    c.drawText("text", {0, 0, 100, 20}, TextStyle{});
    c.setShadow({1, 1}, 3);
    c.fillRect({0, 0, 10, 10});
}

// A box's shadow is blurred once for its size and corners and drawn again
// from that wherever the box stands; every pixel comes out as when the shadow
// is blurred anew (a path's shadow, never kept, is the yardstick).
TEST(DrawingContextTest, ABoxShadowIsBlurredOnceAndLooksAsBlurredAnew) {
    // corners is the radius, with 0 for a plain rect; clip limits what is redrawn, as when only
    // part of a view is refreshed.
    struct Case {
        Rect box;
        double corners, scale, blur;
        Size offset;
        Rect clip;
    };
    const std::vector<Case> cases = {
        {{20, 20, 60, 40}, 0, 1, 4, {0, 0}, {0, 0, 200, 150}},       // a reader page's shadow
        {{20.5, 33.25, 61, 40}, 0, 1, 4, {0, 0}, {0, 0, 200, 150}}, // between pixels
        {{30, 25, 50, 70}, 8, 2, 10, {0, 4}, {0, 0, 200, 150}},     // a popover's box at twice the scale
        {{10, 10, 120, 90}, 0, 1, 6, {3, 2}, {100, 0, 60, 150}},    // only the edge redrawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box at " << c.box.x() << "," << c.box.y() << " corners " << c.corners);
        // Each call starts with a new image and context, so a shadow that is reused has to come
        // from something kept outside both.
        auto draw = [&c](bool asPath, Point at) {
            Image image = Image::blank({200, 150}, c.scale, kWhite);
            DrawingContext context(image);
            context.clipToRect(c.clip);
            context.setShadow(c.offset, c.blur, Color::blackColor().withAlpha(0.8));
            context.setFillColor(kBlue);
            // The size comes from the case and the place from the argument, so one box can be
            // drawn at two positions.
            Rect box{at.x, at.y, c.box.width(), c.box.height()};
            if (asPath) context.fillPath(Path().addRoundedRect(box, c.corners));
            else if (c.corners > 0) context.fillRoundedRect(box, c.corners);
            else context.fillRect(box);
            return image;
        };
        // Returns how many pixels differ. The comparison is exact, as a reused shadow may not be
        // even slightly off.
        auto samePixels = [](const Image& a, const Image& b) {
            int unlike = 0;
            for (int y = 0; y < a.pixelHeight(); ++y)
                for (int x = 0; x < a.pixelWidth(); ++x) unlike += a.pixelAt(x, y) == b.pixelAt(x, y) ? 0 : 1;
            return unlike;
        };
        // The move is by whole points, so a box between pixels keeps its fraction: 20.5 becomes
        // 37.5.
        const Point first = c.box.origin, moved{c.box.x() + 17, c.box.y() + 9};
        EXPECT_EQ(samePixels(draw(false, first), draw(true, first)), 0);
        // Read after the first round, which has blurred this box's shadow, and compared before the
        // path is drawn at the new place, since that drawing blurs again and would raise the
        // count.
        const std::uint64_t before = DrawingContext::shadowsBlurred();
        const Image again = draw(false, moved);
        EXPECT_EQ(DrawingContext::shadowsBlurred(), before) << "the same box's shadow was blurred again";
        EXPECT_EQ(samePixels(again, draw(true, moved)), 0);
    }
}

// Thumbnails and PDF tiles are made on other threads: each thread's drawing
// must come out the same as the main thread's.
TEST(DrawingContextTest, OtherThreadsDrawTheSame) {
    // One card takes in a rounded shape, Latin and Chinese text with truncation, scaling, and PNG
    // encoding and decoding, so any of them that differed between threads would change the bytes.
    auto drawCard = [] {
        Image image = Image::blank({160, 110}, 2, kWhite);
        DrawingContext c(image);
        c.setFillColor(kRed);
        c.fillRoundedRect({10, 10, 60, 40}, 6);
        TextStyle style{Font::fontWithName("Helvetica-Bold", 14)};
        style.lineBreakMode = LineBreakMode::TruncatingTail;
        c.drawText("Sales library 客户 document", {10, 60, 140, 40}, style);
        return Image::imageWithData(image.scaledToSize({80, 55}).pngData()).pngData();
    };
    const std::string expected = drawCard();
    // Sized in advance: each thread writes to its own element through a reference, which needs no
    // lock but would dangle if the vector grew.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (std::string& result : results) threads.emplace_back([&result, &drawCard] { result = drawCard(); });
    for (std::thread& t : threads) t.join();
    // Compared inside EXPECT_TRUE so that a failure doesn't print whole PNG files.
    for (const std::string& result : results) EXPECT_TRUE(result == expected);
}
