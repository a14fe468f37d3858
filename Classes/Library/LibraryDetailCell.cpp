/*
 * Draws one document as a tile and turns touches on it into delegate calls. The constructor builds
 * all the elements once, hiding the ones that depend on state; fill then sets them for a file each
 * time the tile is used or reused. Taps, long presses and the two buttons do no work of their own:
 * they hand the stored file or index to detailDelegate, which is weak and may be gone.
 */
#include "Classes/Library/LibraryDetailCell.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Platform/UI/GestureRecognizer.h"

// Positions are for a card of 180 by 240. The order of addSubview is the stacking order: the
// overlay covers cover, title and info button, while the progress bar, delete button and favourite
// mark come later and stay above it.
LibraryDetailCell::LibraryDetailCell(gfx::Rect frame, const std::string& reuseIdentifier)
    : ui::GridViewCell(frame, reuseIdentifier) {
    selectionStyle = SelectionStyle::None;
    setBackgroundColor(gfx::Color::clearColor());
    ui::View* content = contentView();
    content->setBackgroundColor(gfx::Color::clearColor());

    backGroundImageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 180, 240});
    content->addSubview(backGroundImageView);
    fileImageView = std::make_shared<ui::ImageView>(gfx::Rect{35, 25, 110, 147});
    fileImageView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    content->addSubview(fileImageView);
    titleLabel = std::make_shared<ui::Label>(gfx::Rect{20, 170, 140, 40});
    titleLabel->setNumberOfLines(2);
    titleLabel->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    titleLabel->setFont(gfx::Font::fontWithName("HelveticaNeue-Bold", 15));
    titleLabel->setTextColor(gfx::Color::grayColor());
    titleLabel->setBackgroundColor(gfx::Color::clearColor());
    content->addSubview(titleLabel);
    formatLabel = std::make_shared<ui::Label>(gfx::Rect{20, 210, 100, 20});
    formatLabel->setFont(gfx::Font::fontWithName("HelveticaNeue-Bold", 13));
    formatLabel->setTextColor(gfx::Color::lightGrayColor());
    formatLabel->setBackgroundColor(gfx::Color::clearColor());
    content->addSubview(formatLabel);
    infoButton = std::make_shared<ui::Button>(gfx::Rect{130, 190, 50, 50});
    infoButton->setBackgroundColor(gfx::Color::clearColor());
    infoButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { infoButtonPress(); });
    content->addSubview(infoButton);
    pauseView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 180, 240});
    pauseView->setHidden(true);
    pauseView->setAlpha(0.8);
    downloadingLabel = std::make_shared<ui::Label>(gfx::Rect{10, 215, 160, 20});
    downloadingLabel->setFont(gfx::Font::fontWithName("HelveticaNeue-Bold", 13));
    downloadingLabel->setTextColor(gfx::Color::whiteColor());
    downloadingLabel->setTextAlignment(gfx::TextAlignment::Center);
    downloadingLabel->setBackgroundColor(gfx::Color::clearColor());
    pauseView->addSubview(downloadingLabel);
    content->addSubview(pauseView);
    progressView = std::make_shared<ui::ProgressView>(ui::ProgressView::Style::Bar, gfx::Rect{20, 170, 140, 20});
    progressView->setHidden(true);
    content->addSubview(progressView);
    // Spans -15 to 30 on both axes, so it hangs over the card's top left corner.
    deleteButton = std::make_shared<ui::Button>(gfx::Rect{-15, -15, 45, 45});
    deleteButton->setImage(SkinManager::resourceImageNamed("file-del.png"));
    deleteButton->setHidden(true);
    deleteButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { DelteBtnClicked(); });
    content->addSubview(deleteButton);
    markImageView = std::make_shared<ui::ImageView>(gfx::Rect{150, 20, 20, 20});
    content->addSubview(markImageView);

    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& recognizer) { longPressed(recognizer); });
    // Seconds the finger has to rest before the press counts.
    press->minimumPressDuration = 0.7;
    content->addGestureRecognizer(press);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { handleTap(); });
    // Taps on the info and delete buttons belong to the buttons.
    tap->shouldReceiveTouch = [](ui::GestureRecognizer&, ui::View* touched) {
        return dynamic_cast<ui::Button*>(touched) == nullptr;
    };
    content->addGestureRecognizer(tap);
}

// Since tiles are reused, each element has to be set in both directions, shown or hidden, filled
// or cleared. An element set in only one case would keep the look of the previous file.
void LibraryDetailCell::fill(const std::shared_ptr<vantorel_library_files_Entity>& f, int index,
                             const LibraryFileStates& states, const Look& look) {
    file = f;
    cellIndex = index;
    const bool chinese = LanguageManager::sharedInstance().currentLanguage() == 2;
    const bool onDisk = states.isOnDisk(*f);
    // In the grid an update counts only for a document on disk; the related-files popup shows it
    // for one that is not on disk too.
    const bool update = states.hasUpdate(*f) && (onDisk || look.relatedFiles);
    // An update wins over the plain on-disk card. On disk with an update gives "book_update_i" or
    // its "_cn" twin, on disk alone "book_i", and neither leaves "book".
    std::string card = "book";
    if (update) card = chinese ? "book_update_i_cn" : "book_update_i";
    else if (onDisk) card = "book_i";
    backGroundImageView->setImage(SkinManager::resourceImageNamed(card));
    const bool badge = card != "book";
    infoButton->setEnabled(badge);
    // With a badge the title ends at 20 + 105 = 125, short of the info button at x 130. Without
    // one it runs to 160.
    titleLabel->setFrame({20, 170, badge ? 105.0 : 140.0, 40});
    fileImageView->setImage(PublicFunction::getLocalImage(f->cover_image, PublicFunction::getFileType(f->type)));
    // The format is read by the same rule as the description sheet's.
    formatLabel->setText(f->infoShow());
    titleLabel->setText(f->title.value_or(""));

    progressView->setHidden(true);
    pauseView->setHidden(true);
    auto library = SaleslibraryModel::sharedInstance();
    const std::string name = f->file_name.value_or("");
    // In the popup a document already on disk is not drawn as downloading, so fetching its update
    // leaves the tile uncovered unless it is paused.
    const bool downloading = states.isDownloading(*f) && !(look.relatedFiles && onDisk);
    // Downloading is tested first below, so it decides picture and text if both states hold.
    if (downloading || states.isPaused(*f)) {
        pauseView->setImage(SkinManager::resourceImageNamed(downloading ? "book_download" : "book_paused"));
        downloadingLabel->setText(Language::text(downloading ? "DOWNLOADING" : "PAUSED"));
        pauseView->setHidden(false);
        progressView->setHidden(false);
        // A reused tile starts from this file's last progress, never another's.
        progressView->setProgress(library->getDownloadPercentage(name));
    }
    deleteButton->setHidden(!(look.editing && !look.relatedFiles));
    // The empty image clears a mark left by the tile's previous file.
    markImageView->setImage(states.isFavourite(*f) ? SkinManager::resourceImageNamed("btn-favAdded") : gfx::Image());
}

// Does nothing before the first fill, when there is no file. The index is the one given to fill,
// so it fits the delegate's list only until that list is rebuilt.
void LibraryDetailCell::handleTap() {
    if (detailDelegate && file) detailDelegate->didSelectedCell(file, cellIndex);
}

void LibraryDetailCell::longPressed(ui::GestureRecognizer& recognizer) {
    // A recognizer reports several states for one press; reacting to Began alone gives one call
    // for each press.
    if (recognizer.state() == ui::GestureRecognizer::State::Began && detailDelegate)
        detailDelegate->didCellLongPressed();
}

void LibraryDetailCell::infoButtonPress() {
    if (detailDelegate && file) detailDelegate->didSelectedInfoButton(file);
}

// Only passes the request on; removing the document and redrawing is the delegate's work.
void LibraryDetailCell::DelteBtnClicked() {
    if (detailDelegate && file) detailDelegate->didSelectedDeleteButton(file);
}
