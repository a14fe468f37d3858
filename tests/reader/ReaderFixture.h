/*
 * Builds a real window with a navigation stack, writes a ten-page PDF and drives the reader by
 * simulated taps and clock steps. A test opens a document with open() or openDocument(), which
 * fill the shared reader pointer that the other helpers read. Drawing and thumbnail work finish
 * outside the test's own steps, so settle() has to run before images are checked. Set-up and
 * tear-down also reset the shared language manager, and tear-down empties the thumbnail cache, so
 * that one test does not feed the next.
 */
#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Classes/Library/ReaderViewController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/PdfWriter.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestHome.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace readertest {

namespace fm = fnd::FileManager;

// In page points as x, y, width, height. These numbers are repeated in the link tags of
// writeTenPages, so change both together; (200, 125) falls inside this link.
const gfx::Rect kPageLink{100, 100, 200, 50}; // page 1 to page 3
const gfx::Rect kWebLink{100, 300, 200, 50};  // page 1 to a web address

// Ten portrait pages, each with a coloured band and its number; page 1 carries
// a link to page 3 and one to a web address.
inline std::string writeTenPages(const std::string& path) {
    gfx::PdfWriter writer({612, 792});
    for (int page = 1; page <= 10; ++page) {
        gfx::DrawingContext& c = writer.beginPage();
        // The colour differs from page to page: page 1 gets (40, 90, 185), page 10 gets (160, 90,
        // 50). Blue falls by 15 a page and would drop below zero from page 14 on.
        c.setFillColor(gfx::Color::rgb255(40 * (page % 6), 90, 200 - 15 * page));
        c.fillRect({50, 500, 512, 200});
        gfx::TextStyle style{gfx::Font::fontWithName("Helvetica-Bold", 60)};
        c.drawText("Page " + std::to_string(page), {100, 420, 400, 70}, style);
        if (page == 1) {
            cairo_t* cr = c.cairo();
            // The rectangle is given in the attributes, so nothing needs to be drawn between begin
            // and end. The destination is named before it exists; page 3 defines it under the same
            // name.
            cairo_tag_begin(cr, CAIRO_TAG_LINK, "dest='third' rect=[100 100 200 50]");
            cairo_tag_end(cr, CAIRO_TAG_LINK);
            cairo_tag_begin(cr, CAIRO_TAG_LINK, "uri='http://example.com/brochure' rect=[100 300 200 50]");
            cairo_tag_end(cr, CAIRO_TAG_LINK);
        }
        if (page == 3) {
            cairo_tag_begin(c.cairo(), CAIRO_TAG_DEST, "name='third'");
            cairo_tag_end(c.cairo(), CAIRO_TAG_DEST);
        }
    }
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function that
    // returns void.
    EXPECT_TRUE(writer.finishToFile(path));
    return path;
}

class ReaderScreen : public testsupport::TestHome {
protected:
    // The folders must exist before the PDF is written, and the window before the automation that
    // is built on it.
    void SetUp() override {
        TestHome::SetUp();
        LanguageManager::resetSharedInstance();
        fm::createDirectory(fnd::AppPaths::caches(), true);
        fm::createDirectory(fnd::AppPaths::documents() + "/acme/Pdf", true);
        pdf = writeTenPages(fnd::AppPaths::documents() + "/acme/Pdf/ten.pdf");
        window = std::make_unique<ui::Window>();
        window->makeKeyAndVisible();
        root = std::make_shared<ui::ViewController>();
        navigation = std::make_shared<ui::NavigationController>(root);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        automation = std::make_unique<host::Automation>(*window);
    }
    // Pending drawing is settled while window and reader still exist. After they are released, the
    // queue is drained and its main-loop callbacks run before the cache is emptied, so late
    // thumbnails do not fill it again.
    void TearDown() override {
        settle();
        reader.reset();
        automation.reset();
        window.reset();
        navigation.reset();
        root.reset();
        ReaderThumbQueue::sharedInstance().waitUntilIdle();
        fnd::RunLoop::main().runPending();
        ReaderThumbCache::sharedInstance().removeAllObjects();
        LanguageManager::resetSharedInstance();
        TestHome::TearDown();
    }
    // Opens the ten-page file with an animated push, hence the half second. The reader has to
    // start on the page number the document holds.
    void open() {
        auto document = ReaderDocument::withDocumentFilePath(pdf, std::nullopt);
        ASSERT_TRUE(document);
        reader = ReaderViewController::pushOnto(navigation.get(), document, "Ten pages");
        ASSERT_TRUE(reader);
        automation->advance(0.5); // the push slides in
        ASSERT_EQ(reader->currentPage(), document->pageNumber());
    }
    // Thumbnails and tiles drawn and delivered.
    void settle() {
        // One round may not be enough, as finished work can call for another drawing; three rounds
        // move the clock by 0.15 s in all. Window and reader are both optional here.
        for (int i = 0; i < 3; ++i) {
            if (window) automation->screenshot(); // drawing asks for the tiles in sight
            ReaderThumbQueue::sharedInstance().waitUntilIdle();
            if (reader) {
                for (auto& [page, content] : reader->contentViews()) {
                    if (content->contentPage()) content->contentPage()->waitForTiles();
                }
            }
            automation->advance(0.05);
        }
    }
    // A single tap: it waits for the double tap to fail, then a page turn animates.
    void tapAndWait(gfx::Point p) {
        automation->tapAt(p);
        // The first half second lets the tap be recognised, the second lets the page turn finish.
        automation->advance(0.5);
        automation->advance(0.5);
    }
    gfx::Point windowPointOnPage(gfx::Point pagePoint) {
        // at() throws if the current page has no content view, so a document must be open.
        auto* content = reader->contentViews().at(reader->currentPage()).get();
        return content->contentPage()->convertPointToView(pagePoint, nullptr);
    }
    std::vector<int> keptPages() const {
        std::vector<int> pages;
        for (auto& [page, content] : reader->contentViews()) pages.push_back(page);
        return pages;
    }
    std::string label() const { return reader->mainPagebar()->pageNumberLabel()->text(); }
    // Pictures to look at, when a folder is named for them.
    void keepShot(const std::string& name) {
        // Without the variable nothing is written, so ordinary runs leave no pictures.
        if (const char* folder = std::getenv("VANTOREL_READER_SHOTS")) {
            automation->saveScreenshot(std::string(folder) + "/" + name + ".png");
        }
    }
    // Unlike open(), it takes any path and pushes without animation, so a tenth of a second is
    // enough.
    void openDocument(const std::string& path, const std::string& name) {
        auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
        ASSERT_TRUE(document);
        reader = ReaderViewController::make(document, name);
        ASSERT_TRUE(reader);
        navigation->pushViewController(reader, false);
        automation->advance(0.1);
    }

    std::string pdf;
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
    std::unique_ptr<host::Automation> automation;
    // Empty until a document is opened; a test that opens several resets it between them.
    std::shared_ptr<ReaderViewController> reader;
};

} // namespace readertest
