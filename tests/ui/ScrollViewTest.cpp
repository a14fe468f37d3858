/*
 * Drives a 400 by 300 scroll view with simulated drags and direct calls, then checks its offset,
 * its zoom scale and what it told its delegate. The fixture builds window, scroll view and
 * automation anew for each test, with content four pages wide, so offsets run from 0 to 1200. A
 * drag goes through the automation into the window; the scroll view answers by moving its offset
 * and calling the watcher, whose log the tests compare in order. Snapping and bouncing take time,
 * so the tests advance the clock before reading where the content came to rest.
 */
#include "Platform/Host/Automation.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using namespace ui;
using gfx::Point;
using gfx::Rect;

namespace {
struct Watcher : ScrollViewDelegate {
    std::vector<std::string> calls;
    View* zoomed = nullptr;
    int scrolls = 0;
    // Scroll calls are counted apart from the log: one drag brings more than three, and the exact
    // lists of calls below leave them out.
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView*) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override {
        calls.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView*) override { calls.push_back("didEndDecelerating"); }
    View* viewForZoomingInScrollView(ScrollView*) override { return zoomed; }
    void scrollViewDidZoom(ScrollView*) override { calls.push_back("didZoom"); }
};
} // namespace

class Scrolling : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        window = std::make_unique<Window>();
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 400, 300});
        scroll->setContentSize({1600, 300});
        scroll->setDelegate(&watcher);
        window->addSubview(scroll);
        automation = std::make_unique<host::Automation>(*window);
    }
    void TearDown() override {
        // Members would otherwise be destroyed in reverse order, the watcher before the scroll
        // view it serves; these resets let the automation, then the view and its window go while
        // the watcher still lives.
        automation.reset();
        scroll.reset();
        window.reset();
        TestHome::TearDown();
    }
    std::unique_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    Watcher watcher;
    std::unique_ptr<host::Automation> automation;
};

TEST_F(Scrolling, DragMovesTheContentAndPagingSnapsToAPage) {
    automation->drag({300, 150}, {200, 150});
    EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
    EXPECT_EQ(watcher.calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    EXPECT_GT(watcher.scrolls, 3);

    scroll->setContentOffset({0, 0});
    scroll->pagingEnabled = true;
    watcher.calls.clear();
    automation->drag({300, 150}, {200, 150}); // a quarter page turns the page
    EXPECT_TRUE(scroll->isDecelerating());
    automation->advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 0}));
    EXPECT_EQ(watcher.calls,
              (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerating", "didEndDecelerating"}));
    // 50 points back from 400 leaves 350, nearer to the page at 400 than to the one at 0.
    automation->drag({200, 150}, {250, 150}); // an eighth of a page falls back
    automation->advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 0}));
}

TEST_F(Scrolling, EdgesBounceBackOrHoldAndVerticalDragsAreLeftAlone) {
    automation->drag({100, 150}, {250, 150}); // past the left edge
    automation->advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->bounces = false;
    watcher.scrolls = 0;
    automation->drag({100, 150}, {250, 150});
    EXPECT_EQ(watcher.scrolls, 0);
    // The content is no taller than the view: an up-down drag does not scroll it.
    automation->drag({200, 250}, {200, 50});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->setContentOffset({1500, 0});
    scroll->scrollBy({500, 0}); // the wheel stays inside the content
    EXPECT_EQ(scroll->contentOffset(), (Point{1200, 0}));
    scroll->scrollRectToVisible({100, 0, 50, 50}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
}

TEST_F(Scrolling, ZoomScalesTheDelegatesViewWithinLimits) {
    auto image = std::make_shared<View>(Rect{0, 0, 400, 300});
    scroll->addSubview(image);
    scroll->setContentSize({400, 300});
    watcher.zoomed = image.get();
    scroll->minimumZoomScale = 1;
    scroll->maximumZoomScale = 3;
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{800, 600}));
    EXPECT_EQ(image->convertRectToView(image->bounds(), scroll.get()), (Rect{0, 0, 800, 600}));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 3);
    // At scale 3 the content is 1200 by 900, so 800, 600 is its far corner. Back at scale 1 it
    // just fills the view, and the only offset left is 0, 0.
    scroll->setContentOffset({800, 600});
    scroll->setZoomScale(0.2);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(std::count(watcher.calls.begin(), watcher.calls.end(), "didZoom"), 3);
}
