/*
 * Tests the reader's layout arithmetic with tables of inputs and expected results, then two
 * behaviours that need live objects. The table tests call static functions for page windows,
 * thumbnail strips, grids, zoom limits and link targets, so they build no views. The grid test
 * drives a ReaderThumbsView through a counting delegate to show when cells are created, filled and
 * put aside. The rotation test writes a PDF to disk, opens it as a page, and compares link
 * rectangles, a tap and rendered pixels with one another.
 */
#include "Classes/Library/ReaderContentView.h"
#include "Classes/Library/ReaderMainPagebar.h"
#include "Classes/Library/ReaderThumbsView.h"
#include "Classes/Library/ReaderViewController.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

// The window holds at most three consecutive pages, centred on the current one and shifted inwards
// at either end. The slot is the page's distance from the window's first page: page 10 of 10 has
// window 8 to 10, so slot 2, while page 5 has 4 to 6 and slot 1.
TEST(ReaderTables, PageWindowAndOffsetSlot) {
    const struct {
        int page, count, first, last, slot;
    } cases[] = {
        {1, 1, 1, 1, 0},  {1, 2, 1, 2, 0},  {2, 2, 1, 2, 1},  {2, 3, 1, 3, 1},    {3, 3, 1, 3, 2},
        {1, 10, 1, 3, 0}, {5, 10, 4, 6, 1}, {6, 10, 5, 7, 1}, {10, 10, 8, 10, 2}, {9, 10, 8, 10, 1},
    };
    for (const auto& c : cases) {
        const auto [first, last] = ReaderViewController::pageWindow(c.page, c.count);
        EXPECT_EQ(first, c.first) << c.page << " of " << c.count;
        EXPECT_EQ(last, c.last) << c.page << " of " << c.count;
        EXPECT_EQ(ReaderViewController::pageSlot(c.page, c.count), c.slot) << c.page << " of " << c.count;
    }
}

// The strip widths expected here come to 22 for the first thumb and 24 for each further one,
// centred in the bar. For 42 thumbs that is 22 + 41 * 24 = 1006, leaving (1024 - 1006) / 2 = 9 on
// the left. With no pages the strip is empty and x is the middle, 512.
TEST(ReaderTables, PagebarSamplesThePagesAcrossTheStrip) {
    const struct {
        double width;
        int count, thumbs;
        double strip, x;
        int firstPage, secondPage, lastPage;
    } cases[] = {
        {1024, 1, 1, 22, 501, 1, 0, 1},     {1024, 5, 5, 118, 453, 1, 2, 5}, {1024, 100, 42, 1006, 9, 1, 3, 100},
        {768, 100, 31, 742, 13, 1, 4, 100}, {1024, 0, 0, 0, 512, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto layout = ReaderMainPagebar::trackLayout(c.width, c.count);
        EXPECT_EQ(layout.thumbs, c.thumbs) << c.width << "/" << c.count;
        EXPECT_EQ(layout.width, c.strip) << c.width << "/" << c.count;
        EXPECT_EQ(layout.x, c.x) << c.width << "/" << c.count;
        // Must stop the test on a mismatch, because front, back and pages[1] below are only valid
        // when the list really has the expected length.
        ASSERT_EQ(int(layout.pages.size()), c.thumbs);
        if (c.thumbs > 0) {
            EXPECT_EQ(layout.pages.front(), c.firstPage);
            EXPECT_EQ(layout.pages.back(), c.lastPage);
        }
        if (c.thumbs > 1) {
            EXPECT_EQ(layout.pages[1], c.secondPage);
        }
    }
    // The strip's ends give the first and the last page.
    EXPECT_EQ(ReaderMainPagebar::pageForValue(0, 1006, 100), 1);
    EXPECT_EQ(ReaderMainPagebar::pageForValue(1005, 1006, 100), 100);
    // Half of the strip passes 503 / 1006 * 100 = 50 whole pages, so the value falls on page 51.
    EXPECT_EQ(ReaderMainPagebar::pageForValue(503, 1006, 100), 51);
}

TEST(ReaderTables, PageLabelNeverCountsPagesThatAreNotThere) {
    EXPECT_EQ(ReaderMainPagebar::pageLabelText(3, 12), "3 of 12");
    EXPECT_EQ(ReaderMainPagebar::pageLabelText(1, 1), "1 of 1");
    EXPECT_EQ(ReaderMainPagebar::pageLabelText(1, 0), "");
}

// A width of 1000 fits three columns of 256, and the 232 left over is split into margins of 116.
// Ten thumbs then need four rows, 1024 high. A view narrower than one thumb still gets one column,
// so its content is wider than the view.
TEST(ReaderTables, GridColumnsRowsAndVisibleIndices) {
    const struct {
        double width;
        unsigned count;
        int columns, rows;
        double margin, contentWidth, contentHeight;
    } cases[] = {
        {1024, 10, 4, 3, 0, 1024, 768},
        {1000, 10, 3, 4, 116, 1000, 1024},
        {200, 3, 1, 3, 0, 256, 768},
        {1024, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto grid = ReaderThumbsView::gridFor(c.width, {256, 256}, c.count);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_EQ(grid.rows, c.rows) << c.width;
        EXPECT_EQ(grid.margin, c.margin) << c.width;
        EXPECT_EQ(grid.content.width, c.contentWidth) << c.width;
        EXPECT_EQ(grid.content.height, c.contentHeight) << c.width;
    }
    const auto grid = ReaderThumbsView::gridFor(1024, {256, 256}, 40);
    // A height of 724 reaches into the third row of 256, and three rows of four give indices 0 to
    // 11.
    EXPECT_EQ(ReaderThumbsView::visibleIndices(grid, {256, 256}, 0, 724, 40), (std::pair<int, int>{0, 11}));
    EXPECT_EQ(ReaderThumbsView::visibleIndices(grid, {256, 256}, -300, 724, 40).first, 0); // bounced past the top
    // Forty thumbs fill ten rows, 2560 high, so this window runs past the end and the last index
    // is held at 39.
    EXPECT_EQ(ReaderThumbsView::visibleIndices(grid, {256, 256}, 2400, 724, 40).second, 39);
}

TEST(ReaderTables, ZoomLimitsAndPageViewSizes) {
    // The minimum fits the page into the view less 8 in each direction, taking the tighter side:
    // 760 / 840 is below 1016 / 594. The maximum is three times that, and the step is a third of
    // the range between them.
    const auto limits = ReaderContentView::zoomLimits({1024, 768}, {594, 840});
    EXPECT_NEAR(limits.minimum, 760.0 / 840, 1e-9);
    EXPECT_NEAR(limits.maximum, 3 * 760.0 / 840, 1e-9);
    EXPECT_NEAR(limits.step, 2 * 760.0 / 840 / 3, 1e-9);
    const auto wide = ReaderContentView::zoomLimits({1024, 768}, {1008, 612});
    EXPECT_NEAR(wide.minimum, 1016.0 / 1008, 1e-9);

    const struct {
        // Sides are cut to whole even numbers: 595.3 becomes 594 and 841.9 becomes 840, while 0.6
        // becomes 0.
        gfx::Size page, view;
    } sizes[] = {{{595.3, 841.9}, {594, 840}}, {{612, 792}, {612, 792}}, {{0.6, 10}, {0, 10}}};
    for (const auto& s : sizes) EXPECT_EQ(ReaderContentPage::viewSizeForPage(s.page), s.view);
}

// A page's sides come from the file: huge, tiny or not numbers at all, they are
// brought within what a view can be before they become whole numbers.
TEST(ReaderTables, PagesOfAnySizeGetAViewOfASaneSize) {
    // One scale serves both sides, so the longer side comes down to 14400 and the proportions
    // stay: 28800 by 14400 is halved to 14400 by 7200. Infinite, NaN, negative or zero sides give
    // an empty view and a scale of 1.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        gfx::Size page, view;
        double scale;
    } sizes[] = {
        {{14400, 14400}, {14400, 14400}, 1},
        {{1e12, 1e12}, {14400, 14400}, 1.44e-8},
        {{28800, 14400}, {14400, 7200}, 0.5},
        {{612, 1e12}, {0, 14400}, 1.44e-8}, // too thin to show
        {{2e12, 1e12}, {14400, 7200}, 7.2e-9},
        {{1e300, 1e300}, {14400, 14400}, 1.44e-296},
        {{inf, 792}, {0, 0}, 1},
        {{nan, 792}, {0, 0}, 1},
        {{-612, 792}, {0, 0}, 1},
        {{0, 0}, {0, 0}, 1},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.page.width << "x" << s.page.height);
        EXPECT_EQ(ReaderContentPage::viewSizeForPage(s.page), s.view);
        // Compares the ratio, since the scales go down to 1.44e-296 and an absolute tolerance of
        // 1e-9 would accept nearly any tiny value.
        EXPECT_NEAR(ReaderContentPage::viewScaleForPage(s.page) / s.scale, 1, 1e-9);
    }
}

TEST(ReaderTables, LinkTargets) {
    const struct {
        gfx::PdfLink link;
        bool found;
        std::string url;
        int page;
    } cases[] = {
        {{{}, "", 3}, true, "", 3},
        {{{}, "", 0}, false, "", 0},
        {{{}, "", 41}, false, "", 0}, // beyond the document
        {{{}, "http://example.com/a", 0}, true, "http://example.com/a", 0},
        {{{}, "www.example.com", 0}, true, "http://www.example.com", 0},
        {{{}, "brochure.pdf", 0}, true, "brochure.pdf", 0},
    };
    for (const auto& c : cases) {
        const auto target = ReaderContentPage::linkTarget(c.link, 40);
        ASSERT_EQ(target.has_value(), c.found) << c.link.uri << c.link.page;
        // A missing target is the expected result here, and reading through an empty optional
        // would be undefined.
        if (!target) continue;
        EXPECT_EQ(target->url, c.url);
        EXPECT_EQ(target->page, c.page);
    }
}

namespace {

// Serves a number of plain cells and notes which indices it filled.
struct CellSource : ReaderThumbsViewDelegate {
    unsigned count = 0;
    // Counts newly created cells only, so a number that stays still across a reload shows that old
    // cells were reused.
    int made = 0;
    std::vector<int> filled;
    unsigned numberOfThumbsInThumbsView(ReaderThumbsView*) override { return count; }
    std::shared_ptr<ReaderThumbView> thumbCellWithFrame(ReaderThumbsView*, gfx::Rect frame) override {
        ++made;
        return std::make_shared<ReaderThumbView>(frame);
    }
    void updateThumbCell(ReaderThumbsView*, ReaderThumbView*, int index) override { filled.push_back(index); }
    void didSelectThumbWithIndex(ReaderThumbsView*, int) override {}
};

} // namespace

TEST(ReaderTables, GridKeepsCellsOnlyInSightAndReusesThem) {
    // Declared before the grid, which is given its address, so that it is destroyed after the
    // local grid pointer.
    CellSource source;
    source.count = 40;
    auto grid = std::make_shared<ReaderThumbsView>(gfx::Rect{0, 0, 1024, 724});
    grid->setThumbSize({256, 256});
    grid->setThumbSize({100, 100}); // set once
    EXPECT_EQ(grid->thumbSize(), (gfx::Size{256, 256}));
    grid->delegate = &source;
    grid->reloadThumbsCenterOnIndex(0);
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_EQ(grid->visibleCells().size(), 12u);
    EXPECT_EQ(source.made, 12);

    // Centred on the last thumbnail, the grid ends at its bottom.
    grid->reloadThumbsCenterOnIndex(99);
    EXPECT_EQ(grid->contentOffset().y, std::trunc(grid->contentSize().height - 724) - 1);
    EXPECT_EQ(grid->visibleCells().size(), 12u);
    EXPECT_NE(grid->cellForIndex(39), nullptr);
    EXPECT_EQ(source.made, 12); // the cells of the top were used again
    EXPECT_EQ(grid->idleCellCount(), 0u);

    source.count = 0;
    source.filled.clear();
    // With nothing to show, the requested offset of 500 falls back to 0, and the twelve cells move
    // to the idle pool without any being filled.
    grid->reloadThumbsContentOffset({0, 500});
    EXPECT_EQ(grid->contentSize(), (gfx::Size{0, 0}));
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_TRUE(grid->visibleCells().empty());
    EXPECT_EQ(grid->idleCellCount(), 12u);
    EXPECT_TRUE(source.filled.empty());
}

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/HandMadePdf.h"
#include "tests/support/TestHome.h"

namespace {

// A one-page PDF written by hand (cairo writes no page rotation): a 600 by 400
// page turned by the rotation, with one web link whose annotation rectangle is
// given upside down.
std::string rotatedPagePdf(int rotation) {
    // The references such as 2 0 R rely on position, the first string being object 1, so entries
    // cannot be reordered on their own.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 400] /Rotate " + std::to_string(rotation) +
            " /Annots [4 0 R] /Contents 5 0 R >>",
        "<< /Type /Annot /Subtype /Link /Rect [150 350 50 300] /Border [0 0 0] "
        "/A << /S /URI /URI (http://example.com/rotated) >> >>",
        "<< /Length 30 >>\nstream\n0 0 1 rg 50 300 100 50 re f\n\nendstream",
    };
    return testsupport::handMadePdf(objects);
}

class ReaderLinks : public testsupport::TestHome {};

} // namespace

// Unturned, the area's top is 400 - 350 = 50, as views count y downwards. A quarter turn clockwise
// puts its left edge at 400 - 100 = 300 and its top at the old x of 50, and swaps width and
// height.
TEST_F(ReaderLinks, LinkAreasFollowThePagesRotation) {
    // The annotation covers x 50..150, y 300..350 of the unturned page (origin
    // bottom left); where the page is drawn turned, so is the area.
    const struct {
        int rotation;
        gfx::Size view;
        gfx::Rect area;
    } cases[] = {
        {0, {600, 400}, {50, 50, 100, 50}},
        {90, {400, 600}, {300, 50, 50, 100}},
        {180, {600, 400}, {450, 300, 100, 50}},
        {270, {400, 600}, {50, 450, 50, 100}},
    };
    const std::string path = fnd::AppPaths::documents() + "/rotated.pdf";
    fnd::FileManager::createDirectory(fnd::AppPaths::documents(), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        // Each case overwrites the same path, and both the page and the later openFile read it
        // from there.
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, rotatedPagePdf(c.rotation)));
        auto page = ReaderContentPage::initWithURL(path, 1, std::nullopt);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->bounds().size, c.view);
        ASSERT_EQ(page->links().size(), 1u);
        const gfx::Rect r = page->links()[0].rect;
        EXPECT_NEAR(r.x(), c.area.x(), 1);
        EXPECT_NEAR(r.y(), c.area.y(), 1);
        EXPECT_NEAR(r.width(), c.area.width(), 1);
        EXPECT_NEAR(r.height(), c.area.height(), 1);
        EXPECT_EQ(page->processSingleTap(c.area.center())->url, "http://example.com/rotated");
        // The blue box under the link is drawn where the link is.
        gfx::Image picture = gfx::PdfDocument::openFile(path)->renderPage(1, c.view);
        // The picture is rendered at the view's size, so view coordinates serve directly as pixel
        // positions.
        const gfx::Color inside = picture.pixelAt(int(c.area.center().x), int(c.area.center().y));
        // Low red is what tells the box from blank white paper, where blue is high as well.
        EXPECT_LT(inside.red, 0.2);
        EXPECT_GT(inside.blue, 0.8);
    }
}
