#pragma once

#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/LibraryFileLists.h"
#include "Classes/Library/LibraryFileOpener.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/GridView.h"

#include <functional>
#include <memory>

class DownLoadRequestInfo;
class NetBaseRst;

// What the library's file grid and a product's related files do alike.
namespace LibraryScreenActions {

// Starts the download of a file through the download manager, with the alerts
// of a refusal (the demo alert tagged demoTag). A name that is not one plain
// file name never reaches the transport. Answers whether a request went out.
bool startDownload(const std::shared_ptr<vantorel_library_files_Entity>& file, ui::AlertViewDelegate* delegate,
                   int demoTag);
// One alert per failed download, however many screens hear of it.
bool showDownloadFailureOnce(const std::shared_ptr<NetBaseRst>& reply);
// The question whether to take the update of the file at the index (the alert's tag).
void showUpdateChoice(ui::AlertViewDelegate* delegate, int index);
// The answer to one of the screen's alerts: the demo alert's sign-up page, or
// the update choice: "UPDATE" downloads, "CANCEL" opens the previous version.
void answerAlert(int tag, int buttonIndex, int demoTag, const LibraryFileList& files,
                 const std::function<void(const std::shared_ptr<vantorel_library_files_Entity>&)>& download,
                 LibraryFileOpener& opener, const std::function<void()>& openSignUpPage);
// The description sheet over the presenter, in its frame.
std::shared_ptr<FileDescriptionViewController>
presentDescription(ui::ViewController* presenter, const std::shared_ptr<vantorel_library_files_Entity>& file,
                   FileDescripionDelegate* delegate, bool showsDelete);
// Puts a progress report into the tiles shown for its file.
void showProgress(ui::GridView* grid, const LibraryFileList& files, const DownLoadRequestInfo& info);

} // namespace LibraryScreenActions
