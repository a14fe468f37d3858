// The one image loading path of tiles, pages and rows: reads off the main
// thread, shows on it, and never shows an older request's picture.
#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "tests/support/TestHome.h"

#include <memory>
#include <string>

namespace {

// Fixture giving each test a fresh 160x110 view inside a parent, plus two picture files. The queue
// manager, its cache and the main run loop are shared by the whole process, so state can carry
// over from one test to the next. Each test therefore drains the queue with settle() before its
// last checks.
class ImageLoadQueue : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        parent = std::make_shared<ui::View>(gfx::Rect{0, 0, 400, 400});
        view = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 160, 110});
        parent->addSubview(view);
        // The two files differ in size, so a test can tell from the shown image's size alone which
        // picture won.
        red = write("red.png", {40, 30}, gfx::Color::redColor());
        blue = write("blue.png", {50, 20}, gfx::Color::blueColor());
    }
    // Writing to an existing name replaces that picture. A failed write is reported, but the path
    // is still returned and the test goes on.
    std::string write(const std::string& name, gfx::Size size, gfx::Color colour) {
        std::string path = home + "/" + name;
        EXPECT_TRUE(gfx::Image::blank(size, 1, colour).writePNG(path));
        return path;
    }
    // Alternates between waiting for reads and running the main loop, because a finished read can
    // hand more work to the main thread. The rounds are fixed at 50 and nothing here asserts that
    // the queue ended up empty.
    void settle() {
        auto& manager = ImageLoadQueueManager::sharedInstance();
        for (int i = 0; i < 50; ++i) {
            manager.waitForReads();
            fnd::RunLoop::main().runPending();
            if (manager.operationCount() == 0) fnd::RunLoop::main().runPending();
        }
    }
    // Starts from a ready blank image, so no file is read and the size serves as the mark to check
    // for. The owner has to be set before the operation is queued, since unique requests pick what
    // to cancel by it.
    static std::shared_ptr<ImageLoadOperation> operation(const std::shared_ptr<ui::ImageView>& v, gfx::Size size,
                                                         const void* owner) {
        auto op = std::make_shared<ImageLoadOperation>(gfx::Image::blank(size), v, false);
        op->owner = owner;
        return op;
    }

    std::shared_ptr<ui::View> parent;
    std::shared_ptr<ui::ImageView> view;
    std::string red, blue;
};

TEST_F(ImageLoadQueue, AReusedViewShowsOnlyItsNewestPicture) {
    auto& manager = ImageLoadQueueManager::sharedInstance();
    manager.cache().removeAllObjects();
    auto other = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 160, 110});
    parent->addSubview(other);
    // Only the address matters, as the owner's identity; the value is never used.
    int tile = 0;
    manager.loadImageAtPath(other, blue, false, &tile, false);
    settle();                                                 // the blue picture is in the cache now
    manager.loadImageAtPath(view, red, false, &tile, false);  // read from disk, arrives late
    manager.loadImageAtPath(view, blue, false, &tile, false); // the tile shows another product: at once
    // Even a cached picture waits for the main loop, so the view is still hidden here.
    EXPECT_EQ(view->alpha(), 0);
    settle();
    // 50x20 is blue; 40x30 would mean the late red read had overwritten it.
    EXPECT_EQ(view->image().size(), (gfx::Size{50, 20}));
    EXPECT_EQ(view->alpha(), 1);
}

TEST_F(ImageLoadQueue, AFileReplacedUnderItsNameIsReadAgain) {
    auto& manager = ImageLoadQueueManager::sharedInstance();
    int tile = 0;
    manager.loadImageAtPath(view, red, false, &tile, false);
    settle();
    // Stops the test on failure, as the replacement proves nothing unless the first picture was
    // shown.
    ASSERT_EQ(view->image().size(), (gfx::Size{40, 30}));
    // A sync writes another picture under the same name.
    write("red.png", {60, 45}, gfx::Color::greenColor());
    manager.loadImageAtPath(view, red, false, &tile, false);
    settle();
    EXPECT_EQ(view->image().size(), (gfx::Size{60, 45}));
    EXPECT_EQ(view->image().pixelAt(5, 5), gfx::Color::greenColor());
    // Unchanged, it comes from the cache: at once, before any read.
    manager.loadImageAtPath(view, red, false, &tile, false);
    // Must be checked before settle(), which runs the waiting operation.
    EXPECT_EQ(manager.operationCount(), 1u);
    settle();
}

TEST_F(ImageLoadQueue, AViewTakenOutOfItsParentIsLeftAlone) {
    view->setAlpha(0);
    ImageLoadQueueManager::sharedInstance().loadImageWithOperation(operation(view, {10, 10}, this), false);
    // Removed after queueing but before the main loop runs. The fixture still holds the view, so
    // this covers a missing parent, not a destroyed view.
    view->removeFromSuperview();
    settle();
    EXPECT_TRUE(view->image().isEmpty());
    EXPECT_EQ(view->alpha(), 0);
}

TEST_F(ImageLoadQueue, AUniqueRequestCancelsOnlyItsOwnersWaitingWork) {
    auto& manager = ImageLoadQueueManager::sharedInstance();
    auto tileView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 160, 110});
    auto pageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 160, 110});
    parent->addSubview(tileView);
    parent->addSubview(pageView);
    int grid = 0, pager = 0;
    auto tileOp = operation(tileView, {11, 11}, &grid);
    auto oldPage = operation(pageView, {12, 12}, &pager);
    auto newPage = operation(pageView, {13, 13}, &pager);
    manager.loadImageWithOperation(tileOp, false);
    manager.loadImageWithOperation(oldPage, false);
    // The owner &pager matches oldPage but not tileOp, which carries &grid.
    manager.loadImageWithOperation(newPage, true);
    EXPECT_TRUE(oldPage->isCancelled());
    EXPECT_FALSE(tileOp->isCancelled());
    settle();
    EXPECT_EQ(tileView->image().size(), (gfx::Size{11, 11})); // no tile left blank
    EXPECT_EQ(pageView->image().size(), (gfx::Size{13, 13}));
}

TEST_F(ImageLoadQueue, FullImagesAreShrunkToThePageBeforeTheyShow) {
    auto& manager = ImageLoadQueueManager::sharedInstance();
    std::string big = write("big.png", {800, 400}, gfx::Color::greenColor());
    int pager = 0;
    manager.loadImageAtPath(view, big, true, &pager, true, gfx::Size{200, 200});
    settle();
    advance(0.3);                               // the fade-in
    // The 800 pixel source would fail; 400 is the page width of 200 at a scale of 2.
    EXPECT_LE(view->image().size().width, 400); // within the page, at most at the screen's scale
    EXPECT_DOUBLE_EQ(view->alpha(), 1);
}

} // namespace
