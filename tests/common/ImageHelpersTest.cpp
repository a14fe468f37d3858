/*
 * Checks the image helpers of PublicFunction and SkinManager on real image files. The fixture
 * picks a client and creates its product image folder; the tests write sources there, call a
 * helper by file name and type code, and judge the result by its size, read back from disk or from
 * the returned image. The screen scale comes from a replaceable function in SkinManager. That
 * function and the resource folder are shared by the whole process, so whatever changes them has
 * to put them back.
 */
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/TestHome.h"

#include <string>

namespace fm = fnd::FileManager;

namespace {

class ImageHelpers : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // The ID is in upper case while the folder below is in lower case, so the tests also
        // depend on local paths folding the case of the client.
        LoginMode::sharedInstance()->clientID = "ACME_01";
        images = fnd::AppPaths::documents() + "/acme_01/ProductImages";
        fm::createDirectory(images, true);
    }
    void TearDown() override {
        // The scale source outlives the fixture, so a scale of 2 left here would reach later
        // tests.
        SkinManager::setScreenScaleSource([] { return std::optional<double>(1.0); });
        TestHome::TearDown();
    }
    void useScale(double scale) {
        SkinManager::setScreenScaleSource([scale] { return std::optional<double>(scale); });
    }
    void writeImage(const std::string& path, gfx::Size size) {
        // A failed ASSERT leaves only this helper; the calling test carries on without the file.
        ASSERT_TRUE(gfx::Image::blank(size, 1, gfx::Color::redColor()).writePNG(path));
    }
    std::string images;
};

// The box is 160 by 110 and the smaller ratio decides. For 100 by 200 that is 110 / 200 = 0.55,
// giving 55 by 110; for 1600 by 100 it is 0.1, giving 160 by 10. The 150 by 100 source already
// fits and is not enlarged.
TEST_F(ImageHelpers, ThumbnailsFitIntoTheBox) {
    const struct {
        gfx::Size source;
        gfx::Size thumb;
    } cases[] = {
        {{320, 220}, {160, 110}}, {{100, 200}, {55, 110}},  {{150, 100}, {150, 100}},
        {{160, 110}, {160, 110}}, {{1600, 100}, {160, 10}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.width);
        // The first name is built before n goes up in the second, so both carry the same number.
        // Each case gets its own names, since an existing readable thumbnail would be kept.
        std::string src = "p" + std::to_string(n) + ".jpg", thumb = "p" + std::to_string(n++) + "_thumb.png";
        // The source gets PNG data under a .jpg name, so reading it must go by content and not by
        // extension.
        writeImage(images + "/" + src, c.source);
        PublicFunction::createImgThumbWithImgName(src, thumb, 1);
        gfx::Image made = gfx::Image::imageWithContentsOfFile(images + "/" + thumb);
        ASSERT_FALSE(made.isEmpty());
        EXPECT_EQ(made.size(), c.thumb);
        gfx::Size fitted = PublicFunction::thumbnailSizeForImageSize(c.source);
        EXPECT_NEAR(fitted.width, c.thumb.width, 1e-9);
        EXPECT_NEAR(fitted.height, c.thumb.height, 1e-9);
        std::string bytes;
        fm::readFile(images + "/" + thumb, bytes);
        // A PNG starts with a byte that is not text, so the letters are found from position 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG");
    }
}

TEST_F(ImageHelpers, ThumbnailIsKeptWhenReadableAndRemadeWhenNot) {
    writeImage(images + "/a.png", {320, 220});
    // A 320 by 220 source can never give 10 by 10, so this size afterwards proves that the
    // existing thumbnail was left alone.
    writeImage(images + "/a_thumb.png", {10, 10});
    PublicFunction::createImgThumbWithImgName("a.png", "a_thumb.png", 1);
    EXPECT_EQ(gfx::Image::imageWithContentsOfFile(images + "/a_thumb.png").size(), (gfx::Size{10, 10}));

    fm::writeFileAtomically(images + "/a_thumb.png", "half a file");
    PublicFunction::createImgThumbWithImgName("a.png", "a_thumb.png", 1);
    EXPECT_EQ(gfx::Image::imageWithContentsOfFile(images + "/a_thumb.png").size(), (gfx::Size{160, 110}));
}

TEST_F(ImageHelpers, ThumbnailNeedsAReadableSourceAndPlainNames) {
    PublicFunction::createImgThumbWithImgName("missing.png", "t.png", 1);
    fm::writeFileAtomically(images + "/broken.png", "not an image");
    PublicFunction::createImgThumbWithImgName("broken.png", "t.png", 1);
    PublicFunction::createImgThumbWithImgName(std::nullopt, "t.png", 1);
    EXPECT_FALSE(fm::fileExists(images + "/t.png"));

    writeImage(images + "/a.png", {320, 220});
    PublicFunction::createImgThumbWithImgName("a.png", "../escaped.png", 1);
    // This name leads back to the readable a.png, so only the check of the name itself can stop
    // the copy.
    PublicFunction::createImgThumbWithImgName("../ProductImages/a.png", "b.png", 1);
    EXPECT_FALSE(fm::fileExists(fm::deletingLastPathComponent(images) + "/escaped.png"));
    EXPECT_FALSE(fm::fileExists(images + "/b.png"));
}

// At scale 2 the 80 by 80 target counts as 160 by 160, so the 100 by 100 image needs no scaling
// and comes back with the same surface. At scale 1 it is larger than the target and is scaled.
TEST_F(ImageHelpers, ScalingToFitDoublesTheTargetOnRetina) {
    gfx::Image square = gfx::Image::blank({100, 100});
    useScale(2.0);
    EXPECT_TRUE(PublicFunction::isRetinaDisplay());
    EXPECT_FALSE(PublicFunction::image(square, {80, 80}));
    EXPECT_EQ(PublicFunction::scaleImage(square, {80, 80}).cairoSurface(), square.cairoSurface());

    useScale(1.0);
    EXPECT_FALSE(PublicFunction::isRetinaDisplay());
    EXPECT_TRUE(PublicFunction::image(square, {80, 80}));
    EXPECT_EQ(PublicFunction::scaleImage(square, {80, 80}).size(), (gfx::Size{80, 80}));
    // One factor serves both sides: 80 / 200 = 0.4 turns 200 by 100 into 80 by 40.
    EXPECT_EQ(PublicFunction::scaleImage(gfx::Image::blank({200, 100}), {80, 80}).size(), (gfx::Size{80, 40}));
    EXPECT_FALSE(PublicFunction::image(square, {100, 100}));
}

TEST_F(ImageHelpers, StretchableImageKeepsItsCaps) {
    gfx::Image button = PublicFunction::resizeImage(gfx::Image::blank({40, 30}), {0, 5, 0, 5});
    EXPECT_TRUE(button.isStretchable());
    EXPECT_EQ(button.capInsets().left, 5);
}

// The placeholder is 8 by 8 and the real image 30 by 20, so the size alone tells which one was
// returned. Keep to EXPECT in this body, because an ASSERT that fails would skip the lines that
// restore the resource folder.
TEST_F(ImageHelpers, LocalImageDecodesOrFallsBack) {
    const std::string resources = testsupport::makeScratchFolder("image-resources");
    const std::string saved = fnd::AppPaths::resources();
    fnd::AppPaths::setResources(resources);
    writeImage(resources + "/fileDefault.png", {8, 8});
    writeImage(images + "/shown.png", {30, 20});
    EXPECT_EQ(PublicFunction::getLocalImage("shown.png", 1).size(), (gfx::Size{30, 20}));
    // A file that starts like a PNG but does not decode is no image either.
    fm::writeFileAtomically(images + "/fake.png", "\x89PNG\r\n\x1a\nnothing");
    EXPECT_EQ(PublicFunction::getLocalImage("fake.png", 1).size(), (gfx::Size{8, 8}));
    EXPECT_EQ(PublicFunction::getLocalImage("missing.png", 2).size(), (gfx::Size{8, 8}));
    fnd::AppPaths::setResources(saved);
    fm::removeItem(resources);
}

TEST_F(ImageHelpers, SkinImagesAndLogosDecode) {
    useScale(2.0);
    const std::string skin = fnd::AppPaths::documents() + "/acme_01/SkinImages";
    fm::createDirectory(skin, true);
    // The file holds 200 by 100 pixels; at scale 2 that is a logo of 100 by 50 points. It is asked
    // for below without the "@2x" part.
    writeImage(skin + "/homelogo@2x.png", {200, 100});
    gfx::Image logo = SkinManager::getLogoWithClientId("ACME_01");
    EXPECT_EQ(logo.scale(), 2);
    EXPECT_EQ(logo.size(), (gfx::Size{100, 50}));
    EXPECT_EQ(SkinManager::skinFromImageName("homelogo.png").size(), (gfx::Size{100, 50}));
    EXPECT_TRUE(SkinManager::skinFromImageName("nothing.png").isEmpty());
}

} // namespace
