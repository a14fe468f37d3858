/*
 * Declares the sheet for one library document and the delegate it reports to. The sheet takes its
 * document from fileEntity and sends button presses to the delegate, which passes download,
 * update, open and delete on to its own code.
 */
#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Database/LibraryEntities.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

// The callbacks have empty bodies, so a receiver overrides just the ones it needs. Two of them
// carry the document, while markButtonPressed carries nothing, so its receiver has to read the
// favourites anew.
class FileDescripionDelegate : public ui::Referable {
public:
    virtual void actionButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>&) {}
    virtual void descriptionViewDeleteButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>&) {}
    virtual void markButtonPressed() {}
};

// The sheet that describes one library document: cover, title, format,
// duration, date and description, the action by the document's state
// (download, update or open), the favourite toggle and, where allowed, delete.
class FileDescriptionViewController : public BaseViewController {
public:
    // Covers x from 220 to 839 and y from 150 to 600.
    static gfx::Rect sheetFrame() { return {220, 150, 619, 450}; }

    std::shared_ptr<vantorel_library_files_Entity> fileEntity;
    // Held weakly, so an open sheet does not keep its receiver alive; test it before a call.
    ui::WeakRef<FileDescripionDelegate> delagate;
    bool showsDeleteButton = false;

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> nameLabel, formatLabel, videoDurationLabel, dateLabel;
    std::shared_ptr<ui::TextView> descTextView;
    std::shared_ptr<ui::Button> actionButton, favButton, delButton;
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture;
    bool isMarked = false;

    ~FileDescriptionViewController() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void handleTapBehind(ui::GestureRecognizer& recognizer);
    void actionButtonPressed();
    void markButtonPressed();
    void deleteButtonPressed();

private:
    void takeTapOffWindow();
    void setFavouriteLook();
};
