// The quote document: its page layout as a table of cases, the PDF made from
// it page by page, and printing and mailing it.
#include "Classes/Order/QuoteOrderPDFViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/UI/Label.h"
#include "tests/order_screens/OrderScreensFixture.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/AlertButtons.h"

#include <glib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

using ordertest::DemoOrderTest;
namespace fm = fnd::FileManager;

// The number is padded to two digits so that, up to 99, no name is part of another. Unpadded, a
// search for "Widget-1" would also hit "Widget-12", and the tests that look for names in page text
// would see lines on the wrong page.
std::string lineName(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "Widget-%02d", n);
    return text;
}

// An order of n lines of a real demo product, each named by its number.
std::shared_ptr<QuoteOrderEntity> orderOfLines(const std::shared_ptr<vantorel_product_Entity>& product, int n) {
    auto order = std::make_shared<QuoteOrderEntity>();
    order->number = "rep_261226101010";
    order->mdate = "12/26/2026 10:10:10";
    order->currency = "USD";
    // The rate is a percentage of the total still to be paid: 90 turns 2,277.00 into 2,049.30,
    // which the three-page test expects.
    order->discountRat = 90;
    order->customer->customer_name = "Harbour Supplies";
    order->setCustomerNote("Deliver before noon");
    for (int i = 1; i <= n; ++i) {
        auto line = std::make_shared<QuoteOrderItemEntity>();
        // All lines share one product entity, so the name and SKU set on the line itself are what
        // tell the lines apart in the document.
        line->product = product;
        line->name = lineName(i);
        line->sku = "SKU" + std::to_string(i);
        line->currency = "USD";
        // Line i holds i pieces, so n lines hold n(n+1)/2: 22 lines make 253 pieces, and at the
        // final price of 9 the total is 2,277. Changing the quantity or the prices here changes
        // the totals expected further down.
        line->quantity = i;
        line->price = 10;
        line->finalPrice = 9;
        order->items.push_back(line);
    }
    return order;
}

// Recognises the first cell of a line row by its geometry alone: a label at x 60, 80 high and four
// units wide. Each row has one such cell, so counting them counts rows. The width is compared with
// a tolerance because it is computed from kUnit. If the column's place or size changes in the
// layout, this must change with it, or the layout test counts no rows.
bool isLineNumberCell(const ui::View& view) {
    auto* label = dynamic_cast<const ui::Label*>(&view);
    const gfx::Rect f = view.frame();
    return label && f.origin.x == 60 && f.size.height == 80 &&
           std::abs(f.size.width - 4 * QuoteOrderPDFViewController::kUnit) < 0.01;
}

// One layout to expect for a number of lines. rowsPerPage lists just the pages that hold line
// rows, while pages counts them all, so seven lines give {7} and yet 2 pages.
struct LayoutCase {
    int lines;
    bool logo;
    std::vector<int> rowsPerPage;
    double firstRowTop; // the first line row's top edge
    std::size_t pages;
};

// GoogleTest finds this by its name and argument type and uses it to describe a case in its
// output; without it a failing case would be shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.lines << (c.logo ? " lines with logo" : " lines without logo");
}

// Adds the parameter to the demo fixture in a class of its own, so that the plain tests below can
// go on using DemoOrderTest without one.
class QuoteDocumentLayout : public DemoOrderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Builds the document for one case and walks the views recorded for each page, counting rows,
// noting where the first one starts and checking that each view stays within its page.
TEST_P(QuoteDocumentLayout, LineRowsFillSevenRowsOnTheFirstPageAndFourteenOnEachLaterOne) {
    const LayoutCase& c = GetParam();
    // Both scales of the picture have to go, and before the screen is made, since the header is
    // laid out differently without a logo: the first row starts at 680, not 675.
    if (!c.logo) {
        for (const char* name : {"homelogo.png", "homelogo@2x.png"})
            fm::removeItem(fnd::AppPaths::documents() + "/" + kClient + "/SkinImages/" + name);
    }
    // Checks the precondition both ways: a case with a logo needs the demo client to have one, and
    // a case without needs the removal to have worked. Otherwise the row positions would be
    // measured on the wrong header.
    ASSERT_EQ(SkinManager::hasCustomerImage(std::string("homelogo.png")), c.logo);
    auto product = pricedProducts(1).at(0);
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(product, c.lines));
    // The returned view is not needed; it is asked for so that the screen loads and the pages can
    // be read below.
    screen->view();

    const auto& pages = screen->viewsPageArray();
    ASSERT_EQ(pages.size(), c.pages);
    // currentPage() counts from 0 and stands on the last page once the layout is done, so three
    // pages leave it at 2.
    EXPECT_EQ(screen->currentPage() + 1, int(pages.size()));
    EXPECT_EQ(screen->contentView()->frame().size.height, pages.size() * QuoteOrderPDFViewController::kPageHeight);

    std::vector<int> rows;
    // -1 means that no row has been met yet; a real top edge is not negative.
    double firstTop = -1;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        int count = 0;
        std::string pageNumber;
        for (const auto& view : pages[p]) {
            if (isLineNumberCell(*view)) {
                // The number cell sits 10 points below the top of its row, so a cell at 685
                // belongs to a row starting at 675. Only the first row met sets the value.
                if (firstTop < 0) firstTop = view->frame().origin.y - 10;
                ++count;
            }
            // Nothing runs past the document's right frame line.
            if (dynamic_cast<ui::Label*>(view.get()) && view->frame().size.width < 1024) {
                // The condition above leaves out labels of 1024 points or more, which are as wide
                // as the page itself and would always pass the frame line.
                EXPECT_LE(view->frame().maxX(), QuoteOrderPDFViewController::kRight)
                    << static_cast<ui::Label*>(view.get())->text();
            }
            // Every view lies on the page it was recorded for.
            EXPECT_GE(view->frame().origin.y, p * QuoteOrderPDFViewController::kPageHeight);
            // Frames are in document coordinates, not page ones: with pages of 1448 points, the
            // second page runs from 1448 to 2896. One point of overlap at the bottom is allowed.
            EXPECT_LE(view->frame().maxY(), (p + 1) * QuoteOrderPDFViewController::kPageHeight + 1);
        }
        // The page number comes first on every page.
        auto* number = dynamic_cast<ui::Label*>(pages[p].front().get());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), "- Page " + std::to_string(p + 1) + " -");
        // A page without line rows adds nothing, to match how rowsPerPage is written.
        if (count) rows.push_back(count);
    }
    EXPECT_EQ(rows, c.rowsPerPage);
    // Without lines firstTop is still -1, and the 0 in the case is a mere filler, so there is
    // nothing to compare.
    if (c.lines) {
        EXPECT_EQ(firstTop, c.firstRowTop);
    }
}

// The counts lie on both sides of each page's limit: 7 fills the first page and 8 spills one row
// over; 21 is 7 + 14 and 22 starts a third page of rows. With 7 or 21 lines the last page holds no
// line row at all.
INSTANTIATE_TEST_SUITE_P(Pages, QuoteDocumentLayout,
                         ::testing::Values(LayoutCase{0, true, {}, 0, 1}, LayoutCase{1, true, {1}, 675, 1},
                                           LayoutCase{7, true, {7}, 675, 2}, LayoutCase{7, false, {7}, 680, 2},
                                           LayoutCase{8, true, {7, 1}, 675, 2}, LayoutCase{21, true, {7, 14}, 675, 3},
                                           LayoutCase{22, false, {7, 14, 1}, 680, 3}));

TEST_F(DemoOrderTest, ABreakIsTakenWhenTheRoomLeftIsLessThanTheHeightAndSixty) {
    struct Case {
        double offset; // the running height's place on page 0
        double height;
        bool breaks;
    } cases[] = {{1298, 90, false},  {1299, 90, true},  {1338, 50, false},  {1339, 50, true},
                 {1218, 170, false}, {1219, 170, true}, {1298.9, 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.height);
        // Each case gets a new screen, because a break adds a page and moves the running height,
        // which would carry over into the next case.
        auto screen = std::make_shared<QuoteOrderPDFViewController>();
        screen->setOrder(orderOfLines(pricedProducts(1).at(0), 0));
        screen->view();
        const int page = screen->currentPage();
        const std::size_t onPage = screen->viewsPageArray()[std::size_t(page)].size();
        // The running height is measured from the top of the document, so the offset within the
        // page is added to the heights of the pages before it.
        screen->setCurrentContentHeight(page * QuoteOrderPDFViewController::kPageHeight + c.offset);
        // The call does more than answer: when it returns true it has already closed the page,
        // opened the next one and moved the running height there. Calling it twice for one block
        // could therefore be felt in the layout.
        EXPECT_EQ(screen->needToChangePageForHeight(c.height), c.breaks);
        if (!c.breaks) {
            EXPECT_EQ(screen->currentPage(), page);
            continue;
        }
        EXPECT_EQ(screen->currentPage(), page + 1);
        // The next page starts 60 points below its top edge: after page 0 the running height is
        // 1448 + 60 = 1508.
        EXPECT_EQ(screen->currentContentHeight(), (page + 1) * QuoteOrderPDFViewController::kPageHeight + 60);
        // A thickness-2 line closes the page left; the new page starts with its number.
        const auto& left = screen->viewsPageArray()[std::size_t(page)];
        // One view more than before is the closing line. The new page's views must not end up on
        // the page that was left.
        ASSERT_EQ(left.size(), onPage + 1);
        // The line is drawn at the height where the break was taken, not at the foot of the page.
        // It runs from x 60 to 964, which makes 905 points because both ends count.
        EXPECT_EQ(left.back()->frame(), gfx::Rect(60, page * 1448 + c.offset, 905, 2));
        auto* number = dynamic_cast<ui::Label*>(screen->viewsPageArray().back().front().get());
        ASSERT_NE(number, nullptr);
        // page counts from 0 and the printed number from 1, and this is the page after it, hence +
        // 2.
        EXPECT_EQ(number->text(), "- Page " + std::to_string(page + 2) + " -");
    }
}

// Both end points belong to the line: from 60 to 964 is 964 - 60 + 1 = 905 points, and from 10 to
// 60 is 51. The thickness becomes the height of a level line and the width of an upright one. Two
// equal points give a dot of 1 by 1.
TEST_F(DemoOrderTest, LinesAreOnePointLongerThanTheirEndsApart) {
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 0));
    screen->view();
    struct Case {
        gfx::Point from, to;
        int width;
        // No frame means that the line is slanted and that no view may be added for it.
        std::optional<gfx::Rect> frame;
    } cases[] = {{{60, 100}, {964, 100}, 2, gfx::Rect(60, 100, 905, 2)},
                 {{316, 10}, {316, 60}, 1, gfx::Rect(316, 10, 1, 51)},
                 {{10, 10}, {20, 30}, 1, std::nullopt},
                 {{10, 10}, {10, 10}, 1, gfx::Rect(10, 10, 1, 1)}};
    for (const Case& c : cases) {
        // The lines pile up on the same page from case to case, so each case compares with the
        // count just before its own call.
        const std::size_t before = screen->viewsPageArray().back().size();
        screen->addLineFromPoint(c.from, c.to, c.width);
        const auto& page = screen->viewsPageArray().back();
        ASSERT_EQ(page.size(), before + (c.frame ? 1 : 0));
        if (c.frame) {
            EXPECT_EQ(page.back()->frame(), *c.frame);
        }
    }
}

// The PDF of a three-page quote: pages of 1024 by 1448 points, each holding
// the text of its own lines, the column header on each, totals and signature last.
TEST_F(DemoOrderTest, AThreePageQuoteGivesThreePagesEachWithItsOwnLines) {
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 22));
    screen->view();
    // Solid black ink lets the rendered page be checked by counting dark pixels.
    gfx::Image ink = gfx::Image::blank({192, 132}, 1, gfx::Color::blackColor());
    screen->setSignature(ink);
    const std::string bytes = screen->createPDFData();
    auto pdf = gfx::PdfDocument::openData(bytes);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pageCount(), 3);
    const std::string path = home + "/quote-three-pages.pdf";
    ASSERT_TRUE(fm::writeFileAtomically(path, bytes));
    testsupport::keepScreenshot(path);

    // First and last line of each page, both included: 7 + 14 + 1 rows.
    const std::pair<int, int> linesOnPage[] = {{1, 7}, {8, 21}, {22, 22}};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(pdf->pageSize(page), (gfx::Size{1024, 1448}));
        const std::string text = pdf->pageText(page);
        for (int n = 1; n <= 22; ++n) {
            const bool here = n >= linesOnPage[page - 1].first && n <= linesOnPage[page - 1].second;
            // Compares found with expected, so a line that turns up on a page where it does not
            // belong fails just like a missing one.
            EXPECT_EQ(text.find(lineName(n)) != std::string::npos, here) << lineName(n);
        }
        EXPECT_NE(text.find(Language::text("QTY")), std::string::npos); // the header repeats
        EXPECT_NE(text.find("- Page " + std::to_string(page) + " -"), std::string::npos);
        EXPECT_EQ(text.find(Language::text("DISCOUNTEDTOTAL")) != std::string::npos, page == 3);
        EXPECT_EQ(text.find(Language::text("SIGNATUREOFCUSTOMER")) != std::string::npos, page == 3);
    }
    const std::string first = pdf->pageText(1);
    EXPECT_NE(first.find("Harbour Supplies"), std::string::npos);
    EXPECT_NE(first.find("Deliver before noon"), std::string::npos);
    EXPECT_NE(first.find("rep_261226101010"), std::string::npos);
    // The order time in the language's date form, not as stored.
    EXPECT_NE(first.find("10:10 12/26/26"), std::string::npos) << first;
    const std::string last = pdf->pageText(3);
    EXPECT_NE(last.find("$2,277.00"), std::string::npos) << last; // 253 pieces at 9
    EXPECT_NE(last.find("90.00%"), std::string::npos);            // the order's rate
    EXPECT_NE(last.find("$2,049.30"), std::string::npos);         // 90 % of the total

    // The signature is drawn into its box on the last page.
    const gfx::Rect box = screen->signatureValue()->frame();
    // Rendered at the size of the page in points, so one pixel is one point and the box's frame
    // can be used as pixel coordinates.
    gfx::Image rendered = pdf->renderPage(3, {1024, 1448});
    int dark = 0;
    // The box's frame counts from the top of the document; taking off the two pages before it
    // gives its place on page 3.
    const double top = box.origin.y - 2 * 1448;
    // Samples every fourth pixel, keeping 4 pixels inside the box so that its edges do not count.
    // A box of the ink's own 192 by 132 gives about 46 x 31 = 1426 samples, so more than 1000 dark
    // ones means that most of it is inked.
    for (int y = int(top) + 4; y < int(top + box.size.height) - 4; y += 4)
        for (int x = int(box.origin.x) + 4; x < int(box.maxX()) - 4; x += 4) dark += rendered.pixelAt(x, y).red < 0.2;
    EXPECT_GT(dark, 1000);
    rendered.writePNG(home + "/quote-page3.png");
    testsupport::keepScreenshot(home + "/quote-page3.png");
}

// What a command-line tool printed, and whether it ran to a good end.
struct ToolRun {
    bool ok = false;
    std::string output;
};

// Runs the tool and waits for its end. The arguments are taken by value because argv points into
// these very strings, which have to stay unchanged until the call returns. If the tool cannot be
// started, ok stays false and the output empty.
ToolRun runTool(std::vector<std::string> args) {
    std::vector<gchar*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The argument list has to end with a null pointer, which is how GLib finds its end.
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gint status = 0;
    ToolRun run;
    if (g_spawn_sync(nullptr, argv.data(), nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                     nullptr, nullptr, &out, nullptr, &status, nullptr)) {
        // False for a non-zero exit code as well as for an end by a signal; having started is not
        // enough.
        run.ok = g_spawn_check_wait_status(status, nullptr);
        run.output = out ? out : "";
    }
    g_free(out);
    return run;
}

// Counts without overlap, going on behind each hit. The word must not be empty: the search would
// then never move forward.
int occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// The quote PDF as other programs read it: the page sizes, each page's own text
// and the signature picture as the poppler tools find them in the file.
TEST_F(DemoOrderTest, ThePdfOfAThreePageQuoteReadsRightInOtherPrograms) {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdfimages", "pdftoppm"}) {
        gchar* found = g_find_program_in_path(tool);
        const bool installed = found != nullptr;
        // Freed before the decision, since GTEST_SKIP leaves the test at once.
        g_free(found);
        if (!installed) GTEST_SKIP() << tool << " is not installed";
    }
    // Seven line rows on the first page and fourteen on each later one: three
    // lines more than two pages hold open a third page that also takes the totals.
    constexpr int kFirstPageRows = 7, kLaterPageRows = 14, kLines = kFirstPageRows + kLaterPageRows + 3;
    // With 24 lines this gives 1 to 7, 8 to 21 and 22 to 24.
    const std::pair<int, int> linesOnPage[] = {{1, kFirstPageRows},
                                               {kFirstPageRows + 1, kFirstPageRows + kLaterPageRows},
                                               {kFirstPageRows + kLaterPageRows + 1, kLines}};
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), kLines));
    screen->view();
    // A signature of a size no product picture has, to find it among the images
    // (the PDF may pad its rows by a few pixels).
    constexpr int kInkWidth = 251, kInkHeight = 97;
    screen->setSignature(gfx::Image::blank({kInkWidth, kInkHeight}, 1, gfx::Color::blackColor()));
    const std::string path = home + "/quote-read-by-poppler.pdf";
    ASSERT_TRUE(fm::writeFileAtomically(path, screen->createPDFData()));
    testsupport::keepScreenshot(path);

    // Giving a page range makes pdfinfo print a size for each page instead of a single one.
    const ToolRun info = runTool({"pdfinfo", "-f", "1", "-l", "3", path});
    ASSERT_TRUE(info.ok) << info.output;
    EXPECT_NE(info.output.find("Pages:           3"), std::string::npos) << info.output;
    for (int page = 1; page <= 3; ++page) {
        EXPECT_NE(info.output.find("Page    " + std::to_string(page) + " size:  1024 x 1448 pts"), std::string::npos)
            << info.output;
    }

    // The page each line was found on, 0 for not found yet. Lines count from 1, so the first entry
    // stays unused.
    std::vector<int> pageOfLine(kLines + 1, 0);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string n = std::to_string(page);
        // The same first and last page limits the text to one page, and the closing "-" sends it
        // to standard output, where runTool collects it.
        const ToolRun text = runTool({"pdftotext", "-f", n, "-l", n, "-enc", "UTF-8", path, "-"});
        ASSERT_TRUE(text.ok);
        for (int line = 1; line <= kLines; ++line) {
            const int seen = occurrences(text.output, lineName(line));
            EXPECT_LE(seen, 1) << lineName(line);
            if (seen) {
                EXPECT_EQ(pageOfLine[line], 0) << lineName(line) << " is on two pages";
                pageOfLine[line] = page;
            }
        }
        // The column header on every page, the totals on the last one only.
        for (const char* key : {"NUMBER", "NAME", "SKU", "DETAILS", "QTY", "PRICE"}) {
            EXPECT_NE(text.output.find(Language::text(key)), std::string::npos) << key;
        }
        for (const char* key : {"ORIGINALTOTAL", "DISCOUNTEDTOTAL", "SIGNATUREOFCUSTOMER"}) {
            EXPECT_EQ(text.output.find(Language::text(key)) != std::string::npos, page == 3) << key;
        }
        EXPECT_NE(text.output.find("- Page " + n + " -"), std::string::npos);
    }
    // The loop above catches lines seen twice; this one also catches a line seen nowhere, whose
    // entry is still 0.
    for (int line = 1; line <= kLines; ++line) {
        int expected = 0;
        for (int page = 1; page <= 3; ++page) {
            if (line >= linesOnPage[page - 1].first && line <= linesOnPage[page - 1].second) expected = page;
        }
        EXPECT_EQ(pageOfLine[line], expected) << lineName(line);
    }

    // pdfimages -list: "page num type width height ...", two heading lines first.
    const ToolRun images = runTool({"pdfimages", "-list", path});
    ASSERT_TRUE(images.ok);
    std::vector<int> signaturePages;
    std::istringstream rows(images.output);
    std::string row;
    for (int skip = 0; skip < 2 && std::getline(rows, row); ++skip) {}
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        int page = 0, num = 0, width = 0, height = 0;
        std::string type;
        // A row that does not parse is passed over. The width may differ by up to 8 pixels for the
        // padding, but the height has to match exactly.
        if (fields >> page >> num >> type >> width >> height && std::abs(width - kInkWidth) <= 8 &&
            height == kInkHeight)
            signaturePages.push_back(page);
    }
    // The whole list is compared, so a second copy of the signature, even on page 3, fails too.
    EXPECT_EQ(signaturePages, std::vector<int>{3}) << images.output;

    // pdftoppm opens the file and draws every page at full size.
    const std::string prefix = home + "/quote-poppler";
    // At 72 dots per inch one point is one pixel, so the pictures come out at the page's 1024 by
    // 1448.
    ASSERT_TRUE(runTool({"pdftoppm", "-png", "-r", "72", path, prefix}).ok);
    for (int page = 1; page <= 3; ++page) {
        const std::string png = prefix + "-" + std::to_string(page) + ".png";
        const gfx::Image picture = gfx::Image::imageWithContentsOfFile(png);
        ASSERT_TRUE(picture) << png;
        EXPECT_EQ(picture.pixelWidth(), 1024);
        EXPECT_EQ(picture.pixelHeight(), 1448);
        testsupport::keepScreenshot(png);
    }
}

// Switches the language under a finished document: the labels the screen keeps by name and the
// print button follow, while the page number keeps its text.
TEST_F(DemoOrderTest, ALanguageChangeRelabelsTheKeptLabelsOnly) {
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 1));
    screen->view();
    // The first layout puts a space after the colon and updateLanguage does not, hence the two
    // different expectations.
    ASSERT_EQ(screen->keptLabel("signatureLabel")->text(), Language::text("SIGNATUREOFCUSTOMER") + ": ");
    const int language = LanguageManager::sharedInstance().currentLanguage();
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    // The cached texts have to go before updateLanguage and the expectations read them, or both
    // could still be in the old language.
    Language::resetLanguageCache();
    screen->updateLanguage(nullptr);
    EXPECT_EQ(screen->keptLabel("signatureLabel")->text(), Language::text("SIGNATUREOFCUSTOMER") + ":");
    EXPECT_EQ(screen->keptLabel("itemPriceLabel")->text(), Language::text("PRICE"));
    EXPECT_EQ(screen->btnPrintPdf()->currentTitle(), Language::text("PRINT"));
    auto* number = dynamic_cast<ui::Label*>(screen->viewsPageArray()[0].front().get());
    EXPECT_EQ(number->text(), "- Page 1 -");
    // The language manager is shared, so the earlier choice is put back. The checks since the
    // change do not end the test when they fail, so this line is still reached.
    LanguageManager::sharedInstance().setCurrentLanguage(language);
}

TEST_F(DemoOrderTest, ThePrintSheetSendsThePdfToTheChosenQueue) {
    testsupport::PrivateCups cups;
    if (!cups.start()) GTEST_SKIP() << cups.error();
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 9));
    showInNavigation(screen);
    ASSERT_TRUE(tap(screen->btnPrintPdf()));
    ui::View* printButton = nullptr;
    // The screen's own button carries the same text as the one on the sheet, so it is told apart
    // by its pointer.
    for (ui::View* v : automation->viewsWithText(Language::text("PRINT"))) {
        if (v != screen->btnPrintPdf()) printButton = v;
    }
    ASSERT_NE(printButton, nullptr) << "the print sheet shows";
    EXPECT_NE(automation->viewWithText(cups.queue()), nullptr);
    screenshot("quote-print-sheet");
    ASSERT_TRUE(tap(printButton));
    EXPECT_EQ(alert(), nullptr) << alertMessage();
    const std::string printed = cups.waitForOutput();
    auto pdf = gfx::PdfDocument::openData(printed);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pageCount(), 2);
    // Nine lines are seven on the first page and two on the second, so the last one proves that
    // the second page was printed with its content.
    EXPECT_NE(pdf->pageText(2).find("Widget-09"), std::string::npos);

    // A queue that is gone: the refusal is told.
    EXPECT_FALSE(screen->printToPrinter(std::string("NoSuchQueue")));
    ASSERT_NE(alert(), nullptr);
    // rfind with position 0 tests for a beginning; what follows the fixed text in the message is
    // left open.
    EXPECT_EQ(alertMessage().rfind(Language::text("PRINTFAILED"), 0), 0u);
}

using testsupport::alertComes;

TEST_F(DemoOrderTest, MailHandsTheQuoteAsOrderPdfWithTheCustomerInTheSubject) {
    testsupport::TestMailHandler handler;
    if (!fnd::MailComposer::canSendMail()) GTEST_SKIP() << "xdg-email is not installed";
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 2));
    showInNavigation(screen);
    ASSERT_TRUE(tap(screen->btnEmail()));
    ASSERT_TRUE(alertComes(*automation));
    // Handed to the mail program, not sent: the person sends it from there.
    EXPECT_EQ(alert()->title(), Language::text("MAILHANDEDOVER"));
    EXPECT_NE(alert()->title(), Language::text("FILEHAVSBEENEMAILED"));
    screenshot("quote-mail-handed");
    // Answered before the next tap, so that the alert awaited after it can only be the second
    // mail's.
    answerAlertKey("OK");

    screen->order()->customer->customer_name = std::string();
    ASSERT_TRUE(tap(screen->btnEmail()));
    ASSERT_TRUE(alertComes(*automation));
    answerAlertKey("OK");
    auto mails = handler.handedMails();
    ASSERT_EQ(mails.size(), 2u);
    // The subject is percent-encoded: %5B and %5D are square brackets and %20 is a space, so this
    // reads "[Order-Harbour Supplies]". Without a customer name the dash goes too, leaving
    // "[Order]".
    EXPECT_NE(mails[0].find("subject=%5B" + std::string("Order") + "-Harbour%20Supplies%5D"), std::string::npos)
        << mails[0];
    EXPECT_NE(mails[1].find("subject=%5BOrder%5D"), std::string::npos) << mails[1];
    // The quote goes out as Order.pdf, a file the desktop reads as a PDF.
    for (const auto& attached : handler.attachedFiles()) {
        EXPECT_EQ(fnd::FileManager::lastPathComponent(attached), "Order.pdf");
        EXPECT_EQ(testsupport::TestMailHandler::mediaTypeOnDisk(attached), "application/pdf");
    }
}

// A mail program that takes its time: the tap comes back at once, the window
// goes on answering, and the alert comes when the mail program has the mail.
TEST_F(DemoOrderTest, ASlowMailProgramNeverHoldsUpTheWindow) {
    testsupport::TestMailHandler handler(2.0);
    if (!fnd::MailComposer::canSendMail()) GTEST_SKIP() << "xdg-email is not installed";
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 2));
    showInNavigation(screen);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tap(screen->btnEmail()));
    // The time covers the tap and the settling after it. The bound of one second lies below the
    // 2.0 given to the handler, so waiting for the mail program would exceed it.
    const double tapTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(tapTook, 1.0) << "the tap waited for the mail program";
    EXPECT_EQ(alert(), nullptr);
    bool turned = false;
    // A posted task that gets its turn shows that the main loop is running while the mail is still
    // on its way.
    fnd::RunLoop::main().post([&] { turned = true; });
    automation->runPending();
    EXPECT_TRUE(turned);
    // Has to be checked before the alert is awaited: it shows that the mail program was really
    // still busy during the checks above.
    EXPECT_TRUE(handler.handedMails().empty());
    ASSERT_TRUE(alertComes(*automation));
    EXPECT_EQ(alert()->title(), Language::text("MAILHANDEDOVER"));
    EXPECT_EQ(handler.handedMails().size(), 1u);
}

// No mail program set up (xdg-email alone is not one): the no-account message,
// not a failed send.
TEST_F(DemoOrderTest, WithoutAMailProgramTheQuoteScreenSaysNoneIsSetUp) {
    // Held in a local for the whole test, and made before the screen, so that the tap on the mail
    // button already finds no program.
    testsupport::NoMailProgram none;
    auto screen = std::make_shared<QuoteOrderPDFViewController>();
    screen->setOrder(orderOfLines(pricedProducts(1).at(0), 2));
    showInNavigation(screen);
    ASSERT_TRUE(tap(screen->btnEmail()));
    ASSERT_TRUE(alertComes(*automation, 10));
    EXPECT_EQ(alert()->title(), Language::text("NOTIFICATION"));
    EXPECT_EQ(alertMessage(), Language::text("NOEMAILCONFIG"));
    EXPECT_NE(alert()->title(), Language::text("MAILFAILED"));
    screenshot("quote-mail-none-set-up");
}

} // namespace
