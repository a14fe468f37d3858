#include "tests/shell/ShellFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryFileOpener.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/OpenWith.h"
#include "Platform/UI/NavigationController.h"
#include "tests/support/DesktopServices.h"
#include "tests/support/HandMadePdf.h"
#include "tests/support/ScreenChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace shelltest;

namespace {

// Stands in for the desktop's application for plain text: a handler of a
// private set of desktop settings that writes down the file it was given.
class TextHandler {
public:
    explicit TextHandler(const std::string& mediaTypes = "text/plain;") {
        folder = testsupport::makeScratchFolder("open-with");
        fm::createDirectory(folder + "/data/applications", true);
        fm::createDirectory(folder + "/config", true);
        const std::string script = folder + "/handler.sh";
        write(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + folder + "/opened.txt'\n");
        chmod(script.c_str(), 0755);
        write(folder + "/data/applications/vantorel-test-text.desktop",
              "[Desktop Entry]\nType=Application\nName=Test text\nExec=" + script + " %f\nMimeType=" + mediaTypes +
                  "\n");
        std::string defaults = "[Default Applications]\n";
        for (size_t start = 0, end; (end = mediaTypes.find(';', start)) != std::string::npos; start = end + 1)
            defaults += mediaTypes.substr(start, end - start) + "=vantorel-test-text.desktop\n";
        write(folder + "/config/mimeapps.list", defaults);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        // The system folders keep the media-type database.
        setenv("XDG_DATA_DIRS", (folder + "/data:/usr/local/share:/usr/share").c_str(), 1);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> lines;
        std::ifstream in(folder + "/opened.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string folder;
};

class LibraryViewers : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        demoLogin();
    }
    void TearDown() override {
        opener.reset();
        SaleslibraryModel::freeInstance();
        ShellTest::TearDown();
    }
    // Waits in real time (the office suite and the desktop work outside the loop).
    bool waitReal(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 20) && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            automation->runPending();
        }
        return done();
    }
    std::unique_ptr<LibraryFileOpener> opener = std::make_unique<LibraryFileOpener>();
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
    EXPECT_TRUE(viewer->isLoading());
    // The window answers while the deck converts.
    EXPECT_TRUE(viewer->backButton->isUserInteractionEnabled());
    ASSERT_TRUE(waitReal([&] { return !viewer->isLoading(); }, 90));
    ASSERT_NE(viewer->slides, nullptr) << (viewer->messageLabel ? viewer->messageLabel->text() : "");
    EXPECT_EQ(viewer->slides->pageCount(), 2);
    gfx::Image picture = shot("library-slides.png");
    // Dark slide text on the light first page.
    EXPECT_GT(pixelsUnlike(picture, {0, 64, 1024, 400}, gfx::Color::whiteColor()), 500);

    testsupport::TestMailHandler mail;
    if (fnd::MailComposer::canSendMail()) {
        viewer->emailAction();
        ASSERT_TRUE(waitReal([&] { return alert() != nullptr; }, 30));
        EXPECT_EQ(alert()->title(), Language::text("MAILHANDEDOVER"));
        auto mails = mail.handedMails();
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_NE(mails[0].find("/deck.pptx"), std::string::npos) << mails[0];
        while (auto* shown = alert()) shown->dismissWithClickedButtonIndex(-1, false);
    }
    ASSERT_TRUE(automation->tap(viewer->backButton.get()));
    automation->advance(0.5);
    EXPECT_EQ(automation->viewOfClass("PPTLoadingViewController"), nullptr);
}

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

// The desktop settings are read once per process, at GIO's first use: the
// handler is in place before the program starts.
class LibraryOpenWith : public LibraryViewers {
protected:
    TextHandler handler;
};

TEST_F(LibraryOpenWith, OtherDocumentsGoToTheDesktopsApplication) {
    const std::string path = PublicFunction::filePathWithName("notes.txt", PublicFunction::KeynoteFile);
    fm::createDirectory(fm::deletingLastPathComponent(path), true);
    ASSERT_TRUE(fm::writeFileAtomically(path, "plain notes\n"));
    auto apps = fnd::applicationsForFile(path);
    if (std::find(apps.begin(), apps.end(), "Test text") == apps.end())
        GTEST_SKIP()
            << "GIO read the desktop settings before this test (run it in a process of its own, as ctest does): "
            << apps.size();
    ASSERT_EQ(opener->selectDownloadedFile(std::string("notes.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::OtherApplication);
    ASSERT_TRUE(waitReal([&] { return !handler.opened().empty(); }, 10));
    EXPECT_EQ(handler.opened().front(), path);

    // A missing file gets the size alert; a PDF that is no PDF the corrupted one.
    EXPECT_EQ(opener->selectDownloadedFile(std::string("gone.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::Refused);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("FILETOOLARGEALERT"));
    alert()->dismissWithClickedButtonIndex(0, false);
    const std::string fake = PublicFunction::filePathWithName("fake.pdf", PublicFunction::PdfFile);
    fm::createDirectory(fm::deletingLastPathComponent(fake), true);
    ASSERT_TRUE(fm::writeFileAtomically(fake, "no pdf"));
    EXPECT_EQ(opener->selectDownloadedFile(std::string("fake.pdf"), std::string("PDF")),
              LibraryFileOpener::Outcome::Refused);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), Language::text("THEFILEISCORRUPTED"));
}

// The desktop's application stands ready for every kind of file, programs
// included: what it is handed shows what the program let through.
class LibraryRunnableFiles : public LibraryViewers {
protected:
    TextHandler handler{"text/plain;application/x-shellscript;application/x-executable;application/x-sharedlib;"
                        "application/x-desktop;application/x-java-archive;application/x-ms-dos-executable;"
                        "text/x-python;application/octet-stream;"};
};

TEST_F(LibraryRunnableFiles, FilesTheDesktopWouldRunAreRefusedAndTheUserIsTold) {
    std::string elf;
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
        EXPECT_EQ(opener->selectDownloadedFile(std::string(c.name), std::string("TXT")),
                  LibraryFileOpener::Outcome::Refused);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), Language::text(LibraryFileOpener::kRunnableFileKey));
        if (std::string(c.name) == "setup.sh") shot("library-runnable-refused.png");
        alert()->dismissWithClickedButtonIndex(0, false);
        EXPECT_TRUE(fnd::desktopWouldRun(path));
    }
    // A plain document still goes to the desktop's application; the programs never did.
    const std::string notes = PublicFunction::filePathWithName("plain.txt", PublicFunction::KeynoteFile);
    ASSERT_TRUE(fm::writeFileAtomically(notes, "plain notes\n"));
    EXPECT_FALSE(fnd::desktopWouldRun(notes));
    auto apps = fnd::applicationsForFile(notes);
    if (std::find(apps.begin(), apps.end(), "Test text") == apps.end())
        GTEST_SKIP() << "GIO read the desktop settings before this test (run it in a process of its own, as ctest "
                        "does); the refusals above hold all the same";
    ASSERT_EQ(opener->selectDownloadedFile(std::string("plain.txt"), std::string("TXT")),
              LibraryFileOpener::Outcome::OtherApplication);
    ASSERT_TRUE(waitReal([&] { return !handler.opened().empty(); }, 10));
    automation->runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(handler.opened(), std::vector<std::string>{notes});
}

// A document that cannot be shown gets no reader, and the alert says why:
// damaged, locked by a password, or without pages; its text is drawn.
TEST_F(LibraryViewers, APdfThatCannotBeShownSaysWhatIsWrong) {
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
    const bool locked = testsupport::encryptPdf(
        plain, PublicFunction::filePathWithName("locked.pdf", PublicFunction::PdfFile), "secret");
    auto* navigation = dynamic_cast<ui::NavigationController*>(app->window->rootViewController());
    ASSERT_NE(navigation, nullptr);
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
        EXPECT_TRUE(testsupport::textIsDrawn(picture, message));
        EXPECT_TRUE(testsupport::insideWindowAboveBar(*automation, message));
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

struct PopupCloser : ProductRelatedFileDelegate {
    int closed = 0;
    void dismissPopController(ProductRelatedFileController*) override { ++closed; }
};

TEST_F(LibraryViewers, RelatedFilesShowFourAcrossAndOpenThroughTheReaderHook) {
    auto all = DataAccessManager::sharedDataModel()->getAllLibFiles();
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
    EXPECT_EQ(grid->rectForItemAtIndex(4).y(), grid->rectForItemAtIndex(0).y() + 319);
    shot("library-related.png");

    std::vector<std::string> opened;
    auto saved = LibraryFileOpener::pdfReader();
    LibraryFileOpener::pdfReader() = [&](const std::shared_ptr<ReaderDocument>&,
                                         const std::optional<std::string>& title) {
        opened.push_back(title.value_or(""));
    };
    std::size_t pdf = 0;
    while (pdf < 5 && popup->libfilesArray[pdf]->type != "PDF") ++pdf;
    ASSERT_LT(pdf, 5u);
    auto* tile = dynamic_cast<LibraryDetailCell*>(grid->cellForItemAtIndex(int(pdf)));
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->deleteButton->isHidden());
    ASSERT_TRUE(automation->tap(tile));
    LibraryFileOpener::pdfReader() = saved;
    EXPECT_EQ(opened, std::vector<std::string>{popup->libfilesArray[pdf]->title.value_or("")});
    ASSERT_TRUE(automation->tap(popup->closeButton.get()));
    EXPECT_EQ(closer.closed, 1);
}

} // namespace
