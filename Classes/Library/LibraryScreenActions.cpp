/*
 * Starts library downloads, asks the user about refusals and updates, and carries out the answers
 * for the screens that call it. An alert's meaning travels in its tag: startDownload and
 * showUpdateChoice set the tag, and answerAlert reads it back together with the button's index.
 * The screen passes in its file list, its delegate and its callbacks on each call, so the one
 * thing kept here between calls is the last failed reply that was shown.
 */
#include "Classes/Library/LibraryScreenActions.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Network/NetBaseRst.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Database/DataAccessManager.h"

namespace LibraryScreenActions {

namespace {
// A plain notice with one button and no delegate, so nobody is told of its closing. The tag of -1
// lies outside the row indexes that answerAlert accepts.
void inform(const std::string& message) {
    auto alert =
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, nullptr, Language::text("OK"));
    alert->setTag(-1);
    alert->show();
}
} // namespace

bool startDownload(const std::shared_ptr<vantorel_library_files_Entity>& file, ui::AlertViewDelegate* delegate,
                   int demoTag) {
    // An absent name, or one for which filePathWithName gives an empty path, is turned away before
    // the download manager is asked.
    if (!file->file_name ||
        PublicFunction::filePathWithName(*file->file_name, PublicFunction::getFileType(file->type)).empty()) {
        inform(Language::text("DOWNLOADERROR"));
        return false;
    }
    auto refusal = SaleslibraryModel::sharedInstance()->downloadLibraryFile(file->id, file->file_name);
    if (refusal == SaleslibraryModel::StartRefusal::Demo) {
        auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("DEMOMODELOGIN"),
                                                     delegate, Language::text("ISEE"),
                                                     std::vector<std::string>{Language::text("SIGNUPNOW")});
        alert->setTag(demoTag);
        alert->show();
    } else if (refusal == SaleslibraryModel::StartRefusal::Offline) {
        inform(Language::text("999"));
    }
    // True only when the manager refused nothing. A refusal other than Demo or Offline gives false
    // without an alert.
    return refusal == SaleslibraryModel::StartRefusal::None;
}

bool showDownloadFailureOnce(const std::shared_ptr<NetBaseRst>& reply) {
    // Every registered screen hears the same reply; the first shows it.
    static std::weak_ptr<NetBaseRst> lastShown;
    // The last reply is held weakly, so it is not kept alive for this test. Once it is gone lock()
    // gives null, which cannot equal a live reply, so a new failure is shown.
    if (!reply || lastShown.lock() == reply) return false;
    lastShown = reply;
    inform(reply->message.value_or(Language::text("DOWNLOADERROR")));
    return true;
}

void showUpdateChoice(ui::AlertViewDelegate* delegate, int index) {
    auto alert =
        std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("HASUPDATE"), delegate,
                                        Language::text("UPDATE"), std::vector<std::string>{Language::text("CANCEL")});
    alert->setTag(index);
    alert->show();
}

void answerAlert(int tag, int buttonIndex, int demoTag, const LibraryFileList& files,
                 const std::function<void(const std::shared_ptr<vantorel_library_files_Entity>&)>& download,
                 LibraryFileOpener& opener, const std::function<void()>& openSignUpPage) {
    // The demo tag is tested first, because any other tag is read as a position in files.
    if (tag == demoTag) {
        if (buttonIndex == 1 && openSignUpPage) openSignUpPage();
        return;
    }
    // With three files only the tags 0 to 2 pass; -1 or 3 is dropped. The list is the one given at
    // the time of the answer.
    if (tag < 0 || std::size_t(tag) >= files.size()) return;
    auto file = files[std::size_t(tag)];
    if (buttonIndex == 0) {
        // The record stays until the new version has arrived (the download
        // manager drops it then), so a refused or failed update leaves the
        // previous version openable.
        download(file);
    } else if (buttonIndex == 1) {
        // Without an update record there is no older name to open, and the answer does nothing.
        if (auto record = DataAccessManager::sharedDataModel()->getLibFileUpdateByFileID(file->id))
            opener.selectDownloadedFile(record->oldFileName, record->oldFileType);
    }
}

std::shared_ptr<FileDescriptionViewController>
presentDescription(ui::ViewController* presenter, const std::shared_ptr<vantorel_library_files_Entity>& file,
                   FileDescripionDelegate* delegate, bool showsDelete) {
    auto sheet = std::make_shared<FileDescriptionViewController>();
    // The fields are set before the sheet is presented, so they are in place when its view is
    // built.
    sheet->fileEntity = file;
    sheet->delagate = delegate;
    sheet->showsDeleteButton = showsDelete;
    sheet->modalPresentationStyle = ui::ViewController::ModalPresentationStyle::FormSheet;
    sheet->modalTransitionStyle = ui::ViewController::ModalTransitionStyle::CrossDissolve;
    presenter->presentViewController(sheet, true);
    // The frame is set after the presentation, and only on a view that exists, so that asking for
    // it does not build one here.
    if (sheet->isViewLoaded()) sheet->view()->setFrame(FileDescriptionViewController::sheetFrame());
    return sheet;
}

void showProgress(ui::GridView* grid, const LibraryFileList& files, const DownLoadRequestInfo& info) {
    if (!grid || !info.fileName) return;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The search goes on after a match, so a file listed twice has both tiles updated. The
        // cast gives null where there is no library tile at that index, and that index is passed
        // over.
        if (files[i]->file_name != info.fileName) continue;
        if (auto* cell = dynamic_cast<LibraryDetailCell*>(grid->cellForItemAtIndex(int(i))))
            cell->setProgress(info.downloadPercent);
    }
}

} // namespace LibraryScreenActions
