/*
 * Shows the documents of one library tab in a grid and runs what the user does with them. Search,
 * sorting, category choice, the check box, downloads and deletion change a few fields and then
 * call reloadDataWithPostNoti, which rebuilds both lists, redraws the grid and, if asked, tells
 * the category pane through kReloadCatalog. The pane's choices come back through kDisplayCatalog.
 * Taps are sorted by libraryTapAction and carried out by the download model, the file opener or
 * LibraryScreenActions. libraryTab must be set before the view loads, as viewDidLoad hides
 * controls by it.
 */
#include "Classes/Library/LibraryDetailController.h"

#include "Classes/Library/LibraryScreenActions.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Network/DownloadRst.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace {
bool chinese() { return LanguageManager::sharedInstance().currentLanguage() == 2; }
} // namespace

// The selected state of the button is the tick. The picture sits at the right end of the frame, so
// the wide area to its left takes taps too.
LibraryCheckBox::LibraryCheckBox(gfx::Rect frame) : ui::Button(frame) {
    setImage(SkinManager::resourceImageNamed("checkbox-off"));
    setImage(SkinManager::resourceImageNamed("checkbox-on"), Selected);
    setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    addTarget(Event::TouchUpInside, [this](ui::Control&) {
        // Flipped before the callback, so the listener reads the new state.
        setSelected(!isSelected());
        if (changed) changed(*this);
    });
}

LibraryDetailController::LibraryDetailController() = default;

// Undoes the registrations that point at this object: notifications, the edit-mode recognizer and
// the download callbacks.
LibraryDetailController::~LibraryDetailController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The recognizer sits on the window, which can outlive this controller, and its handlers hold
    // a raw this.
    if (tapGesture && tapGesture->view()) tapGesture->view()->removeGestureRecognizer(tapGesture.get());
    // The manager may already be gone at logout; a new one is not made for this.
    if (auto library = SaleslibraryModel::existingInstance()) library->removeFromCallBackList(this);
}

// The frame is relative to headView, which starts at x 244 beside the pane and at 0 without it.
// Adding 244 (522 to 766, or 562 to 806) therefore keeps the box at the same place on screen.
gfx::Rect LibraryDetailController::checkBoxFrame(bool hidden, bool zh) {
    if (hidden) return {zh ? 806.0 : 766.0, 6, 240, 30};
    return {zh ? 562.0 : 522.0, 6, 240, 30};
}

// Builds the elements without frames; layoutForMasterHidden places them once they all exist. The
// download callbacks registered here are dropped in the destructor.
void LibraryDetailController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    auto background = std::make_shared<ui::ImageView>(SkinManager::resourceImageNamed("background"));
    root->addSubview(background);

    productShowView = std::make_shared<ui::GridView>();
    productShowView->setBackgroundColor(gfx::Color::clearColor());
    productShowView->setDataSource(this);
    productShowView->setDelegate(this);
    productShowView->contentInset = {10, 0, 0, 0};
    root->addSubview(productShowView);

    headView = std::make_shared<ui::View>();
    root->addSubview(headView);
    // The position of a title in this list is the index orderingDidSelected receives, so a change
    // of order has to be matched in sortTypeForMenuIndex.
    orderController = std::make_unique<OrderingController>(
        gfx::Rect{35, 9, 110, 30}, std::vector<std::string>{"BYDEFAULT", "BYTITLE", "BYDATE", "BYTYPE"}, this,
        headView.get());
    auto& sort = *orderController->orderingButton;
    sort.setBackgroundImage(SkinManager::skinFromImageName(std::string("bth-sort.png")));
    sort.setBackgroundImage(SkinManager::skinFromImageName(std::string("bth-sort_on.png")), ui::Control::Highlighted);
    sort.titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(14));
    sort.setTitleColor(gfx::Color::darkGrayColor());
    // The arrow of the picture takes the right 20 points.
    sort.setContentEdgeInsets({0, 0, 0, 20});
    headView->addSubview(orderController->orderingButton);

    searchBar = std::make_shared<ui::SearchBar>();
    searchBar->setPlaceholder(Language::text("LIBRARYSEARCHHOLD"));
    searchBar->setBackgroundColor(gfx::Color::clearColor());
    searchBar->setBackgroundImage(SkinManager::resourceImageNamed("bg_searchbar"));
    searchBar->delegate = this;
    headView->addSubview(searchBar);

    optionLabel = std::make_shared<ui::Label>();
    optionLabel->setText(Language::text("DONOTSHOWMYCOLLECTION"));
    optionLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    optionLabel->setTextColor(gfx::Color::darkGrayColor());
    optionLabel->setShadowColor(gfx::Color::whiteColor());
    optionLabel->setShadowOffset({0, 1});
    optionLabel->setTextAlignment(gfx::TextAlignment::Right);
    optionLabel->setBackgroundColor(gfx::Color::clearColor());
    headView->addSubview(optionLabel);
    checkBox = std::make_shared<LibraryCheckBox>(gfx::Rect{});
    checkBox->changed = [this](LibraryCheckBox& box) { checkBoxViewChangedState(box); };
    headView->addSubview(checkBox);
    // The option to leave out the collection is not offered on tab 1, the tab that has edit mode.
    optionLabel->setHidden(libraryTab == 1);
    checkBox->setHidden(libraryTab == 1);

    auto shadow = std::make_shared<ui::ImageView>(gfx::Rect{0, 50, 1024, 15});
    shadow->setImage(SkinManager::resourceImageNamed("bg-Shadow"));
    root->addSubview(shadow);
    // Touches the grid, head row, label, check box and search bar, so it cannot run before they
    // are made.
    layoutForMasterHidden(masterHide);

    auto pan = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& r) { panMove(r); });
    // Lets touches go on to the grid's tiles while the pan is followed.
    pan->cancelsTouchesInView = false;
    root->addGestureRecognizer(pan);
    SaleslibraryModel::sharedInstance()->registerCallBackList(this);
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

// Grid and head row take either the full 1024 points or the 780 right of the 244-point pane.
void LibraryDetailController::layoutForMasterHidden(bool hidden) {
    productShowView->leftContentInset = productShowView->rightContentInset = hidden ? 25 : 20;
    productShowView->setFrame(hidden ? gfx::Rect{0, 50, 1024, 588} : gfx::Rect{244, 50, 780, 588});
    productShowView->setNeedsLayout();
    headView->setFrame(hidden ? gfx::Rect{0, 0, 1024, 50} : gfx::Rect{244, 0, 780, 50});
    // The option text stops short of the box at the check box's right end.
    optionLabel->setFrame(hidden ? gfx::Rect{700, 9, 264, 30} : gfx::Rect{456, 9, 264, 30});
    checkBox->setFrame(checkBoxFrame(hidden, chinese()));
    searchBar->setFrame(hidden ? gfx::Rect{320, 7, 220, 34} : gfx::Rect{220, 7, 220, 34});
}

// Starts on all categories, row 0 and category -1, and only then listens to the pane.
void LibraryDetailController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    selectedRow = 0;
    selectedCategory = -1;
    reloadDataWithPostNoti(true, false);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kDisplayCatalog, [this](const fnd::Notification& n) { displayCatalog(n.object); });
}

void LibraryDetailController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // The second true marks a tab change: a pane showing another tab switches to this grid, and
    // one already on this tab ignores the message.
    reloadDataWithPostNoti(true, true);
    if (searchBar) searchBar->resignFirstResponder();
}

void LibraryDetailController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // No search bar means the view is not built yet, and viewDidLoad will pick up the language
    // itself.
    if (!searchBar) return;
    searchBar->setPlaceholder(Language::text("LIBRARYSEARCHHOLD"));
    orderController->updateLanguage();
    optionLabel->setText(Language::text("DONOTSHOWMYCOLLECTION"));
    checkBox->setFrame(checkBoxFrame(masterHide, chinese()));
    reloadDataWithPostNoti(true, false);
}

// ---- lists ----

void LibraryDetailController::filterAndSortArray() {
    auto data = DataAccessManager::sharedDataModel();
    // During a search the list is left as search() made it. Whoever changes the text or the sort
    // order then has to call search() before reloading, or the old result stays.
    if (!isSearching) {
        if (sortType == kSortByType) searchResultArray = data->getAllLibFilesOrderByType();
        else if (sortType == kSortByDate) searchResultArray = data->getAllLibFilesOrderByDate();
        else searchResultArray = data->getAllLibFiles();
    }
    // One snapshot serves both the filtering and the tiles drawn from it, so the two agree.
    states = LibraryFileStates::current();
    LibraryListOptions options{libraryTab, sortType, selectedCategory, showCollectionInLibrary};
    // Gives two lists: files fills the grid, counted is what the pane copies for its numbers.
    auto lists = buildLibraryLists(searchResultArray, states, options);
    libfilesArray = std::move(lists.files);
    catalogDisplayFileArray = std::move(lists.counted);
}

// The post comes last because the pane reads catalogDisplayFileArray and the selection straight
// from this object. changeTab travels as a bool, the type the pane looks for.
void LibraryDetailController::reloadDataWithPostNoti(bool post, bool changeTab) {
    libFilesArrayIDS = DataAccessManager::sharedDataModel()->getAllLibFileUpdateIDs();
    filterAndSortArray();
    if (productShowView) productShowView->reloadData();
    if (post) fnd::NotificationCenter::defaultCenter().post(kReloadCatalog, this, changeTab);
}

// True when the id is among the pending updates read at the last reload.
bool LibraryDetailController::isInFilesIDS(const vantorel_library_files_Entity& file) const {
    return std::find(libFilesArrayIDS.begin(), libFilesArrayIDS.end(), file.id) != libFilesArrayIDS.end();
}

std::shared_ptr<ui::GridViewCell> LibraryDetailController::cellForItemAtIndex(ui::GridView* grid, int index) {
    auto cell = std::dynamic_pointer_cast<LibraryDetailCell>(
        grid->dequeueReusableCellWithIdentifier(LibraryDetailCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<LibraryDetailCell>();
    // The false says this is not the related-files popup. The index stays valid only until
    // libfilesArray is rebuilt.
    cell->fill(libfilesArray[std::size_t(index)], index, states, {false, isEditing});
    cell->detailDelegate = this;
    return cell;
}

// Redraws without rebuilding the lists or telling the pane, so it suits changes of state, not
// changes in which documents belong in the grid.
void LibraryDetailController::redrawTiles() {
    // The states may have moved (a pause, a start): tiles read them anew.
    states = LibraryFileStates::current();
    if (productShowView) productShowView->reloadData();
}

// ---- taps ----

void LibraryDetailController::didSelectedCell(const std::shared_ptr<vantorel_library_files_Entity>& file,
                                              int cellIndex) {
    // Read again because a download may have moved on since the tiles were drawn; the tap is
    // judged by the present state.
    states = LibraryFileStates::current();
    switch (libraryTapAction(*file, states, libraryTab == 1 && isEditing)) {
    case LibraryTapAction::Pause: pauseDownload(file); break;
    // Resuming takes the same path as a first download.
    case LibraryTapAction::Resume: selectedFileToDownload(file); break;
    case LibraryTapAction::OfferUpdate: selectFileToUpdateWithIndex(cellIndex); break;
    case LibraryTapAction::Nothing: break;
    case LibraryTapAction::Open:
        selectDownloadedFile(file->file_name,
                             DataAccessManager::sharedDataModel()->getFileTypeByFileName(file->file_name));
        break;
    case LibraryTapAction::Describe: selectShowInfo(file); break;
    }
    // Needed above all after a pause, which redraws nothing by itself.
    redrawTiles();
}

void LibraryDetailController::didSelectedInfoButton(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    selectShowInfo(file);
}

// Passes this controller twice, as the screen to present on and as the receiver of the sheet's
// buttons. The last argument is true only on tab 1.
void LibraryDetailController::selectShowInfo(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    descriptionSheet = LibraryScreenActions::presentDescription(this, file, this, libraryTab == 1);
}

// Decides in three steps: a document not on disk is downloaded, one on disk without an update is
// opened, and one with an update gets the update choice.
void LibraryDetailController::actionButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    auto library = SaleslibraryModel::sharedInstance();
    if (!library->isExists(file->id)) {
        selectedFileToDownload(file);
        return;
    }
    if (!isInFilesIDS(*file)) {
        selectDownloadedFile(file->file_name,
                             DataAccessManager::sharedDataModel()->getFileTypeByFileName(file->file_name));
        return;
    }
    // The update choice works by position, while the sheet knows only the document, so its id is
    // looked up in the present list.
    for (std::size_t i = 0; i < libfilesArray.size(); ++i) {
        if (libfilesArray[i]->id == file->id) {
            selectFileToUpdateWithIndex(int(i));
            return;
        }
    }
}

void LibraryDetailController::descriptionViewDeleteButtonPressed(
    const std::shared_ptr<vantorel_library_files_Entity>& file) {
    // The delete waits half a second. A weak pointer is kept, so if the controller is gone by then
    // the block does nothing, while the document is held by the block itself.
    std::weak_ptr<ui::ViewController> self = shared_from_this();
    fnd::RunLoop::main().performAfter(
        0.5,
        [self, file] {
            if (auto me = std::static_pointer_cast<LibraryDetailController>(self.lock()))
                me->didSelectedDeleteButton(file);
        },
        this);
}

// Reading the states anew is what moves the favourite mark; the pane is not told.
void LibraryDetailController::markButtonPressed() { reloadDataWithPostNoti(false, false); }

// Leaves the redraw to its caller, didSelectedCell.
void LibraryDetailController::pauseDownload(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    SaleslibraryModel::sharedInstance()->pauseDownloadFile(file->file_name);
}

// Reloads right after the start so the tile gets its overlay. The tag marks the demo alert, so
// clickedButtonAtIndex can tell it from the others.
void LibraryDetailController::selectedFileToDownload(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    LibraryScreenActions::startDownload(file, this, kDemoAlertTag);
    reloadDataWithPostNoti(false, false);
}

// The index is a position in libfilesArray, not a document id.
void LibraryDetailController::selectFileToUpdateWithIndex(int index) {
    LibraryScreenActions::showUpdateChoice(this, index);
}

LibraryFileOpener::Outcome LibraryDetailController::selectDownloadedFile(const std::optional<std::string>& fileName,
                                                                         const std::optional<std::string>& type) {
    return opener.selectDownloadedFile(fileName, type);
}

// The alert's tag is all that links the answer to its question. Documents are looked up in the
// list as it is now, and a chosen download runs through selectedFileToDownload.
void LibraryDetailController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    LibraryScreenActions::answerAlert(
        alert->tag(), buttonIndex, kDemoAlertTag, libfilesArray,
        [this](const auto& file) { selectedFileToDownload(file); }, opener, openSignUpPage);
}

// ---- edit mode and delete ----

void LibraryDetailController::didCellLongPressed() {
    fnd::Log("library tile long pressed");
    // Edit mode exists only on tab 1. Entering it twice would put a second recognizer on the
    // window and lose the pointer to the first.
    if (libraryTab != 1 || isEditing) return;
    ui::Window* window = view()->window();
    // Without a window there is nowhere to catch the tap that ends edit mode, so it is not
    // entered.
    if (!window) return;
    tapGesture = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { handleSingleTap(); });
    tapGesture->cancelsTouchesInView = false;
    // Refuses touches inside a visible tile, so its delete button can be used without ending edit
    // mode. A touch elsewhere, or one without a view, is taken and ends it.
    tapGesture->shouldReceiveTouch = [this](ui::GestureRecognizer&, ui::View* touched) {
        if (!touched || !productShowView) return true;
        for (int index : productShowView->visibleIndexes()) {
            if (auto* cell = productShowView->cellForItemAtIndex(index); cell && touched->isDescendantOf(cell))
                return false;
        }
        return true;
    };
    window->addGestureRecognizer(tapGesture);
    isEditing = true;
    // The reload draws the tiles again with isEditing set, which shows their delete buttons.
    reloadDataWithPostNoti(false, false);
}

// Leaves edit mode: the tiles are redrawn without delete buttons and the recognizer comes off the
// window.
void LibraryDetailController::handleSingleTap() {
    fnd::Log("library edit mode ends");
    if (libraryTab != 1) return;
    isEditing = false;
    redrawTiles();
    if (tapGesture) {
        // This runs inside the recognizer's own handler, so a local reference keeps it alive until
        // the method ends.
        auto keep = tapGesture;
        if (keep->view()) keep->view()->removeGestureRecognizer(keep.get());
        tapGesture.reset();
    }
}

// Removes the file, its favourite entry, any download, the older version and the id in the on-disk
// set, then reloads. Views are refreshed last, so they are built from the finished state.
void LibraryDetailController::didSelectedDeleteButton(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    if (!file) return;
    auto data = DataAccessManager::sharedDataModel();
    auto library = SaleslibraryModel::sharedInstance();
    // A document without a file name gets an empty path, which skips the removal below.
    const std::string path =
        file->file_name ? PublicFunction::filePathWithName(*file->file_name, PublicFunction::getFileType(file->type))
                        : std::string();
    if (!path.empty() && fnd::FileManager::fileExists(path)) {
        fnd::FileManager::removeItem(path);
        if (data->getLibraryFavoriteByFavoriteId(file->id)) data->deleteLibraryFavoriteByFavoriteId(file->id);
    }
    // A download under way or paused goes with the document, and so does its partial file.
    library->documentDeleted(file->file_name, PublicFunction::getFileType(file->type));
    // The previous version and its record go too, so the document does not come
    // back as on disk at the next start.
    if (auto record = data->getLibFileUpdateByFileID(file->id)) {
        // The record may have no old file name; it is deleted either way.
        if (record->oldFileName) {
            const std::string old = PublicFunction::filePathWithName(*record->oldFileName,
                                                                     PublicFunction::getFileType(record->oldFileType));
            if (!old.empty()) fnd::FileManager::removeItem(old);
        }
        data->deleteFileUpdateWithFileID(file->id);
    }
    // Has to precede the reload, since actionButtonPressed also asks by this id whether to
    // download or open.
    library->removeExistsFiles(file->id);
    reloadDataWithPostNoti(true, false);
}

// ---- download manager ----

void LibraryDetailController::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    // Other requests can report here too, so replies with a different command code are dropped.
    if (!reply || reply->cmdCode != RequestDownload::kCmdCode) return;
    auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
    // Both the status and the reply type must fit; a "200" that is not a DownloadRst is handled as
    // a failure.
    if (reply->isStatus("200") && download) {
        downloadFileFinish(download->fileName.value_or(""));
    } else {
        LibraryScreenActions::showDownloadFailureOnce(reply);
        // Failed downloads reload as well, so the tile follows the new state, but the pane is not
        // told.
        reloadDataWithPostNoti(false, false);
    }
}

void LibraryDetailController::ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) {
    if (info) dataDownloadAtPercent(*info);
}

void LibraryDetailController::dataDownloadAtPercent(const DownLoadRequestInfo& info) {
    // Goes to the tiles directly, without rebuilding the lists for each percent.
    LibraryScreenActions::showProgress(productShowView.get(), libfilesArray, info);
}

// Posts to the pane too, because the finished file can change the list it counts.
void LibraryDetailController::downloadFileFinish(const std::string&) { reloadDataWithPostNoti(true, false); }

// ---- head row ----

void LibraryDetailController::orderingDidSelected(std::size_t index) {
    sortType = sortTypeForMenuIndex(index);
    // The search result was fetched in the old order, and the reload does not sort it again during
    // a search.
    if (isSearching) search(searchBar->text());
    reloadDataWithPostNoti(false, false);
}

void LibraryDetailController::checkBoxViewChangedState(LibraryCheckBox& box) {
    // The label asks not to show the collection, so a tick means false.
    showCollectionInLibrary = !box.isChecked();
    reloadDataWithPostNoti(true, false);
}

// Only fills searchResultArray; the caller reloads afterwards. Sort types other than type and
// date, the default one included, search in title order.
void LibraryDetailController::search(const std::string& text) {
    const LibraryFileOrder order = sortType == kSortByType   ? LibraryFileOrder::TypeDesc
                                   : sortType == kSortByDate ? LibraryFileOrder::DateDesc
                                                             : LibraryFileOrder::Title;
    searchResultArray = DataAccessManager::sharedDataModel()->getLibFilesBysearchName(text, order);
}

void LibraryDetailController::searchBarTextDidBeginEditing(ui::SearchBar* bar) {
    // Coming back to a bar that holds text keeps the running search and its category. An empty one
    // starts a new search across all categories.
    if (!bar->text().empty()) return;
    isSearching = true;
    selectedCategory = -1;
    selectedRow = 0;
    search("");
    reloadDataWithPostNoti(true, false);
}

void LibraryDetailController::textDidChange(ui::SearchBar*, const std::string& text) {
    if (text.empty()) {
        // Clearing the text ends the search and returns to all categories. Typing more does not,
        // so a category chosen during a search stays.
        isSearching = false;
        selectedRow = 0;
        selectedCategory = -1;
    } else {
        isSearching = true;
    }
    // With an empty text this result is replaced at once, as the reload then fetches the full
    // list.
    search(text);
    reloadDataWithPostNoti(true, false);
}

void LibraryDetailController::displayCatalog(const void* object) {
    if (!object) return;
    // The pane posts itself cast to exactly this base, which is what makes the cast from an
    // untyped pointer valid.
    const auto* pane = static_cast<const LibraryCatalogState*>(object);
    // A choice made for another tab is not for this grid.
    if (pane->tabIndex != libraryTab) return;
    selectedRow = pane->m_selectRow;
    selectedCategory = pane->clickIndex;
    // The post sends the new list back to the pane, which only marks its row, so the exchange ends
    // there.
    reloadDataWithPostNoti(true, false);
}

void LibraryDetailController::panMove(ui::GestureRecognizer& recognizer) {
    // Valid because the handler is attached only to the pan recognizer made in viewDidLoad.
    auto* pan = static_cast<ui::PanGestureRecognizer*>(&recognizer);
    panStep(recognizer.state(), pan->translationInView(view()).x);
}

// Adds up the reported translations until the sum passes 100 either way; the next event then acts
// and starts from 0 again. Reports of 40 and 70 give 110, and the event after them posts
// kShowMaster, even if the finger is still down.
void LibraryDetailController::panStep(ui::GestureRecognizer::State state, double translationX) {
    using State = ui::GestureRecognizer::State;
    if ((state == State::Began || state == State::Changed) && panDistance > -100 && panDistance < 100) {
        panDistance += translationX;
        return;
    }
    // A pan that ends at 90, or at exactly 100, meets neither test and is just reset.
    if (panDistance > 100) {
        masterHide = false;
        fnd::NotificationCenter::defaultCenter().post(kShowMaster);
    } else if (panDistance < -100) {
        // Only the flag and the notification change here; the frames are set by
        // layoutForMasterHidden.
        masterHide = true;
        fnd::NotificationCenter::defaultCenter().post(kHideMaster);
    }
    panDistance = 0;
}
