#include "Platform/Graphics/Image.h"

#include "Platform/Foundation/FileManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using namespace gfx;
using fnd::FileManager::readFile;
using fnd::FileManager::writeFileAtomically;

namespace {

class ImageTest : public testsupport::TestHome {
protected:
    std::string path(const std::string& name) { return home + "/" + name; }
};

// Left half red, right half blue: enough to see orientation and edges survive.
Image twoColourImage(Size size, double scale = 1) {
    Image image = Image::blank(size, scale, Color::blueColor());
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth() / 2; ++x) gfxtest::setPixel(image, x, y, Color::redColor());
    return image;
}

} // namespace

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndReadsScaleFromTheName) {
    Image source = twoColourImage({30, 20}, 2);
    ASSERT_EQ(source.pixelWidth(), 60);
    ASSERT_TRUE(source.writePNG(path("logo@2x.png")));
    ASSERT_TRUE(source.writePNG(path("logo.png")));

    Image hi = Image::imageWithContentsOfFile(path("logo@2x.png"));
    ASSERT_FALSE(hi.isEmpty());
    EXPECT_EQ(hi.scale(), 2);
    EXPECT_EQ(hi.pixelWidth(), 60);
    EXPECT_EQ(hi.pixelHeight(), 40);
    EXPECT_EQ(hi.size(), (Size{30, 20}));
    EXPECT_EQ(hi.pixelAt(0, 0), Color::redColor());
    EXPECT_EQ(hi.pixelAt(59, 39), Color::blueColor());

    Image plain = Image::imageWithContentsOfFile(path("logo.png"));
    EXPECT_EQ(plain.scale(), 1);
    EXPECT_EQ(plain.size(), (Size{60, 40}));

    EXPECT_EQ(imageSizeFromFile(path("logo@2x.png")), (Size{30, 20}));
    EXPECT_EQ(imageSizeFromFile(path("logo.png")), (Size{60, 40}));
}

TEST_F(ImageTest, TransparencySurvivesPng) {
    Image source = Image::blank({4, 4}, 1, Color::rgba(1, 0, 0, 0.5));
    Image back = Image::imageWithData(source.pngData());
    Color c = back.pixelAt(1, 1);
    EXPECT_NEAR(c.alpha, 0.5, 0.01);
    EXPECT_NEAR(c.red, 1, 0.01);
    EXPECT_EQ(Image::imageWithData(Image::blank({4, 4}).pngData()).pixelAt(0, 0).alpha, 0);
}

TEST_F(ImageTest, JpegDecodesAndItsSizeComesFromTheFrameHeader) {
    struct Case {
        const char* name;
        bool progressive;
    };
    for (Case c : {Case{"photo.jpg", false}, Case{"photo-progressive.jpg", true}, Case{"photo@2x.jpg", false}}) {
        SCOPED_TRACE(c.name);
        std::string jpeg = gfxtest::encodeJpeg(twoColourImage({64, 48}), c.progressive);
        ASSERT_TRUE(writeFileAtomically(path(c.name), jpeg));
        double scale = std::string(c.name).find("@2x") != std::string::npos ? 2 : 1;

        EXPECT_EQ(imageSizeFromFile(path(c.name)), (Size{64 / scale, 48 / scale}));
        Image image = Image::imageWithContentsOfFile(path(c.name));
        ASSERT_FALSE(image.isEmpty());
        EXPECT_EQ(image.pixelWidth(), 64);
        EXPECT_EQ(image.pixelHeight(), 48);
        EXPECT_EQ(image.scale(), scale);
        EXPECT_TRUE(gfxtest::near(image.pixelAt(5, 24), Color::redColor(), 0.1));
        EXPECT_TRUE(gfxtest::near(image.pixelAt(58, 24), Color::blueColor(), 0.1));
    }
}

TEST_F(ImageTest, BrokenFilesGiveAnEmptyImage) {
    std::string png = twoColourImage({200, 200}).pngData();
    std::string jpeg = gfxtest::encodeJpeg(twoColourImage({200, 200}), false);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"half.png", png.substr(0, png.size() / 2)},
        {"header-only.png", png.substr(0, 40)},
        {"half.jpg", jpeg.substr(0, jpeg.size() / 2)},
        {"header-only.jpg", jpeg.substr(0, 200)},
        {"text.png", "not a picture at all"},
        {"empty.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileAtomically(path(c.name), c.bytes));
        EXPECT_TRUE(Image::imageWithContentsOfFile(path(c.name)).isEmpty());
        EXPECT_TRUE(Image::imageWithData(c.bytes).isEmpty());
    }
    EXPECT_TRUE(Image::imageWithContentsOfFile(path("missing.png")).isEmpty());
    EXPECT_EQ(imageSizeFromFile(path("missing.png")), (Size{}));
    EXPECT_EQ(imageSizeFromFile(path("text.png")), (Size{}));
    EXPECT_EQ(imageSizeFromFile(path("empty.png")), (Size{}));
    // The header alone is enough for the size: nothing is decoded.
    EXPECT_EQ(imageSizeFromFile(path("half.png")), (Size{200, 200}));
    EXPECT_EQ(imageSizeFromFile(path("half.jpg")), (Size{200, 200}));
}

TEST_F(ImageTest, ScalingResamplesTheWholePicture) {
    Image source = twoColourImage({320, 220});
    Image thumb = source.scaledToSize({160, 110});
    ASSERT_EQ(thumb.size(), (Size{160, 110}));
    // Edges stay opaque and each half keeps its colour.
    EXPECT_EQ(thumb.pixelAt(0, 0), Color::redColor());
    EXPECT_EQ(thumb.pixelAt(159, 109), Color::blueColor());
    EXPECT_EQ(thumb.pixelAt(78, 50), Color::redColor());
    EXPECT_EQ(thumb.pixelAt(81, 50), Color::blueColor());

    Image hi = twoColourImage({10, 10}, 2).scaledToSize({55, 110});
    EXPECT_EQ(hi.scale(), 2);
    EXPECT_EQ(hi.pixelWidth(), 110);
    EXPECT_EQ(hi.pixelHeight(), 220);
    EXPECT_TRUE(Image().scaledToSize({10, 10}).isEmpty());
    EXPECT_TRUE(source.scaledToSize({0, 10}).isEmpty());
}

TEST_F(ImageTest, StretchableCapsFollowTheLeftAndTopCaps) {
    Image image = Image::blank({21, 11});
    EXPECT_FALSE(image.isStretchable());
    struct Case {
        int left, top;
        EdgeInsets caps;
    };
    const Case cases[] = {
        {10, 5, {5, 10, 5, 10}},
        {12, 0, {0, 12, 0, 8}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Image s = image.stretchableImageWithLeftCapWidth(c.left, c.top);
        EXPECT_TRUE(s.isStretchable());
        EXPECT_EQ(s.capInsets(), c.caps) << c.left << "," << c.top;
    }
    EXPECT_EQ(image.resizableImageWithCapInsets({1, 2, 3, 4}).capInsets(), (EdgeInsets{1, 2, 3, 4}));
}

TEST_F(ImageTest, WritingReplacesTheFileWhole) {
    ASSERT_TRUE(writeFileAtomically(path("thumb.png"), "old contents"));
    ASSERT_TRUE(twoColourImage({8, 8}).writePNG(path("thumb.png")));
    EXPECT_EQ(Image::imageWithContentsOfFile(path("thumb.png")).size(), (Size{8, 8}));
    for (const std::string& name : fnd::FileManager::contentsOfDirectory(home))
        EXPECT_TRUE(name == "thumb.png" || name.find("thumb") == std::string::npos) << name;
    EXPECT_FALSE(Image().writePNG(path("nothing.png")));
    EXPECT_FALSE(fnd::FileManager::fileExists(path("nothing.png")));
}
