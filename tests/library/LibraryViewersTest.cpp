/*
 * Drives the opener of downloaded library files through each way a file can go: slide decks
 * converted to PDF and shown as pages, PDFs handed to the reader, other documents handed to the
 * desktop's application, and files refused with an alert. Each test puts a file where
 * PublicFunction expects it, calls selectDownloadedFile, checks the returned outcome, and then
 * follows the screen through the automation. What reaches the desktop is recorded by a handler set
 * up once for the process, before any test. The last test opens files from the related-files
 * popup.
 */
#include "tests/shell/ShellFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryFileOpener.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/OpenWith.h"
#include "Platform/UI/NavigationController.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/HandMadePdf.h"
#include "tests/support/ScreenChecks.h"

#include <minizip/zip.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace shelltest;

namespace {

// Stands in for the desktop's application for every kind of file, programs
// included: a handler of a private set of desktop settings that writes down the
// file it was given. GIO reads the desktop settings once per process, at its
// first use, so there is one handler for the whole program, put in place before
// any test runs; each test starts with an empty list of what it was handed.
class TextHandler {
public:
    // The static is built at the first call and destroyed at program exit, when its folder goes
    // too.
    static TextHandler& shared() {
        // Each media type, the last included, must end with a semicolon: the constructor's loop
        // takes a type only when it finds one after it.
        static TextHandler handler("text/plain;application/x-shellscript;application/x-executable;"
                                   "application/x-sharedlib;application/x-desktop;application/x-java-archive;"
                                   "application/x-ms-dos-executable;text/x-python;application/octet-stream;");
        return handler;
    }
    // The script adds one line for each file handed over, so the list is in order of arrival.
    // Before the first hand-over there is no opened.txt, the read fails at once and the list is
    // empty.
    std::vector<std::string> opened() const {
        std::vector<std::string> lines;
        std::ifstream in(folder + "/opened.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    void forget() const { fm::removeItem(folder + "/opened.txt"); }
    ~TextHandler() { fm::removeItem(folder); }
    std::string folder;

private:
    // The order matters: the script, the desktop entry and the defaults must be on disk and the
    // environment must point at them before the probe at the end makes GIO read them.
    explicit TextHandler(const std::string& mediaTypes) {
        folder = testsupport::makeScratchFolder("open-with");
        fm::createDirectory(folder + "/data/applications", true);
        fm::createDirectory(folder + "/config", true);
        const std::string script = folder + "/handler.sh";
        // The script appends, so several hand-overs in one test all stay visible. Quoting "$1"
        // keeps a path with spaces in one piece.
        write(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + folder + "/opened.txt'\n");
        // A file written through a stream has no execute permission, and the desktop entry runs
        // the script directly.
        chmod(script.c_str(), 0755);
        // %f stands for a single local file path, which arrives in the script as $1.
        write(folder + "/data/applications/vantorel-test-text.desktop",
              "[Desktop Entry]\nType=Application\nName=Test text\nExec=" + script + " %f\nMimeType=" + mediaTypes +
                  "\n");
        // Turns the list into one default line for each type. For
        // "text/plain;application/x-shellscript;" the first round has start 0 and end 10 and takes
        // "text/plain"; the next starts at 11. The loop ends when no semicolon is left.
        std::string defaults = "[Default Applications]\n";
        for (size_t start = 0, end; (end = mediaTypes.find(';', start)) != std::string::npos; start = end + 1)
            defaults += mediaTypes.substr(start, end - start) + "=vantorel-test-text.desktop\n";
        write(folder + "/config/mimeapps.list", defaults);
        // The final 1 replaces a value already set, so the user's own settings do not decide which
        // application opens a file.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        // The system folders keep the media-type database.
        setenv("XDG_DATA_DIRS", (folder + "/data:/usr/local/share:/usr/share").c_str(), 1);
        // GIO reads these settings now, before any test can change them.
        const std::string probe = folder + "/probe.txt";
        // The probe has to exist, and its answer is not needed; the query is made only for the
        // reading of the settings it causes.
        write(probe, "probe\n");
        fnd::applicationsForFile(probe);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next step uses the file.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

// Initialising this constant at namespace scope calls shared() during program start. The comma
// operator drops the reference and leaves true; the attribute silences the warning about a
// constant nobody reads.
[[maybe_unused]] const bool desktopHandlerInPlace = (TextHandler::shared(), true);

// A presentation of the office suite's own format with many slides, each with
// its number in large type: written as a plain zip of its parts.
bool writeManySlideDeck(const std::string& path, int slides) {
    // One page element for each slide, numbered from 1, so that a test can recognise a slide by
    // its text: the last of 40 reads "Slide number 40".
    std::string pages;
    for (int i = 1; i <= slides; ++i)
        pages += "<draw:page draw:name=\"s" + std::to_string(i) +
                 "\"><draw:frame svg:x=\"2cm\" svg:y=\"5cm\" svg:width=\"20cm\" svg:height=\"4cm\">"
                 "<draw:text-box><text:p>Slide number " +
                 std::to_string(i) + "</text:p></draw:text-box></draw:frame></draw:page>";
    const std::string content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\">"
        "<office:body><office:presentation>" +
        pages + "</office:presentation></office:body></office:document-content>";
    const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
        "<manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.presentation\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    // A vector keeps this order in the archive; a sorted map would put META-INF before mimetype.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"mimetype", "application/vnd.oasis.opendocument.presentation"},
        {"content.xml", content},
        {"META-INF/manifest.xml", manifest}};
    // Creates the archive anew instead of adding to an existing one.
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info{};
        // The media type comes first and stored, as the format asks.
        const int method = name == "mimetype" ? 0 : Z_DEFLATED;
        // Once a step fails, ok stays false and the short circuit skips all later zip calls, so
        // nothing is written to an entry that did not open.
        ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, data.data(), unsigned(data.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    // zipClose stands first in the condition, so the archive is closed even after an entry failed;
    // the result is true only if both went well.
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Names of the conversion folders now in the program's temporary folder. The tests expect an empty
// list once a conversion has ended. rfind with position 0 can match only at the start, which makes
// it a prefix test.
std::vector<std::string> slideWorkFolders() {
    std::vector<std::string> found;
    for (const auto& name : fm::contentsOfDirectory(fnd::AppPaths::tmp()))
        if (name.rfind("slides-", 0) == 0) found.push_back(name);
    return found;
}

class LibraryViewers : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        demoLogin();
    }
    // The opener goes before the base class takes down the application, as its callback reaches
    // into the app's window.
    void TearDown() override {
        opener.reset();
        ShellTest::TearDown();
    }
    // Opens over the application's window with the program's reader, as the library's screens do.
    std::unique_ptr<LibraryFileOpener> opener = [this] {
        // This runs while the fixture is constructed, before SetUp. The window is therefore looked
        // up at each call through the captured fixture, and is null while there is no app.
        auto made = std::make_unique<LibraryFileOpener>([this] { return app ? app->window.get() : nullptr; });
        made->pdfReader = libraryPdfReader();
        return made;
    }();
};

TEST_F(LibraryViewers, ASlideDeckOpensAsPagesAndIsMailed) {
    if (!fnd::DocumentConverter::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string path = PublicFunction::filePathWithName("deck.pptx", PublicFunction::KeynoteFile);
    ASSERT_FALSE(path.empty());
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    ASSERT_TRUE(fm::copyItem(std::string(VANTOREL_TEST_FIXTURES) + "/library/deck.pptx", path));
    ASSERT_EQ(opener->selectDownloadedFile(std::string("deck.pptx"), std::string("PPT")),
              LibraryFileOpener::Outcome::Slides);
    automation->advance(0.5);
    auto viewer = opener->pptViewController;
    ASSERT_NE(viewer, nullptr);
    // The call above returns with the conversion still running; the viewer is on screen first and
    // gets its slides later.
    EXPECT_TRUE(viewer->isLoading());
    // The window answers while the deck converts.
    EXPECT_TRUE(viewer->backButton->isUserInteractionEnabled());
    // LibreOffice takes real time, which advancing the automation's clock does not provide, so
    // this waits on the wall clock.
    ASSERT_TRUE(waitReal([&] { return !viewer->isLoading(); }, 90));
    // slides stays null when the conversion failed; the viewer's own message then goes into the
    // test output.
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "");
    EXPECT_EQ(viewer->slides->pageCount(), 2);
    gfx::Image picture = shot("library-slides.png");
    // Dark slide text on the light first page.
    EXPECT_GT(pixelsUnlike(picture, {0, 64, 1024, 400}, gfx::Color::whiteColor()), 500);

    // The handler is in place before the mail action starts, so the hand-over lands in its list.
    // The mail part runs only where mail can be sent at all.
    testsupport::TestMailHandler mail;
    if (fnd::MailComposer::canSendMail()) {
        viewer->emailAction();
        ASSERT_TRUE(waitReal([&] { return alert() != nullptr; }, 30));
        EXPECT_EQ(alert()->title(), Language::text("MAILHANDEDOVER"));
        auto mails = mail.handedMails();
        ASSERT_EQ(mails.size(), 1u);
        // The mail has to carry the deck under its own name, not the PDF made for display.
        EXPECT_NE(mails[0].find("/deck.pptx"), std::string::npos) << mails[0];
        while (auto* shown = alert()) shown->dismissWithClickedButtonIndex(-1, false);
    }
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(automation->viewOfClass("PPTLoadingViewController"), nullptr);
}

// The opener goes by the type and still answers Slides for these bytes; the failure appears only
// in the viewer, as a label in place of pages. There is no check for LibreOffice here, so the same
// message is expected whether or not it is installed.
TEST_F(LibraryViewers, AnUnreadableDeckSaysSoAndBackWorks) {
    const std::string path = PublicFunction::filePathWithName("broken.pptx", PublicFunction::KeynoteFile);
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    ASSERT_TRUE(fm::writeFileAtomically(path, "not a slide deck at all"));
    ASSERT_EQ(opener->selectDownloadedFile(std::string("broken.pptx"), std::string("PPT")),
              LibraryFileOpener::Outcome::Slides);
    auto viewer = opener->pptViewController;
    ASSERT_TRUE(waitReal([&] { return viewer->isViewLoaded() && !viewer->isLoading(); }, 90));
    EXPECT_EQ(viewer->slides, nullptr);
    ASSERT_NE(viewer->messageLabel, nullptr);
    EXPECT_EQ(viewer->messageLabel->text(), Language::text(PPTLoadingViewController::kCannotShowKey));
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
}

// A long deck: only the slides in or near sight are drawn, scrolling draws the
// ones that come into view and lets go of those far away, BACK lets go of all
// of them; the conversion leaves no work folder, and the next opening of the
// unchanged deck shows the kept PDF at once. PRINT opens the print sheet.
TEST_F(LibraryViewers, ALongDeckIsDrawnAsItComesIntoViewAndConvertedOnce) {
    if (!fnd::DocumentConverter::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    // Far more slides than fit in sight, so drawing all of them would clearly exceed the limits
    // checked below.
    constexpr int kSlides = 40;
    const std::string path = PublicFunction::filePathWithName("long.odp", PublicFunction::KeynoteFile);
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    ASSERT_TRUE(writeManySlideDeck(path, kSlides));
    auto* nav = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    ASSERT_NE(nav, nullptr);

    ASSERT_EQ(opener->selectDownloadedFile(std::string("long.odp"), std::string("PPT")),
              LibraryFileOpener::Outcome::Slides);
    auto viewer = opener->pptViewController;
    ASSERT_TRUE(waitReal([&] { return viewer->isViewLoaded() && !viewer->isLoading(); }, 120));
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "");
    ASSERT_EQ(viewer->slides->pageCount(), kSlides);
    EXPECT_TRUE(slideWorkFolders().empty()) << "the conversion's work folder is removed";
    automation->advance(0.5);
    // Each slide has its view from the start, which gives the scroll area its full length; only
    // the pictures inside the views come and go.
    ASSERT_EQ(int(viewer->pageViews.size()), kSlides);
    EXPECT_LE(viewer->drawnSlideCount(), 4) << "only the slides in sight are drawn";
    EXPECT_FALSE(viewer->pageViews.front()->image().isEmpty());
    gfx::Image top = shot("library-long-deck-top.png");
    EXPECT_GT(pixelsUnlike(top, {0, 64, 1024, 300}, gfx::Color::whiteColor()), 500) << "the first slide's text";

    // Scrolled to the last slide with the wheel, as a person would.
    auto* pages = viewer->webView.get();
    // Steps of 300 until the end is reached. The cap of 400 steps, 120000 points at most, keeps
    // the loop from running forever if the offset stops growing.
    for (int i = 0; i < 400 && pages->contentOffset().y < pages->maximumOffset().y; ++i) pages->scrollBy({0, 300});
    automation->advance(0.5);
    EXPECT_FALSE(viewer->pageViews.back()->image().isEmpty()) << "the last slide is drawn once in view";
    EXPECT_TRUE(viewer->pageViews.front()->image().isEmpty()) << "the first one is let go";
    EXPECT_LE(viewer->drawnSlideCount(), 5);
    gfx::Image bottom = shot("library-long-deck-end.png");
    EXPECT_GT(pixelsUnlike(bottom, {0, 300, 1024, 300}, gfx::Color::gray(0.35)), 500) << "the last slide shows";

    // PRINT from the share sheet opens the print sheet over the slides.
    {
        // The print queue lives only in this block and is gone before the deck is closed and
        // opened again.
        testsupport::PrivateCups cups;
        if (cups.start()) {
            ASSERT_TRUE(automation->tap(viewer->shareButtonView.get()));
            ASSERT_TRUE(viewer->shareSheet->isVisible());
            ASSERT_TRUE(automation->tap(viewer->shareSheet->buttonAtIndex(1)));
            automation->advance(0.5);
            PrintSheetController* sheet = viewer->printSheet();
            ASSERT_NE(sheet, nullptr);
            // The empty "to" field shows the last page as its placeholder, and that page is used
            // when nothing is typed.
            EXPECT_EQ(sheet->toField->placeholder(), std::to_string(kSlides));
            ASSERT_TRUE(automation->tap(sheet->fromField.get()));
            // Only "from" is filled in: 39 up to the default 40 gives the two pages expected in
            // the output.
            automation->typeText("39");
            shot("library-long-deck-print-sheet.png");
            ASSERT_TRUE(automation->tap(sheet->printButton.get()));
            automation->advance(0.5);
            EXPECT_EQ(viewer->printSheet(), nullptr);
            // Reads back what the queue received, so the page range is checked on the printed
            // document and not just on the sheet.
            auto printed = gfx::PdfDocument::openData(cups.waitForOutput());
            ASSERT_TRUE(printed);
            EXPECT_EQ(printed->pageCount(), 2) << "slides 39 and 40";
            // Pages count from 1 here: page 2 of the print is slide 40 of the deck.
            EXPECT_NE(printed->pageText(2).find("40"), std::string::npos) << printed->pageText(2);
        } else {
            // Records a failure without leaving the test, so the checks on closing and reopening
            // still run.
            ADD_FAILURE() << "no private print queue: " << cups.error();
        }
    }

    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    EXPECT_TRUE(viewer->pageViews.empty()) << "BACK lets go of the slides";
    EXPECT_EQ(viewer->slides, nullptr);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The kept PDF is found from the deck's own path, and it outlives the viewer that made it.
    const std::string kept = PPTLoadingViewController::convertedPdfPath(path);
    ASSERT_TRUE(fm::fileExists(kept));

    // The same deck again: no conversion, the kept PDF at once.
    ASSERT_EQ(opener->selectDownloadedFile(std::string("long.odp"), std::string("PPT")),
              LibraryFileOpener::Outcome::Slides);
    // The viewer is taken from the opener again after each opening, because the old pointer still
    // refers to the closed one.
    viewer = opener->pptViewController;
    automation->runPending();
    ASSERT_TRUE(viewer->isViewLoaded());
    // Only pending work has run since the opening, with no real wait, so slides at this point
    // cannot come from a new conversion.
    EXPECT_FALSE(viewer->isLoading());
    ASSERT_NE(viewer->slides, nullptr);
    EXPECT_EQ(viewer->pdfPath, kept);
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);

    // A changed deck is converted anew.
    ASSERT_TRUE(writeManySlideDeck(path + ".new", 3));
    ASSERT_TRUE(fm::removeItem(path));
    ASSERT_TRUE(fm::moveItem(path + ".new", path));
    ASSERT_EQ(opener->selectDownloadedFile(std::string("long.odp"), std::string("PPT")),
              LibraryFileOpener::Outcome::Slides);
    viewer = opener->pptViewController;
    automation->runPending();
    EXPECT_TRUE(viewer->isLoading());
    ASSERT_TRUE(waitReal([&] { return !viewer->isLoading(); }, 120));
    ASSERT_NE(viewer->slides, nullptr);
    EXPECT_EQ(viewer->slides->pageCount(), 3);
    EXPECT_TRUE(slideWorkFolders().empty());
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
}

// Adds the recording desktop handler to the viewer fixture. The handler is shared by the whole
// process, so SetUp clears its list; otherwise files from an earlier test would count as opened in
// this one.
class LibraryOpenWith : public LibraryViewers {
protected:
    void SetUp() override {
        LibraryViewers::SetUp();
        handler.forget();
    }
    const TextHandler& handler = TextHandler::shared();
};

TEST_F(LibraryOpenWith, OtherDocumentsGoToTheDesktopsApplication) {
    const std::string path = PublicFunction::filePathWithName("notes.txt", PublicFunction::KeynoteFile);
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    ASSERT_TRUE(fm::writeFileAtomically(path, "plain notes\n"));
    const auto apps = fnd::applicationsForFile(path);
    // Confirms that the desktop settings took effect; without this, a broken setup would look like
    // a failure of the opener.
    ASSERT_NE(std::find(apps.begin(), apps.end(), "Test text"), apps.end()) << apps.size();
    ASSERT_EQ(opener->selectDownloadedFile(std::string("notes.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::OtherApplication);
    // The handler is a separate process started by the desktop, so its line appears some time
    // after the call has returned.
    ASSERT_TRUE(waitReal([&] { return !handler.opened().empty(); }, 10));
    EXPECT_EQ(handler.opened().front(), path);

    // A missing file gets the size alert; a PDF that is no PDF the corrupted one.
    EXPECT_EQ(opener->selectDownloadedFile(std::string("gone.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::Refused);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("FILETOOLARGEALERT"));
    // The alert is closed so that the next check can only see one raised by the next file.
    alert()->dismissWithClickedButtonIndex(0, false);
    const std::string fake = PublicFunction::filePathWithName("fake.pdf", PublicFunction::PdfFile);
    fm::createDirectory(fm::deletingLastPathComponent(fake), true);
    // These bytes lack even a PDF header and are refused by the opener itself. A file with a
    // header but no usable content gets the outcome Pdf instead and fails later, as the test of
    // PDFs that cannot be shown expects.
    ASSERT_TRUE(fm::writeFileAtomically(fake, "no pdf"));
    EXPECT_EQ(opener->selectDownloadedFile(std::string("fake.pdf"), std::string("PDF")),
              LibraryFileOpener::Outcome::Refused);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("THEFILEISCORRUPTED"));
}

// The desktop's application stands ready for every kind of file, programs
// included: what it is handed shows what the program let through.
using LibraryRunnableFiles = LibraryOpenWith;

TEST_F(LibraryRunnableFiles, FilesTheDesktopWouldRunAreRefusedAndTheUserIsTold) {
    std::string elf;
    // A real program of the system supplies genuine ELF bytes, used once under a text name and
    // once under a name with no extension.
    ASSERT_TRUE(fm::readFile("/bin/true", elf));
    const std::string zipHead("PK\x03\x04", 4);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"setup.sh", "echo hello\n"},                                         // a script by its name
        {"notes.txt", "#!/bin/sh\nrm -rf \"$HOME\"\n"},                       // by its first line
        {"report.txt", elf},                                                  // a program by its bytes
        {"tool", elf},                                                        // a program without a name for it
        {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=sh\n"}, // a desktop launcher
        {"helper.jar", zipHead + "META-INF/MANIFEST.MF"},                     // a Java archive
        {"install.exe", "MZ\x90\x00"},
        {"script.py", "print('hello')\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PublicFunction::filePathWithName(c.name, PublicFunction::KeynoteFile);
        fm::createDirectory(fm::deletingLastPathComponent(path), true);
        ASSERT_TRUE(fm::writeFileAtomically(path, c.bytes));
        // Each file is announced as "TXT", so the refusal has to come from its name or its bytes
        // and not from the stated type.
        EXPECT_EQ(opener->selectDownloadedFile(std::string(c.name), std::string("TXT")),
                  LibraryFileOpener::Outcome::Refused);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), Language::text(LibraryFileOpener::kRunnableFileKey));
        if (std::string(c.name) == "setup.sh") shot("library-runnable-refused.png");
        alert()->dismissWithClickedButtonIndex(0, false);
        // Asks the underlying check directly, so a refusal for some other reason would not pass
        // unnoticed.
        EXPECT_TRUE(fnd::desktopWouldRun(path));
    }
    // A plain document still goes to the desktop's application; the programs never did.
    const std::string notes = PublicFunction::filePathWithName("plain.txt", PublicFunction::KeynoteFile);
    // The loop above has already made the folder, so the file can be written straight away.
    ASSERT_TRUE(fm::writeFileAtomically(notes, "plain notes\n"));
    EXPECT_FALSE(fnd::desktopWouldRun(notes));
    const auto apps = fnd::applicationsForFile(notes);
    ASSERT_NE(std::find(apps.begin(), apps.end(), "Test text"), apps.end()) << apps.size();
    ASSERT_EQ(opener->selectDownloadedFile(std::string("plain.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::OtherApplication);
    ASSERT_TRUE(waitReal([&] { return !handler.opened().empty(); }, 10));
    automation->runPending();
    // Gives a handler started for one of the refused files time to write its line; without the
    // pause the next check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The whole list is compared, not just its first entry: exactly one line means that none of
    // the eight refused files was handed over.
    EXPECT_EQ(handler.opened(), std::vector<std::string>{notes});
}

// A document that cannot be shown gets no reader, and the alert says why:
// damaged, locked by a password, or without pages; its text is drawn.
TEST_F(LibraryViewers, APdfThatCannotBeShownSaysWhatIsWrong) {
    // EXPECT is used because the lambda returns a path, and a failing ASSERT can only leave a
    // function that returns nothing.
    auto write = [](const std::string& name, const std::string& bytes) {
        const std::string path = PublicFunction::filePathWithName(name, PublicFunction::PdfFile);
        fm::createDirectory(fm::deletingLastPathComponent(path), true);
        EXPECT_TRUE(fm::writeFileAtomically(path, bytes));
        return path;
    };
    const std::string plain = write("plain.pdf", testsupport::handMadePages({"0 0 612 792"}));
    write("empty.pdf", testsupport::handMadePages({}));
    write("damaged.pdf", "%PDF-1.4 nothing more");
    write("declares.pdf", testsupport::handMadePages({"0 0 612 792"}, 30000000));
    // Makes a password-protected copy of the plain file. When the tool for it is not there the
    // result is false, and only that case is left out below.
    const bool locked = testsupport::encryptPdf(
        plain, PublicFunction::filePathWithName("locked.pdf", PublicFunction::PdfFile), "secret");
    auto* navigation = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    ASSERT_NE(navigation, nullptr);
    // The number of screens before any opening is the measure for both outcomes: unchanged after a
    // refused document, one more after the plain one.
    const auto screens = navigation->viewControllers().size();

    const struct {
        const char* file;
        const char* key;
    } cases[] = {{"empty.pdf", "THEFILEHASNOPAGES"},
                 {"locked.pdf", "THEFILEISPROTECTED"},
                 {"damaged.pdf", "THEFILEISCORRUPTED"},
                 {"declares.pdf", "THEFILEISCORRUPTED"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (std::string(c.file) == "locked.pdf" && !locked) continue; // qpdf is not installed
        // Pdf says only that the file went the way of the reader; whether it can be shown is known
        // afterwards, from the alert and the number of screens.
        EXPECT_EQ(opener->selectDownloadedFile(std::string(c.file), std::string("PDF")),
                  LibraryFileOpener::Outcome::Pdf);
        automation->advance(0.5);
        EXPECT_EQ(navigation->viewControllers().size(), screens); // no blank reader
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), Language::text(c.key));
        ui::View* message = automation->viewWithText(Language::text(c.key));
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(automation->isShown(message));
        const gfx::Image picture = shot(std::string("library-refused-") + c.file + ".png");
        // Looks at the pixels of the screenshot, since a label can hold the right text and still
        // not be visible.
        EXPECT_TRUE(testsupport::textIsDrawn(picture, message));
        EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, message));
        // Answering closes the alert, and the next line makes sure no second one was queued behind
        // it, so each case starts from a clear screen.
        answerAlert(0);
        EXPECT_EQ(alert(), nullptr);
    }
    // The plain one opens.
    EXPECT_EQ(opener->selectDownloadedFile(std::string("plain.pdf"), std::string("PDF")),
              LibraryFileOpener::Outcome::Pdf);
    automation->advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), screens + 1);
    EXPECT_EQ(alert(), nullptr);
}

} // namespace

namespace {

// Counts the popup's requests to be closed. It closes nothing itself, so the popup stays up and
// the test can tell one request from several.
struct PopupCloser : ProductRelatedFileDelegate {
    int closed = 0;
    void dismissPopController(ProductRelatedFileController*) override { ++closed; }
};

TEST_F(LibraryViewers, RelatedFilesShowFourAcrossAndOpenThroughTheReaderHook) {
    auto all = DataAccessManager::sharedDataModel()->getAllLibFiles();
    // Five files are the fewest that fill a row of four and begin a second one.
    ASSERT_GE(all.size(), 5u);
    auto popup = std::make_shared<ProductRelatedFileController>();
    popup->libfilesArray.assign(all.begin(), all.begin() + 5);
    PopupCloser closer;
    popup->delegate = &closer;
    auto* nav = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(popup, false);
    automation->runPending();
    auto* grid = popup->libraryFileScrollView.get();
    EXPECT_EQ(grid->numberOfColumns(), 4);
    // Index 4 is the first tile of the second row, so the difference to index 0 is the height of
    // one row with its spacing, 319.
    EXPECT_EQ(grid->rectForItemAtIndex(4).y(), grid->rectForItemAtIndex(0).y() + 319);
    shot("library-related.png");

    std::vector<std::string> opened;
    // Replaces the reader with a recorder: the title is noted and no reader screen is pushed over
    // the popup, whose close button is needed afterwards.
    popup->opener.pdfReader = [&](ui::NavigationController*, const std::shared_ptr<ReaderDocument>&,
                                  const std::optional<std::string>& title) { opened.push_back(title.value_or("")); };
    // Finds the first PDF among the five. If there is none the index stops at 5, and the check
    // below ends the test before it is used.
    std::size_t pdf = 0;
    while (pdf < 5 && popup->libfilesArray[pdf]->type != "PDF") ++pdf;
    ASSERT_LT(pdf, 5u);
    auto* tile = dynamic_cast<LibraryDetailCell*>(grid->cellForItemAtIndex(int(pdf)));
    ASSERT_NE(tile, nullptr);
    // The popup uses the library's tile class, but its files cannot be deleted from here.
    EXPECT_TRUE(tile->deleteButton->isHidden());
    ASSERT_TRUE(automation->tap(tile));
    // A file without a title is recorded as an empty string on both sides, so the comparison holds
    // for it as well.
    EXPECT_EQ(opened, std::vector<std::string>{popup->libfilesArray[pdf]->title.value_or("")});
    ASSERT_TRUE(automation->tap(popup->closeButton.get()));
    EXPECT_EQ(closer.closed, 1);
}

} // namespace
