/*
 * Pushes pictures through encoding, decoding, scaling and cropping and compares single pixels and
 * sizes with values known in advance. The usual path paints a two-colour or plain image in memory,
 * turns it into PNG or JPEG bytes, sometimes damages or rewrites those bytes, and loads them again
 * from memory or from a file under the fixture's home directory. Sizes are in points and pixel
 * counts are points times scale, so many checks look at both. The size-limit test builds its
 * headers by hand and measures allocations through two global atomics. The preload test depends on
 * its exact order of saves and loads, since a load can use up a preloaded picture.
 */
#include "Platform/Graphics/Image.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/ImagePreload.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// Some compilers announce AddressSanitizer with a macro and others through __has_feature. The
// second test is nested because a preprocessor without __has_feature could not parse it inside a
// combined condition.
#define VANTOREL_ASAN_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOREL_ASAN_HOOKS 1
#endif
#endif
#ifndef VANTOREL_ASAN_HOOKS
// Gives the macro a value in each build, so the code below can use a plain #if.
#define VANTOREL_ASAN_HOOKS 0
#endif
#if VANTOREL_ASAN_HOOKS
// The sanitizer runtime supplies this function, so both the declaration and the call are guarded;
// an ordinary build would fail to link with the call in it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#endif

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
    // A size of {30, 20} at scale 2 gives 60 x 40 pixels, with columns 0 to 29 red and 30 to 59
    // blue. With an odd pixel width the middle column stays blue, because the division rounds
    // down.
    Image image = Image::blank(size, scale, Color::blueColor());
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth() / 2; ++x) gfxtest::setPixel(image, x, y, Color::redColor());
    return image;
}

} // namespace

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndReadsScaleFromTheName) {
    Image source = twoColourImage({30, 20}, 2);
    ASSERT_EQ(source.pixelWidth(), 60);
    // Both files hold the same 60 x 40 pixels, so a difference in scale after loading can come
    // from the name alone.
    ASSERT_TRUE(source.writePNG(path("logo@2x.png")));
    ASSERT_TRUE(source.writePNG(path("logo.png")));

    Image hi = Image::imageWithContentsOfFile(path("logo@2x.png"));
    ASSERT_FALSE(hi.isEmpty());
    EXPECT_EQ(hi.scale(), 2);
    EXPECT_EQ(hi.pixelWidth(), 60);
    EXPECT_EQ(hi.pixelHeight(), 40);
    EXPECT_EQ(hi.size(), (Size{30, 20}));
    EXPECT_EQ(hi.pixelAt(0, 0), Color::redColor());
    // This is the very last pixel; a picture cut short or shifted on the way through the file
    // would show here.
    EXPECT_EQ(hi.pixelAt(59, 39), Color::blueColor());

    Image plain = Image::imageWithContentsOfFile(path("logo.png"));
    EXPECT_EQ(plain.scale(), 1);
    EXPECT_EQ(plain.size(), (Size{60, 40}));

    // The size read without loading the image must agree with the loaded one, in points: 60 x 40
    // pixels named @2x give 30 x 20.
    EXPECT_EQ(imageSizeFromFile(path("logo@2x.png")), (Size{30, 20}));
    EXPECT_EQ(imageSizeFromFile(path("logo.png")), (Size{60, 40}));
}

TEST_F(ImageTest, TransparencySurvivesPng) {
    Image source = Image::blank({4, 4}, 1, Color::rgba(1, 0, 0, 0.5));
    Image back = Image::imageWithData(source.pngData());
    Color c = back.pixelAt(1, 1);
    // Half alpha has no exact value in eight bits: 127 or 128 out of 255 is off by about 0.002,
    // which the tolerance covers. Red is checked too, because a colour multiplied by its alpha and
    // not divided back would read about 0.5.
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
        // All three pictures have 64 x 48 pixels, but the one named @2x must report 32 x 24
        // points.
        double scale = std::string(c.name).find("@2x") != std::string::npos ? 2 : 1;

        EXPECT_EQ(imageSizeFromFile(path(c.name)), (Size{64 / scale, 48 / scale}));
        Image image = Image::imageWithContentsOfFile(path(c.name));
        ASSERT_FALSE(image.isEmpty());
        EXPECT_EQ(image.pixelWidth(), 64);
        EXPECT_EQ(image.pixelHeight(), 48);
        EXPECT_EQ(image.scale(), scale);
        // JPEG is lossy and smears colour near edges, so the samples sit far from the seam at
        // column 32 and allow some drift.
        EXPECT_TRUE(gfxtest::near(image.pixelAt(5, 24), Color::redColor(), 0.1));
        EXPECT_TRUE(gfxtest::near(image.pixelAt(58, 24), Color::blueColor(), 0.1));
    }
}

// Each scan of a progressive JPEG is a pass over the whole picture, and a file
// may repeat scans without end: a few bytes a scan cost a full pass each.
TEST_F(ImageTest, ProgressiveJpegsWithEndlessScansAreRefused) {
    const std::string progressive = gfxtest::encodeJpeg(twoColourImage({64, 48}), true);
    // The accepted and refused counts bracket the limit, between 80 and 200, without tying the
    // test to its exact value.
    const struct {
        int copies;
        bool decodes;
    } cases[] = {{0, true}, {80, true}, {200, false}, {2000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copies);
        const std::string jpeg = gfxtest::withRepeatedLastScan(progressive, c.copies);
        Image image = Image::imageWithData(jpeg);
        // Refusal means an empty image, not a picture made from the scans read so far.
        EXPECT_EQ(!image.isEmpty(), c.decodes);
        if (c.decodes) {
            EXPECT_TRUE(gfxtest::near(image.pixelAt(5, 24), Color::redColor(), 0.1));
        }
    }
}

TEST_F(ImageTest, BrokenFilesGiveAnEmptyImage) {
    // The pictures are large enough that a cut at half the bytes falls behind the header; the size
    // checks at the end rely on that.
    std::string png = twoColourImage({200, 200}).pngData();
    std::string jpeg = gfxtest::encodeJpeg(twoColourImage({200, 200}), false);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A PNG signature takes 8 bytes and the IHDR chunk 25, so the first 40 bytes keep the complete
    // header and break off inside the next chunk.
    const Case cases[] = {
        {"half.png", png.substr(0, png.size() / 2)},   {"header-only.png", png.substr(0, 40)},
        {"half.jpg", jpeg.substr(0, jpeg.size() / 2)}, {"header-only.jpg", jpeg.substr(0, 200)},
        {"text.png", "not a picture at all"},          {"empty.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileAtomically(path(c.name), c.bytes));
        // A half file is refused as a whole rather than returned with its upper rows filled in.
        // The file and memory routes must agree on this.
        EXPECT_TRUE(Image::imageWithContentsOfFile(path(c.name)).isEmpty());
        EXPECT_TRUE(Image::imageWithData(c.bytes).isEmpty());
    }
    EXPECT_TRUE(Image::imageWithContentsOfFile(path("missing.png")).isEmpty());
    // Failure to find a size is reported as a zero size, for a missing file as well as for
    // unreadable contents.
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
    // After halving, the seam lies between columns 79 and 80. Columns 78 and 81 stand one pixel
    // clear of it, where resampling has not mixed the two colours.
    EXPECT_EQ(thumb.pixelAt(78, 50), Color::redColor());
    EXPECT_EQ(thumb.pixelAt(81, 50), Color::blueColor());

    // The target is in points and the scale is kept, so 55 x 110 at scale 2 becomes 110 x 220
    // pixels. Proportions are not preserved: a square source fills a tall target.
    Image hi = twoColourImage({10, 10}, 2).scaledToSize({55, 110});
    EXPECT_EQ(hi.scale(), 2);
    EXPECT_EQ(hi.pixelWidth(), 110);
    EXPECT_EQ(hi.pixelHeight(), 220);
    EXPECT_TRUE(Image().scaledToSize({10, 10}).isEmpty());
    EXPECT_TRUE(source.scaledToSize({0, 10}).isEmpty());
}

TEST_F(ImageTest, StretchableCapsFollowTheLeftAndTopCaps) {
    // With odd sides, caps of 10 and 5 leave exactly one column and one row to stretch: 21 - 10 -
    // 1 = 10 on the right and 11 - 5 - 1 = 5 at the bottom.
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
        // The far cap is what remains after the near cap and one stretching pixel, so a left cap
        // of 12 gives a right cap of 8. A near cap of 0 gives a far cap of 0, not 10, so that axis
        // stretches over its full length.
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
    // A temporary file named after its target would be caught here if the write left it behind.
    for (const std::string& name : fnd::FileManager::contentsOfDirectory(home))
        EXPECT_TRUE(name == "thumb.png" || name.find("thumb") == std::string::npos) << name;
    // An empty image has nothing to encode, so the write must report failure and leave no file at
    // the path.
    EXPECT_FALSE(Image().writePNG(path("nothing.png")));
    EXPECT_FALSE(fnd::FileManager::fileExists(path("nothing.png")));
}

// A picture decoded ahead is the one the next load of its path takes; every
// other load reads its file as it is then.
TEST_F(ImageTest, APreloadedPictureGoesToTheNextLoadOfItsPathOnly) {
    // Each file is one flat colour, so a single pixel tells which version of the file a load
    // returned.
    auto saveFilled = [this](const std::string& name, Color colour) {
        return Image::blank({16, 8}, 1, colour).writePNG(path(name));
    };
    // Each call is a real load and uses up a preload waiting for that path, so adding or moving a
    // call changes what the later ones test.
    auto colourOf = [this](const std::string& name) {
        Image image = Image::imageWithContentsOfFile(path(name));
        return image ? std::optional<Color>(image.pixelAt(3, 3)) : std::nullopt;
    };
    ASSERT_TRUE(saveFilled("background.png", Color::redColor()));
    ASSERT_TRUE(saveFilled("other.png", Color::greenColor()));

    preloadImageFile(path("background.png"));
    EXPECT_EQ(colourOf("other.png"), Color::greenColor()); // another path decodes its own file
    // Rewriting and reloading the other file shows that ordinary loads keep no old picture, and
    // that they leave the waiting preload alone.
    ASSERT_TRUE(saveFilled("other.png", Color::blueColor()));
    EXPECT_EQ(colourOf("other.png"), Color::blueColor());
    EXPECT_EQ(colourOf("background.png"), Color::redColor());
    // The preload is already spent, so this load has to come from the file.
    EXPECT_EQ(Image::imageWithContentsOfFile(path("background.png")).size(), (Size{16, 8}));

    // Taken once: a later load sees the file's new picture.
    ASSERT_TRUE(saveFilled("background.png", Color::blueColor()));
    EXPECT_EQ(colourOf("background.png"), Color::blueColor());

    // A second preload replaces the first; a file that is not there preloads nothing.
    preloadImageFile(path("other.png"));
    preloadImageFile(path("background.png"));
    // The file changes after its picture was preloaded in blue. Reading blue below would mean the
    // first preload was still held beside the second.
    ASSERT_TRUE(saveFilled("other.png", Color::greenColor()));
    EXPECT_EQ(colourOf("other.png"), Color::greenColor());
    EXPECT_EQ(colourOf("background.png"), Color::blueColor());
    preloadImageFile(path("missing.png"));
    EXPECT_EQ(colourOf("missing.png"), std::nullopt);
    // The failed preload must not be remembered: once the file exists, its picture loads normally.
    ASSERT_TRUE(saveFilled("missing.png", Color::redColor()));
    EXPECT_EQ(colourOf("missing.png"), Color::redColor());
}

TEST_F(ImageTest, CroppingTakesThePixelsInsideTheRect) {
    Image drawing = Image::blank({1024, 704}, 1, Color::whiteColor());
    // Row 150 is red from column 100 to 699, exactly the top row of the crop taken at the end.
    for (int x = 100; x < 700; ++x) gfxtest::setPixel(drawing, x, 150, Color::redColor());
    struct Case {
        Rect rect;
        Size size;
    };
    // The second rect starts at (900, 600), which leaves 1024 - 900 = 124 columns and 704 - 600 =
    // 104 rows.
    const Case cases[] = {
        {{100, 150, 600, 300}, {600, 300}},
        {{900, 600, 300, 300}, {124, 104}}, // clipped to the drawing
        {{2000, 0, 10, 10}, {0, 0}},        // wholly outside
    };
    for (const Case& c : cases) EXPECT_EQ(drawing.croppedToPixels(c.rect).size(), c.size);
    // Pixel (0, 0) comes from (100, 150) and (599, 0) from (699, 150). A crop shifted by one pixel
    // in either direction would bring white into one of the two red samples.
    Image signature = drawing.croppedToPixels({100, 150, 600, 300});
    EXPECT_EQ(signature.pixelAt(0, 0), Color::redColor());
    EXPECT_EQ(signature.pixelAt(599, 0), Color::redColor());
    EXPECT_EQ(signature.pixelAt(0, 1), Color::whiteColor());
}

namespace {

// A PNG chunk: length, type, data and the CRC over type and data.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    // PNG integers are big-endian: a length of 13 is written as 00 00 00 0D.
    auto be32 = [&png](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char((v >> shift) & 0xFF));
    };
    // The length counts the data alone, without the type or the CRC, so an IEND chunk has length
    // 0.
    be32(std::uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A whole, valid black-and-white PNG: a huge picture in a small file.
std::string onebitPng(std::uint32_t width, std::uint32_t height) {
    std::string ihdr;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(char((v >> shift) & 0xFF));
    // The explicit length is needed because the bytes contain zeros; a plain C string would end
    // after the first one.
    ihdr += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit grey, no interlace
    // Each row is one filter byte plus the width in bits rounded up to bytes: 1 + 2000 for a width
    // of 16000, about 32 million bytes for 16000 rows. Being all zeros, they compress to very
    // little.
    const std::string raw(size_t(height) * (1 + (width + 7) / 8), '\0');
    // The buffer starts at zlib's worst case; compress2 then lowers packedSize to the bytes
    // written, and the resize drops the unused tail.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// A small progressive JPEG whose frame header claims another size.
std::string jpegClaiming(unsigned width, unsigned height) {
    std::string jpeg = gfxtest::encodeJpeg(twoColourImage({16, 16}), true);
    // FF C2 marks a progressive frame header. Two length bytes and one precision byte follow it,
    // which puts the height at offset 5 and the width at offset 7, high byte first: 9000 is
    // written as 23 28.
    const size_t frame = jpeg.find("\xFF\xC2");
    if (frame == std::string::npos) return {};
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

// Under AddressSanitizer its allocation hooks show the largest single request a
// decoder made; elsewhere nothing is measured.
std::atomic<bool> gCounting{false};
// Atomic because the hook runs on whichever thread allocates, and that need not be the thread
// doing the measuring.
std::atomic<size_t> gLargest{0};
void noteAllocation(const volatile void*, size_t size) {
    // This runs inside the allocator, so it must not allocate itself; it touches nothing but the
    // two atomics.
    if (!gCounting) return;
    size_t seen = gLargest;
    // A failed exchange reloads seen, so the loop ends once the stored value is at least size,
    // even when two threads record at the same time.
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {}
}
void noteFree(const volatile void*) {}

std::optional<size_t> largestAllocationDuring(const std::function<void()>& work) {
#if VANTOREL_ASAN_HOOKS
    // The static makes the installation happen once per process however often the function is
    // called. A result of 0 means the hooks could not be installed, and the answer is then
    // nullopt.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    // Reset before counting starts, so an earlier, larger peak does not leak into this
    // measurement. The state is global, so two measurements must not overlap.
    gLargest = 0;
    gCounting = true;
    work();
    gCounting = false;
    if (installed) return gLargest.load();
    return std::nullopt;
#else
    (void)noteAllocation;
    (void)noteFree;
    // The work still runs without hooks, because the caller needs its result as well as the
    // measurement.
    work();
    return std::nullopt;
#endif
}

} // namespace

// A picture whose header claims more than the limit is refused before any
// decoding: neither its pixels nor the decoder's working memory are allocated.
TEST_F(ImageTest, PicturesPastTheSizeLimitAreRefusedFromTheirHeader) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases reach the limit in different ways. 40000 x 1 has few pixels but one very long
    // side, while 9000 x 9000 has shorter sides than that and 81 million pixels. The accepted
    // picture at the end has 12 million.
    const Case cases[] = {
        {"png 16000x16000", onebitPng(16000, 16000)},
        {"png 40000x1", onebitPng(40000, 1)},
        {"progressive jpeg 60000x60000", jpegClaiming(60000, 60000)},
        {"progressive jpeg 9000x9000", jpegClaiming(9000, 9000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // jpegClaiming returns an empty string when it finds no frame header. That would also
        // decode to an empty image and pass for a refusal.
        ASSERT_FALSE(c.bytes.empty());
        Image decoded;
        // The input bytes were built before counting starts, so their own large buffers do not
        // count against the decoder.
        auto largest = largestAllocationDuring([&] { decoded = Image::imageWithData(c.bytes); });
        EXPECT_TRUE(decoded.isEmpty());
        if (largest) {
            // The bound is 16 MiB, far below what the pixels of the refused pictures would need at
            // one byte each.
            EXPECT_LT(*largest, size_t(16) << 20);
        }
    }
    // A large picture inside the limit still decodes.
    Image wide = Image::imageWithData(onebitPng(4000, 3000));
    EXPECT_EQ(wide.pixelWidth(), 4000);
    EXPECT_EQ(wide.pixelHeight(), 3000);
}
