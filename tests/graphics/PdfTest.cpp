/*
 * Writes PDFs, opens them again and compares page sizes, titles, links and rendered pixels with
 * what was drawn; other tests feed in damaged, oversized or encrypted files and check that they
 * are refused for the right reason. The usual path is beginPage, drawing, finish, then openData
 * and renderPage on the resulting bytes. Drawing and link rects use page points from the top left
 * corner, and PdfDocument counts pages from 1. Tests that need a real file write it under the
 * fixture's home directory.
 */
#include "Platform/Graphics/DrawingContext.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/HandMadePdf.h"
#include "tests/support/TestHome.h"

#include <cairo.h>
#include <gtest/gtest.h>

using namespace gfx;
using gfxtest::near;

namespace {

// The render sizes used below follow from this one: 256 x 362 is exactly a quarter of it, so the
// expected pixel positions come out whole.
const Size kQuotePage{1024, 1448};

// Three quote-sized pages: page n has a box of its own colour at (100, 100) and
// a line of text below it.
std::string threePageQuote(const std::string& title = "") {
    PdfWriter writer(kQuotePage);
    // The title is set only when one is given, so a document without a title can be tested as
    // well.
    if (!title.empty()) writer.setTitle(title);
    const Color colours[] = {Color::redColor(), Color::blueColor(), Color::greenColor()};
    for (int page = 0; page < 3; ++page) {
        // The context belongs to the page just begun, so a page is drawn completely before the
        // loop begins the next one.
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
    // The check looks at the first five bytes alone, since the version number after them is not
    // what is being tested.
    ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    auto doc = PdfDocument::openData(pdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageCount(), 3);
    for (int page = 1; page <= 3; ++page) EXPECT_EQ(doc->pageSize(page), kQuotePage);
    // Pages 0 and 4 lie just outside the two ends of the range and give a zero size instead of
    // failing.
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
        // A quarter of the page at scale 2 makes half a pixel per page point. The box from 100 to
        // 300 therefore covers pixels 50 to 150: the sample at 100 is its centre, and the one at
        // 40 is bare paper.
        Image image = doc->renderPage(page, {256, 362}, 2);
        ASSERT_EQ(image.pixelWidth(), 512);
        ASSERT_EQ(image.pixelHeight(), 724);
        // The box at (100, 100, 200, 200) lands at a quarter of it, in pixels
        // times two.
        EXPECT_TRUE(near(image.pixelAt(100, 100), expected[page - 1], 0.05));
        EXPECT_EQ(image.pixelAt(40, 40), Color::whiteColor());
        // The text line below it was drawn.
        Image strip = doc->renderPage(page, {600, 40}, 1, Rect(100, 400, 600, 40));
        // The strip shows just the text's rect at one pixel per point. Ink more than 150 pixels
        // across cannot be a stray mark or a single letter of a 30 point font.
        Rect ink = gfxtest::inkBounds(strip, Color::whiteColor());
        EXPECT_GT(ink.width(), 150);
    }
    // A page past the end renders to an empty image.
    EXPECT_TRUE(doc->renderPage(4, {10, 10}).isEmpty());
}

TEST_F(PdfTest, ATileIsOneRegionOfThePage) {
    auto doc = PdfDocument::openData(threePageQuote());
    // The tile straddling the box's top left corner: white above and left,
    // red below and right.
    Image tile = doc->renderPage(1, {100, 100}, 2, Rect(50, 50, 100, 100));
    // The tile has two pixels per point and starts at (50, 50), so pixel (40, 40) is page point
    // (70, 70) and (160, 160) is (130, 130), inside the box. Pixel (160, 40) is (130, 70),
    // straight above the box, and would be red if the tile ignored its vertical offset.
    EXPECT_EQ(tile.pixelAt(40, 40), Color::whiteColor());
    EXPECT_TRUE(near(tile.pixelAt(160, 160), Color::redColor(), 0.05));
    EXPECT_EQ(tile.pixelAt(160, 40), Color::whiteColor());
}

TEST_F(PdfTest, DrawPageFitsThePageIntoTheRect) {
    auto doc = PdfDocument::openData(threePageQuote());
    // Grey is used because white paper painted by mistake would not show on a white canvas.
    Image canvas = Image::blank({300, 300}, 1, Color::gray(0.5));
    {
        // The inner scope ends the context before the canvas is read, so its drawing is finished
        // by then.
        DrawingContext c(canvas);
        doc->drawPage(2, c, {0, 0, 300, 300});
    }
    // 1024 x 1448 fitted into 300 x 300: scale 300/1448, centred across.
    double s = 300.0 / 1448, left = (300 - 1024 * s) / 2;
    // With s about 0.207 the page is 212 pixels wide and starts at about 43.9. The box centre
    // (200, 200) lands on pixel (85, 41), and the bare page point (20, 20) on (48, 4).
    EXPECT_TRUE(near(canvas.pixelAt(int(left + 200 * s), int(200 * s)), Color::blueColor(), 0.05));
    // The paper is not painted: the caller's background shows.
    EXPECT_TRUE(near(canvas.pixelAt(int(left + 20 * s), int(20 * s)), Color::gray(0.5)));
}

TEST_F(PdfTest, PagesMayHaveTheirOwnSizeAndAnEmptyDocumentHasOneBlankPage) {
    PdfWriter writer(kQuotePage);
    // Without an argument a page takes the writer's size; the next one brings its own.
    writer.beginPage();
    writer.beginPage({612, 792});
    EXPECT_EQ(writer.pageCount(), 2);
    const std::string pdf = writer.finish();
    // A page begun after the end goes nowhere.
    writer.beginPage().fillRect({0, 0, 10, 10});
    // Calling finish again gives the same bytes instead of ending the document twice, and the late
    // page is not counted.
    EXPECT_EQ(writer.finish(), pdf);
    EXPECT_EQ(writer.pageCount(), 2);
    auto doc = PdfDocument::openData(pdf);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pageSize(1), kQuotePage);
    EXPECT_EQ(doc->pageSize(2), (Size{612, 792}));

    // No page is begun here. The writer supplies one itself, since checkFile answers NoPages for a
    // document that has none.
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
        // The writer is destroyed before the file is opened, so the test also shows that its
        // destruction leaves the finished file intact.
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
    // Sixty bytes keep the PDF signature but little else, so recognising the first bytes is not
    // enough to open a document.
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
        // Rendering each page the reader reports also exercises contents that may have been cut;
        // the images themselves are not checked.
        for (int page = 1; page <= cut->pageCount(); ++page) cut->renderPage(page, {64, 90});
    }
}

TEST_F(PdfTest, LinksGiveTheirAreaAndTarget) {
    // Cairo writes the annotations of pages that have content only.
    PdfWriter writer({600, 800});
    DrawingContext& first = writer.beginPage();
    first.fillRect({0, 0, 10, 10});
    // The links are written with cairo's own tags on the page's context, in the same coordinates
    // as the drawing.
    cairo_t* cr = first.cairo();
    cairo_tag_begin(cr, CAIRO_TAG_LINK, "uri='http://example.com/brochure' rect=[50 60 200 30]");
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    // This link names a place that is defined two pages later, so it can be resolved only once the
    // document is finished.
    cairo_tag_begin(cr, CAIRO_TAG_LINK, "dest='prices' rect=[300 700 80 40]");
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    writer.beginPage().fillRect({0, 0, 10, 10});
    DrawingContext& third = writer.beginPage();
    third.fillRect({0, 0, 10, 10});
    cairo_tag_begin(third.cairo(), CAIRO_TAG_DEST, "name='prices'");
    cairo_tag_end(third.cairo(), CAIRO_TAG_DEST);
    auto doc = PdfDocument::openData(writer.finish());
    ASSERT_TRUE(doc);

    std::vector<PdfLink> links = doc->links(1);
    ASSERT_EQ(links.size(), 2u);
    // Poppler lists the last annotation first; the named destination is on page 3.
    EXPECT_EQ(links[0].page, 3);
    EXPECT_EQ(links[0].uri, "");
    // A PDF measures upwards from the bottom of the page while these rects measure downwards from
    // the top. On a page 800 high, the link at y 60 with height 30 is stored as 710 to 740 and
    // must come back as it was given.
    EXPECT_EQ(links[0].rect, Rect(300, 700, 80, 40));
    EXPECT_EQ(links[1].uri, "http://example.com/brochure");
    // A link carries either a target page or a uri; page 0 and the empty string stand for the one
    // it lacks.
    EXPECT_EQ(links[1].page, 0);
    EXPECT_EQ(links[1].rect, Rect(50, 60, 200, 30));
    // Page 2 exists without links and page 9 does not exist; both give an empty list.
    EXPECT_TRUE(doc->links(2).empty());
    EXPECT_TRUE(doc->links(9).empty());
}

// Poppler makes room for every object declared before it reads one (about 40
// bytes an entry): a few hundred bytes declaring millions cost gigabytes on
// every open.
TEST_F(PdfTest, DocumentsDeclaringFarMoreObjectsThanTheyHoldAreRefusedBeforeReading) {
    using testsupport::handMadePages;
    const std::string page = "0 0 612 792";
    // The stream announces three million entries and contains none. The startxref value 9 is the
    // offset of the object right after the nine-byte header line.
    const std::string xrefStream = "%PDF-1.5\n1 0 obj\n<< /Type /XRef/Size 3000000 /W [1 2 1] /Length 0 >>\nstream\n"
                                   "\nendstream\nendobj\nstartxref\n9\n%%EOF\n";
    // Size stays at a modest 4 here while the second Index pair runs from 2999990 for ten entries,
    // up to 3000000. Looking at Size alone would let this one pass.
    const std::string indexed = "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 4 /Index [0 4 2999990 10] /W [1 2 1] "
                                "/Length 0 >>\nstream\n\nendstream\nendobj\nstartxref\n9\n%%EOF\n";
    // Damaged: no table, so poppler's repair numbers what it finds.
    const std::string numbered = "%PDF-1.4\n2999999 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n";
    // Each case puts the large number in a different place of the file format, so the check has to
    // know all of these places.
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"trailer size", handMadePages({page}, 3000000)},
        {"table subsection", handMadePages({page}, std::nullopt, "0 3000000")},
        {"second subsection", "%PDF-1.4\nxref\n0 1\n0000000000 65535 f \n2999990 1\n0000000009 00000 n \n"
                              "trailer\n<< /Size 2 >>\nstartxref\n9\n%%EOF\n"},
        {"stream size", xrefStream},
        {"stream index", indexed},
        {"object number", numbered},
        // Poppler takes a linearized file's page count as it stands.
        {"linearized page count", testsupport::handMadePdf({"<< /Linearized 1 /N 3000000 >>",
                                                            "<< /Type /Pages /Kids [] /Count 0 >>"})},
        {"page tree count", testsupport::handMadePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                      "<< /Type /Pages /Kids [3 0 R] /Count 3000000 >>",
                                                      "<< /Type /Page /Parent 2 0 R >>"})},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // Keeps the inputs tiny, so a refusal can only come from what they declare and not from
        // their own length.
        ASSERT_LT(c.bytes.size(), 600u);
        EXPECT_FALSE(PdfDocument::declaredObjectsFit(c.bytes));
        // Starts as None, so the value seen after openData was put there by the call.
        PdfProblem problem = PdfProblem::None;
        EXPECT_FALSE(PdfDocument::openData(c.bytes, "", &problem));
        EXPECT_EQ(problem, PdfProblem::Oversized);
        const std::string path = home + "/declared.pdf";
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, c.bytes));
        EXPECT_FALSE(PdfDocument::openFile(path, "", &problem));
        EXPECT_EQ(problem, PdfProblem::Oversized);
        // checkFile must reach the same answer as opening does, because callers may ask it first.
        EXPECT_EQ(PdfDocument::checkFile(path), PdfProblem::Oversized);
    }

    // Within what the size allows, however loosely numbered, a document opens;
    // "startxref" and names that only begin with "Size" declare nothing.
    const std::string loose = handMadePages({page}, 60000);
    // A document of one page declares 60000 objects, far more than it holds, but stays under the
    // base allowance of 65536.
    EXPECT_TRUE(PdfDocument::declaredObjectsFit(loose));
    EXPECT_TRUE(PdfDocument::openData(loose));
    // The end of this string also puts two numbers before "endobj", which must not be mistaken for
    // the start of an object with a huge number.
    EXPECT_TRUE(PdfDocument::declaredObjectsFit("%PDF-1.4 /SizeX 99999999 startxref 99999999 99999999 0 endobj"));
    // The limit is a fixed base plus the size in bytes: a file of 343 bytes may declare 65,879
    // objects.
    EXPECT_EQ(PdfDocument::objectLimitForSize(343), 65536u + 343u);
    // Every document the writer makes passes.
    EXPECT_TRUE(PdfDocument::declaredObjectsFit(threePageQuote("Quote")));
}

TEST_F(PdfTest, TheCheckSaysWhyAFileCannotBeShown) {
    const std::string plain = home + "/plain.pdf", locked = home + "/locked.pdf";
    ASSERT_TRUE(fnd::FileManager::writeFileAtomically(plain, threePageQuote()));
    // NoPages is kept apart from Unreadable: such a file can be read but has nothing to show. A
    // server's error page saved under a PDF name counts as Unreadable.
    const struct {
        const char* name;
        std::string bytes;
        PdfProblem problem;
    } cases[] = {
        {"three pages", threePageQuote(), PdfProblem::None},
        {"no pages", testsupport::handMadePages({}), PdfProblem::NoPages},
        {"html error page", "<html><body>502 Bad Gateway</body></html>", PdfProblem::Unreadable},
        {"cut short", threePageQuote().substr(0, 60), PdfProblem::Unreadable},
        {"empty", "", PdfProblem::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one path, so each answer must come from the file as it is now and not
        // from an earlier check.
        const std::string path = home + "/checked.pdf";
        ASSERT_TRUE(fnd::FileManager::writeFileAtomically(path, c.bytes));
        EXPECT_EQ(PdfDocument::checkFile(path), c.problem);
    }
    EXPECT_EQ(PdfDocument::checkFile(home + "/missing.pdf"), PdfProblem::Unreadable);
    // Encryption needs an external tool. The skip comes after the checks that do without it, so
    // those still run on a machine that lacks the tool.
    if (!testsupport::encryptPdf(plain, locked, "pw")) GTEST_SKIP() << "qpdf is not installed";
    EXPECT_EQ(PdfDocument::checkFile(locked), PdfProblem::Locked);
    // A wrong password gives the same answer as none, so a caller can treat both as a reason to
    // ask for one.
    EXPECT_EQ(PdfDocument::checkFile(locked, "wrong"), PdfProblem::Locked);
    EXPECT_EQ(PdfDocument::checkFile(locked, "pw"), PdfProblem::None);
    PdfProblem problem = PdfProblem::None;
    // Opening without the password fails and passes the same reason out through the pointer.
    EXPECT_FALSE(PdfDocument::openFile(locked, "", &problem));
    EXPECT_EQ(problem, PdfProblem::Locked);
}
