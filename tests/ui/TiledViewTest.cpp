/*
 * Checks a view whose content is drawn in tiles away from the main thread. The fixture puts a 600
 * by 400 tiled view inside a holder in a window and gives it a drawer that counts its calls and
 * notes the thread. Rendering the window asks for tiles that are absent, waitForTiles lets them
 * finish, and a further render shows them.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Host/Headless.h"
#include "Platform/UI/TiledView.h"
#include "Platform/UI/Window.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class TiledViewTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        holder = std::make_shared<ui::View>(gfx::Rect{0, 0, 1024, 768});
        window->addSubview(holder);
        tiled = std::make_shared<ui::TiledView>(gfx::Rect{0, 0, 600, 400}, gfx::Size{256, 256}, 4);
        holder->addSubview(tiled);
        // Taken here, on the thread that runs the test, so the drawer can tell a worker from it.
        const auto main = std::this_thread::get_id();
        // The content: the left half red, the right half blue; who drew it is recorded.
        tiled->setTileDrawer([this, main](gfx::DrawingContext& context, const gfx::Rect& rect) {
            if (std::this_thread::get_id() == main) drawnOnMain = true;
            ++drawn;
            context.setFillColor(gfx::Color::rgb255(200, 0, 0));
            context.fillRect(gfx::Rect{0, 0, 300, 400}.intersection(rect));
            context.setFillColor(gfx::Color::rgb255(0, 0, 200));
            context.fillRect(gfx::Rect{300, 0, 300, 400}.intersection(rect));
        });
    }
    void TearDown() override {
        tiled.reset();
        holder.reset();
        window.reset();
        TestHome::TearDown();
    }
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::View> holder;
    std::shared_ptr<ui::TiledView> tiled;
    // The drawer writes this and the flag below from worker threads while the test reads them,
    // hence atomics.
    std::atomic<int> drawn{0};
    std::atomic<bool> drawnOnMain{false};
};

TEST_F(TiledViewTest, TilesAreDrawnOnWorkersAndShownOnceTheyArrive) {
    gfx::Image first = host::renderWindow(*window);
    EXPECT_EQ(first.pixelAt(100, 100), gfx::Color::whiteColor()); // not drawn yet
    // Three columns (600 / 256 rounded up) by two rows (400 / 256 rounded up).
    EXPECT_EQ(tiled->pendingTileCount(), 6u);                     // 600 x 400 in 256-point tiles
    tiled->waitForTiles();
    EXPECT_FALSE(drawnOnMain);
    EXPECT_EQ(tiled->tileCount(), 6u);
    gfx::Image second = host::renderWindow(*window);
    EXPECT_EQ(second.pixelAt(100, 100), gfx::Color::rgb255(200, 0, 0));
    EXPECT_EQ(second.pixelAt(500, 300), gfx::Color::rgb255(0, 0, 200));

    host::renderWindow(*window); // drawn tiles are kept
    tiled->waitForTiles();
    EXPECT_EQ(drawn.load(), 6);
}

TEST_F(TiledViewTest, AZoomedViewAsksForFinerTilesAndShowsCoarseOnesMeanwhile) {
    host::renderWindow(*window);
    tiled->waitForTiles();
    // Scaling about the holder's centre leaves (512, 384) in place, so the pixel read below still
    // falls in the blue half.
    holder->setTransform(gfx::AffineTransform::scale(3, 3));
    EXPECT_EQ(tiled->levelForScale(3), 4);
    // The levels double: 1, 2, 4, 8. Scale 3 rounds up to 4, and 20 is held at 8.
    EXPECT_EQ(tiled->levelForScale(20), 8); // four levels at most
    gfx::Image zoomed = host::renderWindow(*window);
    EXPECT_GT(tiled->pendingTileCount(), 0u);
    // The coarse picture stands in until the fine tiles come.
    EXPECT_EQ(zoomed.pixelAt(512, 384), gfx::Color::rgb255(0, 0, 200));
    tiled->waitForTiles();
    EXPECT_EQ(tiled->pendingTileCount(), 0u);

    tiled->invalidateTiles();
    EXPECT_EQ(tiled->tileCount(), 0u);
}

} // namespace
