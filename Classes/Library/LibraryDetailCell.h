#pragma once

#include "Classes/Library/LibraryFileLists.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>

class LibraryDetailCellDelegate : public ui::Referable {
public:
    virtual void didSelectedCell(const std::shared_ptr<vantorel_library_files_Entity>& file, int cellIndex) = 0;
    virtual void didSelectedInfoButton(const std::shared_ptr<vantorel_library_files_Entity>&) {}
    virtual void didSelectedDeleteButton(const std::shared_ptr<vantorel_library_files_Entity>&) {}
    virtual void didCellLongPressed() {}
};

// The tile of one library document: a book-like card with cover, title and
// format, the on-disk badge in the card, an overlay while it downloads or is
// paused, a progress bar, a favourite mark, an info button and, in edit mode, a
// delete button.
class LibraryDetailCell : public ui::GridViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentifier";
    explicit LibraryDetailCell(gfx::Rect frame = {0, 0, 180, 240},
                               const std::string& reuseIdentifier = kReuseIdentifier);

    ui::WeakRef<LibraryDetailCellDelegate> detailDelegate;
    std::shared_ptr<vantorel_library_files_Entity> file;
    int cellIndex = 0;

    std::shared_ptr<ui::ImageView> backGroundImageView, fileImageView, pauseView, markImageView;
    std::shared_ptr<ui::Label> titleLabel, formatLabel, downloadingLabel;
    std::shared_ptr<ui::Button> infoButton, deleteButton;
    std::shared_ptr<ui::ProgressView> progressView;

    // How the tile looks for its file; the related-files popup differs in a few rows.
    struct Look {
        bool relatedFiles = false; // the popup's rules
        bool editing = false;
    };
    // Fills every element that depends on the file and its state.
    void fill(const std::shared_ptr<vantorel_library_files_Entity>& file, int index, const LibraryFileStates& states,
              const Look& look);
    // The progress of a download of this tile's file.
    void setProgress(float percent) { progressView->setProgress(percent); }

    void handleTap();
    void longPressed(ui::GestureRecognizer& recognizer);
    void infoButtonPress();
    void DelteBtnClicked();
};
