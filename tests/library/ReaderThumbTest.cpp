/*
 * Checks how page thumbnails are sized, rendered on a queue, kept in memory and on disk, and
 * handed to the views that asked for them. The fixture writes a three-page PDF; a test builds a
 * request for a view, passes it to the shared cache and then settles, which waits for the queue
 * and runs the main run loop so that finished images reach their views. Cache and queue are shared
 * instances that outlive a test, so teardown drains and empties them.
 */
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Classes/Library/ReaderThumbView.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfWriter.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace fm = fnd::FileManager;

// Sides are rounded down to even numbers: 612 * 240 / 792 is about 185.5 and gives 184, and 612 *
// 22 / 792 is 17 and gives 16. A zero, infinite or NaN side empties the whole size, while a side
// that merely scales below 2 becomes 0 and leaves the other as it is.
TEST(ReaderThumbRender, FitsThePageIntoTheBoxWithEvenSides) {
    const struct {
        gfx::Size page, box, thumb;
    } cases[] = {
        {{612, 792}, {240, 240}, {184, 240}}, // portrait: s = 240 / 792
        {{792, 612}, {22, 28}, {22, 16}},     // landscape in a tall box: s = 22 / 792
        {{792, 612}, {240, 240}, {240, 184}}, {{100, 100}, {32, 42}, {32, 32}}, {{0, 100}, {32, 42}, {0, 0}},
        // Pages of extreme shape, whose rule overshoots a box that is not square, are fitted in whole.
        {{1e12, 10}, {48, 36}, {48, 0}},
        {{10, 1e12}, {22, 28}, {0, 28}},
        {{1600, 400}, {48, 36}, {48, 12}},
        {{1e12, 1e12}, {240, 240}, {240, 240}},
        {{std::numeric_limits<double>::infinity(), 100}, {240, 240}, {0, 0}},
        {{std::numeric_limits<double>::quiet_NaN(), 100}, {240, 240}, {0, 0}},
    };
    for (const auto& c : cases) {
        const gfx::Size got = ReaderThumbRender::fittedSize(c.page, c.box);
        // Expected sides are whole numbers, so an exact comparison holds. The page size in the
        // message tells which row failed.
        EXPECT_EQ(got.width, c.thumb.width) << c.page.width << "x" << c.page.height;
        EXPECT_EQ(got.height, c.thumb.height) << c.page.width << "x" << c.page.height;
    }
}

class ReaderThumbPipeline : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        fm::createDirectory(fnd::AppPaths::caches(), true);
        pdf = fnd::AppPaths::documents() + "/doc.pdf";
        gfx::PdfWriter writer({612, 792});
        // Pages 1 to 3 exist, which makes page 99 further down a missing one.
        for (int i = 0; i < 3; ++i) writer.beginPage();
        ASSERT_TRUE(writer.finishToFile(pdf));
    }
    // The order matters: renders finish first, then the deliveries they left on the main run loop
    // run, and only then is the cache emptied. Emptied earlier, it could be filled again by a late
    // render and carry an image into the next test.
    void TearDown() override {
        ReaderThumbQueue::sharedInstance().waitUntilIdle();
        fnd::RunLoop::main().runPending();
        ReaderThumbCache::sharedInstance().removeAllObjects();
        TestHome::TearDown();
    }
    // The box is 240 by 240 points at scale 2. Tests pass their own GUID to keep their stored
    // files and cache entries apart from each other's.
    std::shared_ptr<ReaderThumbRequest> ask(const std::shared_ptr<ReaderThumbView>& view, int page,
                                            const std::string& guid = "GUID-1") {
        return ReaderThumbRequest::newForView(view, pdf, std::nullopt, guid, page, {240, 240}, 2);
    }
    void settle() {
        ReaderThumbQueue::sharedInstance().waitUntilIdle();
        fnd::RunLoop::main().runPending();
    }
    std::string pdf;
};

TEST_F(ReaderThumbPipeline, ARenderIsDeliveredOnceStoredAndThenReadFromItsFile) {
    auto view = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    auto request = ask(view, 2);
    // The page number is padded to seven digits and each side of the box to four. The name uses
    // the box asked for, not the fitted 184 by 240.
    EXPECT_EQ(request->thumbName, "0000002-0240x0240");
    EXPECT_EQ(view->targetTag, request->targetTag);
    auto& cache = ReaderThumbCache::sharedInstance();
    EXPECT_FALSE(cache.thumbRequest(request, ReaderThumbCache::Priority::High)); // placeholder
    EXPECT_FALSE(cache.thumbRequest(request, ReaderThumbCache::Priority::High)); // still: nothing queued twice
    settle();
    const gfx::Image shown = view->imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown.pixelWidth(), 368); // 184 by 240 points at scale 2
    EXPECT_EQ(shown.pixelHeight(), 480);
    const std::string file = ReaderThumbCache::thumbCachePathForGUID("GUID-1") + "/0000002-0240x0240.png";
    EXPECT_TRUE(fm::fileExists(file));
    EXPECT_TRUE(cache.thumbRequest(request, ReaderThumbCache::Priority::High)); // now an image

    // Without the images in memory and without the PDF, only the PNG stored by the first render
    // can supply the picture.
    cache.removeAllObjects();
    fm::removeItem(pdf); // the stored file alone serves
    auto again = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    cache.thumbRequest(ask(again, 2), ReaderThumbCache::Priority::Low);
    settle();
    EXPECT_TRUE(again->imageView()->image());
}

TEST_F(ReaderThumbPipeline, AReusedViewNeverShowsTheOldImageAndCancelledWorkStartsAfresh) {
    auto view = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    auto& cache = ReaderThumbCache::sharedInstance();
    auto first = ask(view, 1);
    cache.thumbRequest(first, ReaderThumbCache::Priority::High);
    // The request keeps the old tag, so its finished image no longer matches the view and is not
    // shown.
    view->targetTag = 12345; // reused for another thumbnail before the image came
    settle();
    EXPECT_FALSE(view->imageView()->image());

    // Work of a closed document is cancelled and leaves no placeholder behind.
    auto other = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    auto request = ask(other, 3, "GUID-2");
    auto& queue = ReaderThumbQueue::sharedInstance();
    cache.thumbRequest(request, ReaderThumbCache::Priority::High);
    queue.cancelOperationsWithGUID("GUID-2");
    settle();
    // A placeholder left behind would make a later request for the same key look as if it were
    // already queued, and the thumbnail would never be made.
    EXPECT_FALSE(cache.hasPlaceholder(request->cacheKey));
    EXPECT_FALSE(other->imageView()->image()); // whatever had run, nothing reaches the view

    // A page that does not exist gives no thumbnail and no placeholder either.
    auto missing = ask(other, 99, "GUID-3");
    cache.thumbRequest(missing, ReaderThumbCache::Priority::High);
    settle();
    EXPECT_FALSE(cache.hasPlaceholder(missing->cacheKey));
}

TEST_F(ReaderThumbPipeline, EveryViewWaitingForAThumbnailGetsItAndADamagedFileIsMadeAgain) {
    auto& cache = ReaderThumbCache::sharedInstance();
    auto first = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    auto second = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    cache.thumbRequest(ask(first, 1, "GUID-4"), ReaderThumbCache::Priority::High);
    // While the first is in the works the second finds the placeholder; a render
    // already done answers the picture, which a caller shows at once.
    if (auto shown = cache.thumbRequest(ask(second, 1, "GUID-4"), ReaderThumbCache::Priority::High)) {
        second->showImage(*shown);
    }
    settle();
    EXPECT_TRUE(first->imageView()->image());
    EXPECT_TRUE(second->imageView()->image());

    const std::string file = ReaderThumbCache::thumbCachePathForGUID("GUID-4") + "/0000001-0240x0240.png";
    // The escape ends before P, which is no hex digit, so the file starts like a PNG but holds no
    // picture that can be decoded.
    ASSERT_TRUE(fm::writeFileAtomically(file, "\x89PNG cut short"));
    // With the image still in memory the damaged file would not be read at all.
    cache.removeAllObjects();
    auto third = std::make_shared<ReaderThumbView>(gfx::Rect{0, 0, 240, 240});
    cache.thumbRequest(ask(third, 1, "GUID-4"), ReaderThumbCache::Priority::High);
    settle();
    EXPECT_TRUE(third->imageView()->image());
    EXPECT_TRUE(gfx::Image::imageWithContentsOfFile(file)); // rendered and stored again
}

} // namespace
