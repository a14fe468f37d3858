/*
 * Shows one library document in a sheet: cover, facts, description, and buttons to open or fetch
 * it, delete it or mark it as a favourite. viewDidLoad builds the controls and fills them from
 * fileEntity, so the entity must be set before the view loads. The favourite mark is written to
 * the database here, while the main action and deletion are passed to the delegate after the sheet
 * is dismissed. A tap recognizer on the window closes the sheet on a touch outside it, and each
 * way of closing from here removes that recognizer first.
 */
#include "Classes/Library/FileDescriptionViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace {
std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, const gfx::Font& font, gfx::Color color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}
} // namespace

// The recognizer sits on the window and its handler holds a plain pointer to this controller, so
// it must not outlast it.
FileDescriptionViewController::~FileDescriptionViewController() { takeTapOffWindow(); }

void FileDescriptionViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    root->layer().setCornerRadius(8);
    root->setClipsToBounds(true);
    imageView = std::make_shared<ui::ImageView>(gfx::Rect{25, 25, 150, 200});
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->addSubview(imageView);
    nameLabel =
        makeLabel({195, 25, 330, 50}, gfx::Font::fontWithName("Helvetica-Bold", 20), gfx::Color::darkGrayColor());
    nameLabel->setNumberOfLines(2);
    root->addSubview(nameLabel);
    formatLabel = makeLabel({195, 85, 200, 22}, gfx::Font::systemFontOfSize(15), gfx::Color::grayColor());
    root->addSubview(formatLabel);
    videoDurationLabel = makeLabel({195, 110, 200, 22}, gfx::Font::systemFontOfSize(15), gfx::Color::grayColor());
    root->addSubview(videoDurationLabel);
    dateLabel = makeLabel({195, 135, 200, 22}, gfx::Font::systemFontOfSize(15), gfx::Color::grayColor());
    root->addSubview(dateLabel);
    favButton = std::make_shared<ui::Button>(gfx::Rect{555, 25, 40, 40});
    favButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { markButtonPressed(); });
    root->addSubview(favButton);
    actionButton = std::make_shared<ui::Button>(gfx::Rect{195, 185, 130, 34});
    actionButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { actionButtonPressed(); });
    root->addSubview(actionButton);
    delButton = std::make_shared<ui::Button>(gfx::Rect{340, 185, 130, 34});
    PublicFunction::initializeToButtonHeight34(delButton.get());
    delButton->setTitle(Language::text("DELETE"));
    delButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { deleteButtonPressed(); });
    // Read once here; changing the flag after the view has loaded does not show or hide the
    // button.
    delButton->setHidden(!showsDeleteButton);
    root->addSubview(delButton);
    descTextView = std::make_shared<ui::TextView>(gfx::Rect{25, 245, 570, 180});
    descTextView->editable = false;
    root->addSubview(descTextView);

    // Without a document the sheet keeps its empty labels, and the main button gets neither style
    // nor title.
    if (!fileEntity) return;
    const auto& f = *fileEntity;
    imageView->setImage(PublicFunction::getLocalImage(f.cover_image, PublicFunction::getFileType(f.type)));
    nameLabel->setText(f.title.value_or(""));
    formatLabel->setText(f.infoShow());
    videoDurationLabel->setText(f.duration());
    dateLabel->setText(PublicFunction::formatDate(f.date).value_or(""));
    if (f.description && !f.description->empty()) {
        descTextView->setFont(gfx::Font::systemFontOfSize(14));
        descTextView->setText(*f.description);
    } else {
        descTextView->setFont(gfx::Font::italicSystemFontOfSize(14));
        descTextView->setText(Language::text("NODESCRIPTION"));
    }
    descTextView->setContentSize({550, 180});
    auto data = DataAccessManager::sharedDataModel();
    isMarked = data->getLibraryFavoriteByFavoriteId(f.id) != nullptr;
    PublicFunction::initializeToButtonHeight34(actionButton.get());
    // The favourite toggle works for any document; its look shows the mark.
    setFavouriteLook();
    // A document not yet on the device can only be downloaded, so the update list is consulted
    // only for one that exists locally: listed there it offers UPDATE, otherwise OPEN.
    if (!SaleslibraryModel::sharedInstance()->isExists(f.id)) {
        actionButton->setTitle(Language::text("DOWNLOAD"));
        return;
    }
    auto updates = data->getAllLibFileUpdateIDs();
    const bool update = std::find(updates.begin(), updates.end(), f.id) != updates.end();
    actionButton->setTitle(Language::text(update ? "UPDATE" : "OPEN"));
}

void FileDescriptionViewController::setFavouriteLook() {
    // The normal image shows the mark as it was on loading and the selected image shows the
    // opposite. A toggle therefore only flips the selected state: a document opened unmarked shows
    // btn-addfav, then btn-favAdded once marked, and btn-addfav again when unmarked.
    favButton->setImage(SkinManager::resourceImageNamed(isMarked ? "btn-favAdded" : "btn-addfav"));
    favButton->setImage(SkinManager::resourceImageNamed(isMarked ? "btn-addfav" : "btn-favAdded"),
                        ui::Control::Selected);
    favButton->setSelected(false);
}

void FileDescriptionViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    ui::Window* window = view()->window();
    // The view may appear more than once; an existing recognizer is kept rather than joined by a
    // second.
    if (!window || tapGesture) return;
    tapGesture = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& r) { handleTapBehind(r); });
    // Touches still reach the controls under them, so the sheet's own buttons keep working.
    tapGesture->cancelsTouchesInView = false;
    window->addGestureRecognizer(tapGesture);
}

void FileDescriptionViewController::handleTapBehind(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizer::State::Ended) return;
    // Measured in the sheet's own coordinates, so a touch elsewhere in the window falls outside
    // its bounds.
    gfx::Point inSheet = recognizer.locationInView(view());
    if (view()->pointInside(inSheet)) return;
    takeTapOffWindow();
    dismissViewControllerAnimated(true);
}

void FileDescriptionViewController::takeTapOffWindow() {
    if (!tapGesture) return;
    // The recognizer knows the view it was added to, so removal does not depend on this
    // controller's view still being in a window. Calling this again is harmless, as the pointer is
    // cleared.
    if (ui::View* on = tapGesture->view()) on->removeGestureRecognizer(tapGesture.get());
    tapGesture.reset();
}

void FileDescriptionViewController::actionButtonPressed() {
    if (!delagate) return;
    // Dismissing may release the last outside reference to this controller; keep holds it until
    // the method ends. shared_from_this needs the controller to be owned by a shared_ptr.
    auto keep = std::static_pointer_cast<FileDescriptionViewController>(shared_from_this());
    takeTapOffWindow();
    // Target and document are taken out before the dismissal, so the call after it does not read
    // them from the controller again. The document may be null here, as only the delegate is
    // checked.
    auto* target = delagate.get();
    auto file = fileEntity;
    dismissViewControllerAnimated(true);
    target->actionButtonPressed(file);
}

void FileDescriptionViewController::markButtonPressed() {
    if (!fileEntity) return;
    fnd::Log("library favourite toggled: %d", fileEntity->id);
    auto data = DataAccessManager::sharedDataModel();
    if (isMarked) {
        data->deleteLibraryFavoriteByFavoriteId(fileEntity->id);
        isMarked = false;
        favButton->setSelected(!favButton->isSelected());
    } else if (data->saveToDatabaseLibraryFavorite(fileEntity->id, fileEntity->file_name)) {
        // The mark and the button change only once the row has been saved, so a failed save leaves
        // both as they were.
        isMarked = true;
        favButton->setSelected(!favButton->isSelected());
    }
    // Called after each toggle attempt, including a failed save, and it carries no state.
    if (delagate) delagate->markButtonPressed();
}

void FileDescriptionViewController::deleteButtonPressed() {
    // Deletion needs a document as well as a delegate. This method removes nothing itself; it
    // closes the sheet and leaves the deletion to the delegate.
    if (!delagate || !fileEntity) return;
    fnd::Log("library delete asked from the description: %d", fileEntity->id);
    auto keep = std::static_pointer_cast<FileDescriptionViewController>(shared_from_this());
    takeTapOffWindow();
    auto* target = delagate.get();
    auto file = fileEntity;
    dismissViewControllerAnimated(true);
    target->descriptionViewDeleteButtonPressed(file);
}
