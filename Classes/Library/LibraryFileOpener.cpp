/*
 * Routes one stored library file to a viewer and reports the branch taken as an Outcome. The file
 * name and type word give a path and a type code; the code settles videos and PDFs, and whatever
 * is left is sorted by the path's extension, with the desktop's application as the last resort.
 * Viewers reach the screen through the window callback, which is asked afresh at each opening, so
 * a window that does not exist yet is no error. The video player is the one viewer torn down here:
 * by its stop notification, before the next video, and at destruction.
 */
#include "Classes/Library/LibraryFileOpener.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/TableFileViewController.h"
#include "Classes/Library/VideoViewController.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenWith.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace {
// Cuts the path to its last component first, so a dot in a folder name is not taken for an
// extension. "Deck.v2.PPTX" gives "pptx"; a name with no dot, or ending in one, gives an empty
// string.
std::string lowerExtension(const std::string& path) {
    std::string name = fnd::FileManager::lastPathComponent(path);
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}
} // namespace

// The observer captures this, so the registration must not outlive the opener; the destructor
// removes it.
LibraryFileOpener::LibraryFileOpener(std::function<ui::Window*()> window) : window_(std::move(window)) {
    fnd::NotificationCenter::defaultCenter().addObserver(this, VideoViewController::kStopNotification,
                                                         [this](const fnd::Notification&) { stopViewVideo(); });
}

LibraryFileOpener::~LibraryFileOpener() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    stopViewVideo();
}

ui::ViewController* LibraryFileOpener::rootScreen() const {
    ui::Window* window = window_ ? window_() : nullptr;
    return window ? window->rootViewController() : nullptr;
}

// Null when there is no window or root screen, or when the root is some other kind of controller.
ui::NavigationController* LibraryFileOpener::rootNavigation() const {
    return dynamic_cast<ui::NavigationController*>(rootScreen());
}

void LibraryFileOpener::showAlert(const std::string& messageKey) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text(messageKey), nullptr,
                                                 Language::text("OK"));
    alert->setTag(-1);
    alert->show();
}

// The Outcome names the branch chosen, not that something appeared: Slides and Table are returned
// even when there is no navigation controller to push on.
LibraryFileOpener::Outcome LibraryFileOpener::selectDownloadedFile(const std::optional<std::string>& fileName,
                                                                   const std::optional<std::string>& typeWord) {
    const int code = PublicFunction::getFileType(typeWord);
    // An unsafe or absent name gives no path: nothing outside the client's folders is opened.
    const std::string path = fileName ? PublicFunction::filePathWithName(*fileName, code) : std::string();
    if (path.empty()) {
        showAlert("THEFILEISCORRUPTED");
        return Outcome::Refused;
    }
    const auto title = DataAccessManager::sharedDataModel()->getTitleByFileName(fileName);
    if (code == PublicFunction::VideoFile) {
        // The old player's view must leave the root view before the pointer is replaced, since
        // afterwards nothing here could remove it.
        stopViewVideo();
        videoviewcontroller = std::make_shared<VideoViewController>();
        videoviewcontroller->createWithFilename(title, path);
        if (auto* root = rootScreen()) root->view()->addSubview(videoviewcontroller->viewPtr());
        return Outcome::Video;
    }
    if (code == PublicFunction::PdfFile) {
        auto document = ReaderDocument::withDocumentFilePath(path, std::nullopt);
        if (!document) {
            showAlert("THEFILEISCORRUPTED");
            return Outcome::Refused;
        }
        if (pdfReader) pdfReader(rootNavigation(), document, title);
        return Outcome::Pdf;
    }
    // Used twice: it gates the slide and table viewers, and picks the closing alert. A "pptx" that
    // does not fit skips both viewers, is offered to the desktop, and if that fails ends in
    // FILETOOLARGEALERT.
    const bool fits = PublicFunction::safeSizeOfPath(path);
    const std::string ext = lowerExtension(path);
    if (fits && (ext == "pptx" || ext == "ppt" || ext == "odp")) {
        pptViewController = std::make_shared<PPTLoadingViewController>();
        pptViewController->fileName = title.value_or("");
        pptViewController->filePath = path;
        if (auto* nav = rootNavigation()) nav->pushViewController(pptViewController, true);
        return Outcome::Slides;
    }
    // A price table needs no spreadsheet program: it shows as a table.
    if (fits && ext == "csv" && fnd::FileManager::fileExists(path)) {
        tableViewController = std::make_shared<TableFileViewController>();
        tableViewController->fileName = title.value_or("");
        tableViewController->filePath = path;
        if (auto* nav = rootNavigation()) nav->pushViewController(tableViewController, true);
        return Outcome::Table;
    }
    // A file from the server is never run: only documents go to the desktop.
    if (fnd::FileManager::fileExists(path) && fnd::desktopWouldRun(path)) {
        showAlert(kRunnableFileKey);
        return Outcome::Refused;
    }
    if (fnd::FileManager::fileExists(path) && fnd::openFileWithDefaultApplication(path))
        return Outcome::OtherApplication;
    showAlert(fits ? "PLEASEDOWNLOADKEYNOTE" : "FILETOOLARGEALERT");
    return Outcome::Refused;
}

// Does nothing when no video is held, so repeated calls are harmless. The view is touched only if
// already loaded.
void LibraryFileOpener::stopViewVideo() {
    if (!videoviewcontroller) return;
    if (videoviewcontroller->moviePlayer) videoviewcontroller->moviePlayer->stop();
    if (videoviewcontroller->isViewLoaded()) videoviewcontroller->view()->removeFromSuperview();
    videoviewcontroller.reset();
}
