/*
 * Shows a product's files as a grid of tiles and turns taps into downloads, pauses, updates,
 * descriptions or opening. A tap or the description sheet's button picks an action from the
 * current file states; questions go out as alerts through LibraryScreenActions and come back in
 * clickedButtonAtIndex, which may lead to selectedFileToDownload again. From viewDidLoad until its
 * destruction the screen is on the library model's callback list: replies redraw the whole grid,
 * while progress goes into the tiles concerned. Alert tags are positions in libfilesArray, so the
 * list's order must not change while an update question is open.
 */
#include "Classes/Library/ProductRelatedFileController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/LibraryScreenActions.h"
#include "Classes/Network/RequestDownload.h"
#include "Classes/Network/RequestInfoBase.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"

ProductRelatedFileController::~ProductRelatedFileController() {
    // The model was given this object in viewDidLoad and must not call it after its end. If no
    // model exists there is no list to leave.
    if (auto library = SaleslibraryModel::existingInstance()) library->removeFromCallBackList(this);
}

void ProductRelatedFileController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    topBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    topBar->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    root->addSubview(topBar);
    lblTittle = std::make_shared<ui::Label>(gfx::Rect{0, 7, 1024, 30});
    lblTittle->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    lblTittle->setTextColor(gfx::Color::whiteColor());
    lblTittle->setTextAlignment(gfx::TextAlignment::Center);
    lblTittle->setBackgroundColor(gfx::Color::clearColor());
    lblTittle->setText(Language::text("RELATEDMATERIALS"));
    root->addSubview(lblTittle);
    closeButton = std::make_shared<ui::Button>(gfx::Rect{949, 5, 60, 34});
    PublicFunction::initializeToButtonHeight34(closeButton.get());
    closeButton->setTitle(Language::text("CLOSE"));
    closeButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { close(); });
    root->addSubview(closeButton);

    // Read before the first reloadData, because each tile asks states() for its look and states()
    // uses these ids.
    libFilesArrayIDS = DataAccessManager::sharedDataModel()->getAllLibFileUpdateIDs();
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 1024, 768});
    background->setImage(SkinManager::resourceImageNamed("background"));
    // Index 0 puts the background behind the bar, title and button that were added earlier.
    root->insertSubview(background, 0);
    libraryFileScrollView = std::make_shared<ui::GridView>(gfx::Rect{0, 55, 1024, 638});
    libraryFileScrollView->leftContentInset = libraryFileScrollView->rightContentInset = 15;
    libraryFileScrollView->setBackgroundColor(gfx::Color::clearColor());
    libraryFileScrollView->setDataSource(this);
    libraryFileScrollView->setDelegate(this);
    root->addSubview(libraryFileScrollView);
    libraryFileScrollView->reloadData();
    // Registered once the grid stands, so the first callback already finds tiles to update.
    SaleslibraryModel::sharedInstance()->registerCallBackList(this);
}

void ProductRelatedFileController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (lblTittle) lblTittle->setText(Language::text("RELATEDMATERIALS"));
}

void ProductRelatedFileController::close() {
    // The popup does not take itself away; without a delegate the button has no effect.
    if (delegate) delegate->dismissPopController(this);
}

LibraryFileStates ProductRelatedFileController::states() const {
    // The states are taken afresh at each call, and then their updates alone are replaced by the
    // ids read in viewDidLoad.
    auto s = LibraryFileStates::current();
    // The update look follows the records of the moment the popup was built.
    s.updates = {libFilesArrayIDS.begin(), libFilesArrayIDS.end()};
    return s;
}

gfx::Size ProductRelatedFileController::portraitGridCellSizeForGridView(ui::GridView* grid) {
    // Four tiles across and two rows in sight: the frame of 1024 by 638 gives tiles of 246 by 319.
    // Four of them take 984 points, which fits the 994 left between the two insets of 15.
    return {grid->frame().width() / 4 - 10, grid->frame().height() / 2};
}

std::shared_ptr<ui::GridViewCell> ProductRelatedFileController::cellForItemAtIndex(ui::GridView* grid, int index) {
    auto cell = std::dynamic_pointer_cast<LibraryDetailCell>(
        grid->dequeueReusableCellWithIdentifier(LibraryDetailCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<LibraryDetailCell>();
    // A tile taken from the reuse queue may have shown another file, so it is filled and given its
    // delegate each time. The index must lie within libfilesArray, which numberOfItemsInGridView
    // sees to by reporting that list's size.
    cell->fill(libfilesArray[std::size_t(index)], index, states(), {true, false});
    cell->detailDelegate = this;
    return cell;
}

void ProductRelatedFileController::redrawTiles() {
    // There is no grid before viewDidLoad, and then there is nothing to redraw.
    if (libraryFileScrollView) libraryFileScrollView->reloadData();
}

void ProductRelatedFileController::didSelectedCell(const std::shared_ptr<vantorel_library_files_Entity>& file,
                                                   int cellIndex) {
    // The states are taken at the moment of the tap, so the choice can differ from what the tile
    // showed when it was last drawn.
    switch (libraryTapAction(*file, states(), false)) {
    case LibraryTapAction::Pause: SaleslibraryModel::sharedInstance()->pauseDownloadFile(file->file_name); break;
    // Resuming takes the same way as a first download, with the same name check and refusal
    // alerts.
    case LibraryTapAction::Resume: selectedFileToDownload(file); break;
    case LibraryTapAction::OfferUpdate: selectFileToUpdateWithIndex(cellIndex); break;
    case LibraryTapAction::Open:
        // The type is looked up in the database under the file's name, not taken from the entity
        // that was tapped.
        opener.selectDownloadedFile(file->file_name,
                                    DataAccessManager::sharedDataModel()->getFileTypeByFileName(file->file_name));
        break;
    case LibraryTapAction::Nothing: break;
    case LibraryTapAction::Describe: selectShowInfo(file); break;
    }
    // Pausing or starting changes how a tile should look, so the grid is redrawn after every
    // choice, even one that did nothing.
    redrawTiles();
}

void ProductRelatedFileController::didSelectedInfoButton(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    selectShowInfo(file);
}

void ProductRelatedFileController::selectShowInfo(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    // The sheet is kept so that it stays reachable while it shows. Its delegate is this screen, so
    // its button ends in actionButtonPressed; the last argument leaves out the delete button.
    descriptionSheet = LibraryScreenActions::presentDescription(this, file, this, false);
}

void ProductRelatedFileController::actionButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    fnd::Log("related file action: %d", file->id);
    auto s = states();
    // Presence on disk is tested before updates, so a file that is missing is downloaded directly
    // even if it has an update record.
    if (!s.isOnDisk(*file)) {
        selectedFileToDownload(file);
        return;
    }
    if (!s.hasUpdate(*file)) {
        opener.selectDownloadedFile(file->file_name,
                                    DataAccessManager::sharedDataModel()->getFileTypeByFileName(file->file_name));
        return;
    }
    // The sheet hands back a file, but the update question needs a position for its tag, so the
    // list is searched by id. If the file is no longer listed, nothing is asked.
    for (std::size_t i = 0; i < libfilesArray.size(); ++i)
        if (libfilesArray[i]->id == file->id) return selectFileToUpdateWithIndex(int(i));
}

void ProductRelatedFileController::selectedFileToDownload(const std::shared_ptr<vantorel_library_files_Entity>& file) {
    // The result is not needed here: startDownload shows the refusal alerts itself, and the grid
    // is redrawn either way.
    LibraryScreenActions::startDownload(file, this, kDemoAlertTag);
    redrawTiles();
}

void ProductRelatedFileController::selectFileToUpdateWithIndex(int index) {
    LibraryScreenActions::showUpdateChoice(this, index);
}

// Tag 1000 leads to the sign-up page. Any other tag is a position: tag 2 with button 0 downloads
// libfilesArray[2], and with button 1 opens its previous version.
void ProductRelatedFileController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    LibraryScreenActions::answerAlert(
        alert->tag(), buttonIndex, kDemoAlertTag, libfilesArray,
        [this](const auto& file) { selectedFileToDownload(file); }, opener, openSignUpPage);
}

void ProductRelatedFileController::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    // The callback list also brings replies to other commands, which do not concern the tiles.
    if (!reply || reply->cmdCode != RequestDownload::kCmdCode) return;
    // Other screens may hear the same failure, so the shared function decides whether this one
    // shows it. The redraw follows on success and failure alike, as both end a download.
    if (!reply->isStatus("200")) LibraryScreenActions::showDownloadFailureOnce(reply);
    redrawTiles();
}

void ProductRelatedFileController::ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) {
    // Progress goes straight into the matching tiles, which spares a reload of the grid for every
    // report.
    if (info) LibraryScreenActions::showProgress(libraryFileScrollView.get(), libfilesArray, *info);
}
