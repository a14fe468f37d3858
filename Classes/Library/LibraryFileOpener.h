#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ReaderDocument;
class VideoViewController;
class PPTLoadingViewController;

// Opens a local library document by its type, the one way the file grid and a
// product's related files do it: videos in the player over the whole window,
// PDFs in the reader, slide decks in the slide viewer, anything else with the
// desktop's application for it. Keeps the viewers it opened last.
class LibraryFileOpener {
public:
    LibraryFileOpener();
    ~LibraryFileOpener();
    LibraryFileOpener(const LibraryFileOpener&) = delete;
    LibraryFileOpener& operator=(const LibraryFileOpener&) = delete;

    // The PDF reader: shows the document under the title on the window's root
    // navigation controller. Filled by the reader's screens; while it is empty a
    // PDF is only checked.
    using PdfReaderHook =
        std::function<void(const std::shared_ptr<ReaderDocument>&, const std::optional<std::string>& title)>;
    static PdfReaderHook& pdfReader();

    enum class Outcome { Video, Pdf, Slides, OtherApplication, Refused };
    // name: the stored file name; typeWord: the library's type text. Alerts
    // tell what could not be opened.
    Outcome selectDownloadedFile(const std::optional<std::string>& fileName,
                                 const std::optional<std::string>& typeWord);

    std::shared_ptr<VideoViewController> videoviewcontroller;
    std::shared_ptr<PPTLoadingViewController> pptViewController;

    void stopViewVideo();

    // The alert of a file that could not be opened (tag -1).
    static void showAlert(const std::string& messageKey);
    // The message of a file the desktop would run as a program, which is not handed over.
    static constexpr const char* kRunnableFileKey = "FILEWOULDRUNPROGRAM";
};
