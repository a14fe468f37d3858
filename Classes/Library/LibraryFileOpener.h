#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
class Window;
}
class ReaderDocument;
class VideoViewController;
class PPTLoadingViewController;
class TableFileViewController;

// Opens a local library document by its type, the one way the file grid and a
// product's related files do it: videos in the player over the whole window,
// PDFs in the reader, slide decks in the slide viewer, tables of
// comma-separated values as a table, anything else with the desktop's
// application for it. Keeps the viewers it opened last.
class LibraryFileOpener {
public:
    // The viewers open over the root screen of the window it names: the window of
    // the screen that owns the opener.
    explicit LibraryFileOpener(std::function<ui::Window*()> window = {});
    ~LibraryFileOpener();
    LibraryFileOpener(const LibraryFileOpener&) = delete;
    LibraryFileOpener& operator=(const LibraryFileOpener&) = delete;

    // The PDF reader: shows the document under the title on the navigation
    // controller it is given, the root screen of the opener's window. Handed in
    // by whoever builds the screen that owns the opener; while it is empty a PDF
    // is only checked.
    using PdfReader = std::function<void(ui::NavigationController* navigation, const std::shared_ptr<ReaderDocument>&,
                                         const std::optional<std::string>& title)>;
    PdfReader pdfReader;

    enum class Outcome { Video, Pdf, Slides, Table, OtherApplication, Refused };
    // name: the stored file name; typeWord: the library's type text. Alerts
    // tell what could not be opened.
    Outcome selectDownloadedFile(const std::optional<std::string>& fileName,
                                 const std::optional<std::string>& typeWord);

    std::shared_ptr<VideoViewController> videoviewcontroller;
    std::shared_ptr<PPTLoadingViewController> pptViewController;
    std::shared_ptr<TableFileViewController> tableViewController;

    void stopViewVideo();

    // The alert of a file that could not be opened (tag -1).
    static void showAlert(const std::string& messageKey);
    // The message of a file the desktop would run as a program, which is not handed over.
    static constexpr const char* kRunnableFileKey = "FILEWOULDRUNPROGRAM";

private:
    ui::ViewController* rootScreen() const;
    ui::NavigationController* rootNavigation() const;
    std::function<ui::Window*()> window_;
};
