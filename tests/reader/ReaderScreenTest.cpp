#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"
#include "tests/reader/ReaderFixture.h"
#include "tests/support/HandMadePdf.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScreenChecks.h"
#include "tests/support/AlertButtons.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <set>
#include <thread>

namespace {

using namespace readertest;

TEST_F(ReaderScreen, BandTapsAndThePageBarTurnPagesInAWindowOfThree) {
    open();
    EXPECT_EQ(reader->currentPage(), 1);
    EXPECT_EQ(keptPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(reader->scrollView()->contentSize(), (gfx::Size{3072, reader->view()->bounds().height()}));
    EXPECT_EQ(label(), "1 of 10");
    EXPECT_TRUE(reader->mainToolbar()->markButton()->isEnabled());
    EXPECT_EQ(reader->mainToolbar()->titleLabel()->text(), "Ten pages");

    tapAndWait({1010, 384}); // right band
    EXPECT_EQ(reader->currentPage(), 2);
    EXPECT_EQ(reader->scrollView()->contentOffset().x, 1024);
    EXPECT_EQ(label(), "2 of 10");
    tapAndWait({1010, 384});
    EXPECT_EQ(reader->currentPage(), 3);
    EXPECT_EQ(keptPages(), (std::vector<int>{2, 3, 4}));
    tapAndWait({10, 384}); // left band
    EXPECT_EQ(reader->currentPage(), 2);

    // Dragging along the page bar to its right end and lifting shows the last page.
    auto* strip = reader->mainPagebar()->trackControl();
    const gfx::Rect track = strip->convertRectToView(strip->bounds(), nullptr);
    automation->drag({track.x() + 2, track.midY()}, {track.maxX() - 1, track.midY()}, 6, 0.1);
    automation->advance(0.1);
    EXPECT_EQ(reader->currentPage(), 10);
    EXPECT_EQ(keptPages(), (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(reader->scrollView()->contentOffset().x, 2048);
    EXPECT_EQ(label(), "10 of 10");
    EXPECT_FALSE(strip->isUserInteractionEnabled()); // a moment's rest after a jump
    automation->advance(0.3);
    EXPECT_TRUE(strip->isUserInteractionEnabled());
    tapAndWait({1010, 384}); // nothing after the last page
    EXPECT_EQ(reader->currentPage(), 10);

    // A swipe to the left neighbour settles on it.
    automation->drag({600, 384}, {900, 384}, 8, 0.2);
    automation->advance(1);
    EXPECT_EQ(reader->currentPage(), 9);
    EXPECT_EQ(reader->scrollView()->contentOffset().x, 1024);
}

TEST_F(ReaderScreen, DoubleTapsStepTheZoomAndLinksLeadToTheirTargets) {
    open();
    auto* content = reader->contentViews().at(1).get();
    const double minimum = content->minimumZoomScale;
    EXPECT_NEAR(minimum, (reader->view()->bounds().height() - 8) / 792, 1e-9);
    const double expected[] = {minimum + content->zoomAmount(), minimum + 2 * content->zoomAmount(), 3 * minimum,
                               minimum};
    for (double zoom : expected) {
        automation->tapAt({512, 384});
        automation->tapAt({512, 384});
        automation->advance(0.5);
        EXPECT_NEAR(content->zoomScale(), zoom, 1e-6);
    }

    // The tap on the page hides the bars; a later tap beside the links shows them.
    // Touching the middle of the page hid the bars; a tap beside the links a
    // while later shows them, the next touch hides them again and its tap
    // leaves them hidden.
    EXPECT_TRUE(reader->mainToolbar()->isHidden());
    EXPECT_TRUE(reader->mainPagebar()->isHidden());
    automation->advance(1);
    automation->tapAt({512, 650});
    automation->advance(0.5);
    EXPECT_FALSE(reader->mainToolbar()->isHidden());
    EXPECT_FALSE(reader->mainPagebar()->isHidden());
    automation->tapAt({512, 650});
    automation->advance(0.5);
    EXPECT_TRUE(reader->mainToolbar()->isHidden());
    // A touch in an edge band leaves the bars alone.
    automation->advance(1);
    automation->tapAt({512, 650});
    automation->advance(0.5);
    ASSERT_FALSE(reader->mainToolbar()->isHidden());
    automation->tapAt({20, 650});
    automation->advance(0.5);
    EXPECT_FALSE(reader->mainToolbar()->isHidden());

    std::vector<std::string> opened;
    fnd::setOpenUrlHandler([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    tapAndWait(windowPointOnPage(kWebLink.center()));
    fnd::setOpenUrlHandler({});
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/brochure"}));
    EXPECT_EQ(reader->currentPage(), 1);
    tapAndWait(windowPointOnPage(kPageLink.center()));
    EXPECT_EQ(reader->currentPage(), 3);
    EXPECT_EQ(reader->document()->pageNumber(), 3);
}

TEST_F(ReaderScreen, BookmarkedPagesShowInTheOverviewAndAThumbnailJumpsThere) {
    open();
    tapAndWait({1010, 384});
    ASSERT_EQ(reader->currentPage(), 2);
    auto* mark = reader->mainToolbar()->markButton();
    ASSERT_TRUE(automation->tap(mark));
    EXPECT_EQ(reader->document()->bookmarks(), (std::set<int>{2}));
    EXPECT_EQ(mark->tag(), 1);

    ASSERT_TRUE(automation->tap(reader->mainToolbar()->thumbsButton()));
    auto* overview = dynamic_cast<ThumbsViewController*>(reader->presentedViewController());
    ASSERT_NE(overview, nullptr);
    automation->advance(0.1);
    auto* grid = overview->thumbsView();
    EXPECT_EQ(grid->visibleCells().size(), 10u); // 4 columns, rows 1 to 3 in sight
    auto* second = dynamic_cast<ThumbsPageThumb*>(grid->cellForIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->textLabel()->text(), "2");
    EXPECT_TRUE(second->isBookmarkShown());
    EXPECT_FALSE(dynamic_cast<ThumbsPageThumb*>(grid->cellForIndex(0))->isBookmarkShown());

    // Only the bookmarked page in the other list.
    auto* control = overview->mainToolbar()->showControl();
    const gfx::Rect c = control->convertRectToView(control->bounds(), nullptr);
    automation->tapAt({c.maxX() - 8, c.midY()});
    automation->advance(0.1);
    EXPECT_TRUE(overview->showsBookmarked());
    ASSERT_EQ(grid->visibleCells().size(), 1u);
    EXPECT_EQ(dynamic_cast<ThumbsPageThumb*>(grid->cellForIndex(0))->textLabel()->text(), "2");
    settle();
    keepShot("overview-bookmarked");
    {
        // The all-pages icon stands out on its segment's white while the other segment is selected.
        const gfx::Image shot = automation->screenshot();
        const gfx::Rect all = control->rectForSegment(0);
        const gfx::Rect icon = control->convertRectToView(all, nullptr).insetBy(4, 4);
        EXPECT_GT(testsupport::pixelsUnlike(shot, icon, gfx::Color::whiteColor()), 40);
        const gfx::Rect marked = control->convertRectToView(control->rectForSegment(1), nullptr).insetBy(4, 4);
        EXPECT_GT(testsupport::pixelsUnlike(shot, marked, control->tintColor()), 40) << "the selected one too";
    }

    // Back to all pages; a long press marks page 5, a tap on page 6 goes there.
    automation->tapAt({c.x() + 8, c.midY()});
    automation->advance(0.1);
    EXPECT_FALSE(overview->showsBookmarked());
    ASSERT_TRUE(automation->longPress(grid->cellForIndex(4)));
    EXPECT_EQ(reader->document()->bookmarks(), (std::set<int>{2, 5}));
    EXPECT_TRUE(dynamic_cast<ThumbsPageThumb*>(grid->cellForIndex(4))->isBookmarkShown());
    ASSERT_TRUE(automation->tap(grid->cellForIndex(5)));
    automation->advance(0.1);
    EXPECT_EQ(reader->presentedViewController(), nullptr);
    EXPECT_EQ(reader->currentPage(), 6);
    EXPECT_EQ(label(), "6 of 10");
}

TEST_F(ReaderScreen, BackStoresThePageAndBookmarksForTheNextOpening) {
    open();
    reader->pagebarGotoPage(reader->mainPagebar(), 7);
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->markButton()));
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
    automation->advance(1);
    EXPECT_EQ(navigation->topViewController(), root.get());
    reader.reset();
    // The reader covered the navigation bar of the screen below only while it showed.
    navigation->setNavigationBarHidden(false);
    open();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->doneButton()));
    automation->advance(1);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    reader.reset();

    auto again = ReaderDocument::withDocumentFilePath(pdf, std::nullopt);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pageNumber(), 7);
    EXPECT_EQ(again->bookmarks(), (std::set<int>{7}));
    open();
    EXPECT_EQ(reader->currentPage(), 7);
    EXPECT_EQ(reader->mainToolbar()->markButton()->tag(), 1);
    EXPECT_EQ(keptPages(), (std::vector<int>{6, 7, 8}));
}

TEST_F(ReaderScreen, TheReadingStateIsStoredWhenTheProgramEndsOrGoesToTheBackground) {
    const char* events[] = {ui::Application::WillTerminateNotification, ui::Application::WillResignActiveNotification};
    int page = 4;
    for (const char* event : events) {
        SCOPED_TRACE(event);
        open();
        reader->pagebarGotoPage(reader->mainPagebar(), page);
        ASSERT_TRUE(automation->tap(reader->mainToolbar()->markButton()));
        fnd::NotificationCenter::defaultCenter().post(event);
        auto stored = ReaderDocument::withDocumentFilePath(pdf, std::nullopt);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->pageNumber(), page);
        EXPECT_TRUE(stored->bookmarks().count(page));
        navigation->popViewControllerAnimated(false);
        automation->advance(0.1);
        reader.reset();
        ++page;
    }
}

TEST_F(ReaderScreen, ThePageOnScreenIsPopplersRenderingOfIt) {
    open();
    settle();
    const gfx::Image shot = automation->screenshot();
    ASSERT_TRUE(shot);
    keepShot("reader-page");
    auto* page = reader->contentViews().at(1)->contentPage();
    const gfx::Rect onScreen = page->convertRectToView(page->bounds(), nullptr);
    auto pdfDoc = gfx::PdfDocument::openFile(pdf);
    const gfx::Image expected = pdfDoc->renderPage(1, onScreen.size, shot.scale());
    // Sample a grid of points inside the page (away from the bars).
    int compared = 0, differing = 0;
    for (double y = 60; y < onScreen.height() - 60; y += 37) {
        for (double x = 10; x < onScreen.width() - 10; x += 41) {
            const double sx = onScreen.x() + x, sy = onScreen.y() + y;
            if (sy < 70 || sy > 768 - 110) continue; // under the bars
            const gfx::Color a = shot.pixelAt(int(sx * shot.scale()), int(sy * shot.scale()));
            // The page may sit a fraction of a pixel off: any neighbour of the
            // rendering's pixel counts.
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    const gfx::Color b = expected.pixelAt(int(x * shot.scale()) + dx, int(y * shot.scale()) + dy);
                    matched = std::fabs(a.red - b.red) <= 0.1 && std::fabs(a.green - b.green) <= 0.1 &&
                              std::fabs(a.blue - b.blue) <= 0.1;
                }
            }
            ++compared;
            if (!matched) ++differing;
        }
    }
    EXPECT_GT(compared, 100);
    EXPECT_LE(differing, compared / 50) << differing << " of " << compared;
}

TEST_F(ReaderScreen, AFileThatNoLongerOpensGetsNoReaderAndAShrunkFileShowsItsLastPage) {
    auto document = ReaderDocument::withDocumentFilePath(pdf, std::nullopt);
    ASSERT_TRUE(document);
    document->setPageNumber(9);
    document->bookmarks() = {2, 9};
    document->saveReaderDocument();

    ASSERT_TRUE(fm::writeFileAtomically(pdf, "%PDF-1.4 broken"));
    EXPECT_EQ(ReaderViewController::make(document, "Broken"), nullptr);
    fm::removeItem(pdf);
    EXPECT_EQ(ReaderViewController::make(document, "Gone"), nullptr);

    // The update has four pages: the stored page 9 becomes the last one.
    gfx::PdfWriter writer({792, 612});
    for (int i = 0; i < 4; ++i) writer.beginPage().fillRect({0, 0, 10, 10});
    ASSERT_TRUE(writer.finishToFile(pdf));
    open();
    EXPECT_EQ(reader->currentPage(), 4);
    EXPECT_EQ(label(), "4 of 4");
    EXPECT_EQ(keptPages(), (std::vector<int>{2, 3, 4}));
    // A landscape page fits the height of the landscape screen, margins kept.
    const auto* content = reader->contentViews().at(4).get();
    EXPECT_NEAR(content->minimumZoomScale, (reader->view()->bounds().height() - 8) / 612, 1e-9);
}

} // namespace

namespace {

using namespace readertest;

using testsupport::alertComes;

// Taps one of the share sheet's choices, the sheet shown from the share button.
void share(host::Automation& automation, ReaderViewController& reader, int choice) {
    ASSERT_TRUE(automation.tap(reader.mainToolbar()->shareButton()));
    auto* sheet = reader.shareSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    ASSERT_EQ(sheet->numberOfButtons(), 3);
    ASSERT_TRUE(automation.tap(sheet->buttonAtIndex(choice)));
    automation.advance(0.5);
}

TEST_F(ReaderScreen, SharingMailsPrintsAndHandsTheFileToTheDesktopsPdfApplication) {
    open();
    ASSERT_TRUE(automation->tap(reader->mainToolbar()->shareButton()));
    ASSERT_TRUE(reader->shareSheet()->isVisible());
    EXPECT_EQ(reader->shareSheet()->buttonTitleAtIndex(0), Language::text("EMAIL"));
    EXPECT_EQ(reader->shareSheet()->buttonTitleAtIndex(1), Language::text("PRINT"));
    EXPECT_EQ(reader->shareSheet()->buttonTitleAtIndex(2), Language::text("OPENINOTHERAPP"));
    keepShot("reader-share");
    reader->shareSheet()->dismissWithClickedButtonIndex(-1, false);
    automation->advance(0.5);

    {
        testsupport::TestMailHandler handler;
        if (fnd::MailComposer::canSendMail()) {
            share(*automation, *reader, 0);
            ASSERT_TRUE(alertComes(*automation));
            const auto mails = handler.handedMails();
            ASSERT_EQ(mails.size(), 1u);
            EXPECT_NE(mails[0].find("subject=ten.pdf"), std::string::npos) << mails[0];
            EXPECT_NE(mails[0].find("/ten.pdf"), std::string::npos) << mails[0];
            EXPECT_EQ(testsupport::TestMailHandler::mediaTypeOnDisk(handler.attachedFiles().at(0)), "application/pdf");
            ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
            EXPECT_EQ(ui::AlertView::currentAlert()->title(), Language::text("MAILHANDEDOVER"));
            ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
            automation->advance(0.5);
        }
    }
    {
        testsupport::PrivateCups cups;
        if (cups.start()) {
            share(*automation, *reader, 1);
            ASSERT_NE(reader->printSheet(), nullptr) << "PRINT opens the print sheet";
            ASSERT_TRUE(automation->tap(reader->printSheet()->printButton.get()));
            const std::string printed = cups.waitForOutput();
            auto document = gfx::PdfDocument::openData(printed);
            ASSERT_TRUE(document);
            EXPECT_EQ(document->pageCount(), 10);
        }
    }
    // No PDF application on this desktop: the user is told to get one.
    share(*automation, *reader, 2);
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::currentAlert()->message(), Language::text("PLEASEDOWNLOADREADER"));
    ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
}

// PRINT opens the same sheet as the quote: the queues, the copies and the pages
// from and to; the chosen pages reach the queue as often as asked, a bad range
// or a refused job is told to the user.
TEST_F(ReaderScreen, PrintOpensThePrintSheetWithPrinterCopiesAndPages) {
    testsupport::PrivateCups cups;
    if (!cups.start()) GTEST_SKIP() << cups.error();
    open();
    share(*automation, *reader, 1);
    PrintSheetController* sheet = reader->printSheet();
    ASSERT_NE(sheet, nullptr) << (ui::AlertView::currentAlert() ? ui::AlertView::currentAlert()->message() : "");
    EXPECT_NE(automation->viewWithText(cups.queue()), nullptr) << "the queue is listed";
    EXPECT_FALSE(sheet->fewerButton->isEnabled()) << "no fewer than one copy";
    EXPECT_EQ(sheet->toField->placeholder(), "10");
    ASSERT_TRUE(automation->tap(sheet->moreButton.get()));
    EXPECT_EQ(sheet->copiesLabel->text(), "2");
    for (ui::View* control :
         std::initializer_list<ui::View*>{sheet->moreButton.get(), sheet->fewerButton.get(), sheet->fromField.get(),
                                          sheet->toField.get(), sheet->printButton.get()})
        EXPECT_TRUE(testsupport::withinReach(*automation, control));
    ASSERT_TRUE(automation->tap(sheet->fromField.get()));
    automation->typeText("3");
    ASSERT_TRUE(automation->tap(sheet->toField.get()));
    automation->typeText("5");
    automation->tapAt(automation->centerOf(sheet->copiesTitle.get())); // leaves the field
    ASSERT_EQ(reader->printSheet(), sheet) << "a tap inside the sheet keeps it open";
    keepShot("reader-print-sheet");

    // A range past the end is refused with a message, and the sheet stays.
    ASSERT_TRUE(automation->tap(sheet->toField.get()));
    automation->typeText("9");
    ASSERT_TRUE(automation->tap(sheet->printButton.get()));
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::currentAlert()->message().rfind(Language::text("BADPAGERANGE"), 0), 0u);
    ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
    automation->advance(0.5);
    ASSERT_EQ(reader->printSheet(), sheet);
    ASSERT_TRUE(automation->tap(sheet->toField.get()));
    automation->pressKey("ctrl+a");
    automation->typeText("5");
    ASSERT_TRUE(automation->tap(sheet->printButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(reader->printSheet(), nullptr) << "the sheet closes once the job is sent";
    EXPECT_EQ(ui::AlertView::currentAlert(), nullptr);

    auto printed = gfx::PdfDocument::openData(cups.waitForOutput());
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->pageCount(), 6) << "pages 3 to 5, twice";
    std::multiset<std::string> pages;
    for (int page = 1; page <= printed->pageCount(); ++page) {
        std::string text = printed->pageText(page);
        text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }),
                   text.end());
        pages.insert(text);
    }
    EXPECT_EQ(pages, (std::multiset<std::string>{"Page3", "Page3", "Page4", "Page4", "Page5", "Page5"}));

    // A queue that refuses the job: the reader says so.
    PrintSheetController::Choice choice;
    choice.printer = "NoSuchQueue";
    EXPECT_FALSE(reader->printDocument(choice));
    ASSERT_NE(ui::AlertView::currentAlert(), nullptr);
    EXPECT_EQ(ui::AlertView::currentAlert()->message().rfind(Language::text("DOCUMENTPRINTFAILED"), 0), 0u);
    ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
}

// A document named like one of the hand-off tool's options ("--help") is still
// mailed: its name reaches the mail program as the subject, and the reader says
// the mail was handed over only once it was.
TEST_F(ReaderScreen, ADocumentNamedLikeAnOptionIsMailedUnderItsName) {
    const std::string path = fnd::AppPaths::documents() + "/acme/Pdf/--help";
    ASSERT_TRUE(fm::copyItem(pdf, path));
    openDocument(path, "Help");
    testsupport::TestMailHandler handler;
    if (!fnd::MailComposer::canSendMail()) GTEST_SKIP() << "xdg-email is not installed";
    share(*automation, *reader, 0);
    ASSERT_TRUE(alertComes(*automation));
    EXPECT_EQ(ui::AlertView::currentAlert()->title(), Language::text("MAILHANDEDOVER"));
    const auto mails = handler.handedMails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("subject=--help&"), std::string::npos) << mails[0];
    ASSERT_EQ(handler.attachedFiles().size(), 1u);
    EXPECT_EQ(fm::lastPathComponent(handler.attachedFiles()[0]), "--help.pdf");
    ui::AlertView::currentAlert()->dismissWithClickedButtonIndex(0, false);
}

// Links a document carries are handed on only as far as they are safe: a mail
// link keeps its addresses and subject (no attachment, copy or body the
// document chose), a web link with a user and password in it goes nowhere.
TEST_F(ReaderScreen, ADocumentsLinksLeaveWithTheirAddressesAndSubjectOnly) {
    struct Link {
        const char* uri;
        const char* opened; // "" = nothing leaves the program
    } links[] = {
        {"mailto:sales@example.com?subject=Price%20list&attach=/etc/passwd&cc=boss@example.com&body=Hi",
         "mailto:sales@example.com?subject=Price%20list"},
        {"MAILTO:x@example.com?ATTACH=%2Fetc%2Fpasswd&Bcc=spy@example.com", "mailto:x@example.com"},
        {"mailto:?to=a@example.com&subject=a%26b%3Dc", "mailto:a@example.com?subject=a%26b%3Dc"},
        {"http://user:secret@example.com/login", ""},
        {"https://admin@example.com/", ""},
        {"https://example.com/catalogue?page=2", "https://example.com/catalogue?page=2"},
    };
    const std::string path = fnd::AppPaths::documents() + "/acme/Pdf/links.pdf";
    {
        gfx::PdfWriter writer({612, 792});
        gfx::DrawingContext& c = writer.beginPage();
        c.setFillColor(gfx::Color::rgb255(200, 220, 240));
        c.fillRect({0, 0, 612, 792});
        for (size_t i = 0; i < std::size(links); ++i) {
            const std::string attributes =
                "uri='" + std::string(links[i].uri) + "' rect=[100 " + std::to_string(60 + 110 * i) + " 300 60]";
            cairo_tag_begin(c.cairo(), CAIRO_TAG_LINK, attributes.c_str());
            cairo_tag_end(c.cairo(), CAIRO_TAG_LINK);
        }
        ASSERT_TRUE(writer.finishToFile(path));
    }
    auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
    ASSERT_TRUE(document);
    reader = ReaderViewController::pushOnto(navigation.get(), document, "Links");
    ASSERT_TRUE(reader);
    automation->advance(0.5);
    std::vector<std::string> opened;
    fnd::setOpenUrlHandler([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    for (size_t i = 0; i < std::size(links); ++i) {
        SCOPED_TRACE(links[i].uri);
        opened.clear();
        tapAndWait(windowPointOnPage({250, 90.0 + 110 * double(i)}));
        if (*links[i].opened) EXPECT_EQ(opened, std::vector<std::string>{links[i].opened});
        else EXPECT_TRUE(opened.empty()) << opened.front();
        automation->advance(1); // a tap beside a link may show the bars; the next is a fresh tap
    }
    fnd::setOpenUrlHandler({});
}

} // namespace

// The reader opens its file once: every page view and thumbnail after that
// comes from the same open document, even when the file was replaced since.
TEST_F(ReaderScreen, OneOpenDocumentServesEveryPageAndThumbnailOfTheReader) {
    open();
    settle();
    const auto shared = reader->document()->pdfDocument();
    ASSERT_TRUE(shared);
    ASSERT_TRUE(fm::writeFileAtomically(pdf, "%PDF-1.4 replaced while shown"));
    reader->pagebarGotoPage(reader->mainPagebar(), 5);
    settle();
    EXPECT_EQ(keptPages(), (std::vector<int>{4, 5, 6}));
    for (auto& [page, content] : reader->contentViews()) {
        SCOPED_TRACE(page);
        ASSERT_NE(content->contentPage(), nullptr);
        EXPECT_EQ(content->contentPage()->document(), shared);
    }
    // The page shown is drawn: its coloured band lies on white paper.
    const gfx::Image picture = automation->screenshot();
    const gfx::Point band = windowPointOnPage({300, 600});
    const gfx::Color c = picture.pixelAt(int(band.x * picture.scale()), int(band.y * picture.scale()));
    EXPECT_GT(c.blue, 0.4);
    EXPECT_LT(c.green, 0.5);
    keepShot("reader-shared-document");
    auto document = reader->document();
    reader->tappedInToolbarDoneButton(reader->mainToolbar(), nullptr);
    automation->advance(0.5);
    reader.reset();
    settle();
    EXPECT_FALSE(document->pdfDocument()); // closed with its reader
}

// A page side of 1e12 points: the page is shown scaled down to the largest
// page size, on white paper that fills the screen's width or height.
TEST_F(ReaderScreen, AHugePageIsShownAtASaneSize) {
    const std::string huge = fnd::AppPaths::documents() + "/acme/Pdf/huge.pdf";
    ASSERT_TRUE(fm::writeFileAtomically(
        huge, testsupport::handMadePages({"0 0 1000000000000 1000000000000", "0 0 612 1000000000000"})));
    openDocument(huge, "Huge");
    automation->advance(0.5);
    settle();
    ASSERT_EQ(reader->currentPage(), 1);
    auto* content = reader->contentViews().at(1).get();
    ASSERT_NE(content->contentPage(), nullptr);
    EXPECT_EQ(content->contentPage()->bounds().size, (gfx::Size{14400, 14400}));
    // At its smallest zoom the page fills the reader's height less the margins.
    const gfx::Rect shown = content->containerView()->convertRectToView(content->containerView()->bounds(), nullptr);
    const double height = reader->view()->bounds().height() - 2 * ReaderContentView::kContentMargin;
    EXPECT_NEAR(shown.height(), height, 1);
    EXPECT_NEAR(shown.width(), height, 1);
    const gfx::Image picture = automation->screenshot();
    keepShot("reader-huge-page");
    const gfx::Color paper = picture.pixelAt(int(512 * picture.scale()), int(384 * picture.scale()));
    EXPECT_GT(paper.red, 0.95);
    EXPECT_GT(paper.blue, 0.95);
    // The second page is too thin to show at that size: its page view says so.
    auto* thin = reader->contentViews().at(2).get();
    EXPECT_EQ(thin->contentPage(), nullptr);
    ASSERT_NE(thin->messageLabel(), nullptr);
    EXPECT_EQ(thin->messageLabel()->text(), Language::text("THEPAGECANNOTBESHOWN"));
    automation->tapAt({1000, 384}); // the right band turns the page
    automation->advance(0.5);
    automation->advance(0.5);
    settle();
    ASSERT_EQ(reader->currentPage(), 2);
    const gfx::Image turned = automation->screenshot();
    keepShot("reader-page-cannot-be-shown");
    EXPECT_TRUE(testsupport::textIsDrawn(turned, thin->messageLabel()));
    EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, thin->messageLabel()));
}
