#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

using namespace gfx;
using gfxtest::near;

namespace {

const Size kQuotePage{1024, 1448};

// Three quote-sized pages: page n has a box of its own colour at (100, 100) and
// a line of text below it.
std::string threePageQuote(const std::string& title = "") {
    PdfWriter writer(kQuotePage);
    if (!title.empty()) writer.setTitle(title);
    const Color colours[] = {Color::redColor(), Color::blueColor(), Color::greenColor()};
    for (int page = 0; page < 3; ++page) {
        DrawingContext& c = writer.beginPage();
        c.setFillColor(colours[page]);
        c.fillRect({100, 100, 200, 200});
        TextStyle style{Font::fontWithName("Helvetica-Bold", 30)};
        c.drawText("Page " + std::to_string(page + 1) + " 客户", {100, 400, 600, 40}, style);
    }
    return writer.finish();
}

class PdfTest : public testsupport::TestHome {};

} // namespace

TEST_F(PdfTest, PagesWrittenAreReadBackWithTheirSizeAndTitle) {
    std::string pdf = threePageQuote("Quote 1001");
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    auto doc = PdfDocument::openData(pdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 3);
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(doc->pageSize(page), kQuotePage);
    EXPECT_EQ(doc->pageSize(0), (Size{}));
    EXPECT_EQ(doc->pageSize(4), (Size{}));
    EXPECT_EQ(doc->title(), "Quote 1001");
    EXPECT_EQ(PdfDocument::openData(threePageQuote())->title(), "");
}

TEST_F(PdfTest, RenderedPagesShowWhatWasDrawn) {
    auto doc = PdfDocument::openData(threePageQuote());
    ASSERT_TRUE(doc);
    const Color expected[] = {Color::redColor(), Color::blueColor(), Color::greenColor()};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        Image image = doc->renderPage(page, {256, 362}, 2);
        ASSERT_EQ(image.pixelWidth(), 512);
        ASSERT_EQ(image.pixelHeight(), 724);
        // The box at (100, 100, 200, 200) lands at a quarter of it, in pixels
        // times two.
        EXPECT_TRUE(near(image.pixelAt(100, 100), expected[page - 1], 0.05));
        EXPECT_EQ(image.pixelAt(40, 40), Color::whiteColor());
        // The text line below it was drawn.
        Image strip = doc->renderPage(page, {600, 40}, 1, Rect(100, 400, 600, 40));
        Rect ink = gfxtest::inkBounds(strip, Color::whiteColor());
        EXPECT_GT(ink.width(), 150);
    }
    EXPECT_TRUE(doc->renderPage(4, {10, 10}).isEmpty());
}

TEST_F(PdfTest, ATileIsOneRegionOfThePage) {
    auto doc = PdfDocument::openData(threePageQuote());
    // The tile straddling the box's top left corner: white above and left,
    // red below and right.
    Image tile = doc->renderPage(1, {100, 100}, 2, Rect(50, 50, 100, 100));
    EXPECT_EQ(tile.pixelAt(40, 40), Color::whiteColor());
    EXPECT_TRUE(near(tile.pixelAt(160, 160), Color::redColor(), 0.05));
    EXPECT_EQ(tile.pixelAt(160, 40), Color::whiteColor());
}

TEST_F(PdfTest, DrawPageFitsThePageIntoTheRect) {
    auto doc = PdfDocument::openData(threePageQuote());
    Image canvas = Image::blank({300, 300}, 1, Color::gray(0.5));
    {
        DrawingContext c(canvas);
        doc->drawPage(2, c, {0, 0, 300, 300});
    }
    // 1024 x 1448 fitted into 300 x 300: scale 300/1448, centred across.
    double s = 300.0 / 1448, left = (300 - 1024 * s) / 2;
    EXPECT_TRUE(near(canvas.pixelAt(int(left + 200 * s), int(200 * s)), Color::blueColor(), 0.05));
    // The paper is not painted: the caller's background shows.
    EXPECT_TRUE(near(canvas.pixelAt(int(left + 20 * s), int(20 * s)), Color::gray(0.5)));
}

TEST_F(PdfTest, PagesMayHaveTheirOwnSizeAndAnEmptyDocumentHasOneBlankPage) {
    PdfWriter writer(kQuotePage);
    writer.beginPage();
    writer.beginPage({612, 792});
    EXPECT_EQ(writer.pageCount(), 2);
    auto doc = PdfDocument::openData(writer.finish());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageSize(1), kQuotePage);
    EXPECT_EQ(doc->pageSize(2), (Size{612, 792}));

    PdfWriter empty(kQuotePage);
    auto blank = PdfDocument::openData(empty.finish());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->pageCount(), 1);
    EXPECT_EQ(blank->pageSize(1), kQuotePage);
}

TEST_F(PdfTest, WritingToAFileReplacesItWhole) {
    std::string path = home + "/Order.pdf";
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, "old"));
    {
        PdfWriter writer(kQuotePage);
        writer.beginPage().fillRect({0, 0, 10, 10});
        ASSERT_TRUE(writer.finishToFile(path));
    }
    auto doc = PdfDocument::openFile(path);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 1);
}

TEST_F(PdfTest, WhatIsNoPdfDoesNotOpen) {
    std::string pdf = threePageQuote();
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"empty.pdf", ""}, {"text.pdf", "just some text"}, {"header.pdf", pdf.substr(0, 60)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = home + "/" + c.name;
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, c.bytes));
        EXPECT_FALSE(PdfDocument::openFile(path));
        EXPECT_FALSE(PdfDocument::openData(c.bytes));
    }
    EXPECT_FALSE(PdfDocument::openFile(home + "/missing.pdf"));
    // A cut file may still open (poppler rebuilds what it can); it must not crash.
    if (auto cut = PdfDocument::openData(pdf.substr(0, pdf.size() / 2))) {
        for (int page = 1; page <= cut->pageCount(); ++page) cut->renderPage(page, {64, 90});
    }
}
