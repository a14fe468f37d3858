/*
 * Shows the pages of a document as a grid of thumbnails, either all of them or just the bookmarked
 * ones, and lets the user open a page or toggle its bookmark. The grid asks the controller for
 * cells by index, and pageForIndex turns each index into a page number for the list now on show.
 * Each list keeps its own scroll offset, saved when the user switches away from it. Bookmarks live
 * in the document; the controller works from a copy that it renews when the bookmarked list is
 * next opened. Leaving the grid goes through the delegate.
 */
#include "Classes/Library/ThumbsViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Platform/Graphics/Font.h"

#include <cmath>

// ---- ThumbsMainToolbar ----

ThumbsMainToolbar::ThumbsMainToolbar(gfx::Rect frame, const std::string& title) : UIXToolbarView(frame) {
    const double w = bounds().size.width;
    doneButton_ = makeBackButton();
    // The delegate is fetched at each tap, so it can be set after the toolbar is built, as
    // viewDidLoad does; without one the tap does nothing.
    doneButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarDoneButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(doneButton_);
    viewButton_ = makeIconButton({76, 5, 34, 34}, SkinManager::resourceImageNamed("Reader-View"), true);
    viewButton_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarViewButton(this, static_cast<ui::Button*>(&c));
    });
    addSubview(viewButton_);
    showControl_ =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"", ""}, gfx::Rect{w - 74, 5, 66, 34});
    showControl_->setImage(SkinManager::resourceImageNamed("Reader-Thumbs"), 0);
    showControl_->setImage(SkinManager::resourceImageNamed("Reader-Mark-Y"), 1);
    showControl_->setTintColor(gfx::Color::rgb255(96, 121, 152));
    // Segment 0 stands for all pages and 1 for the bookmarked ones, matching the cases in
    // tappedInToolbarShowControl. It is chosen before the target is added, so building the bar
    // sends no event to the delegate.
    showControl_->setSelectedSegmentIndex(0);
    showControl_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    showControl_->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->tappedInToolbarShowControl(this, static_cast<ui::SegmentedControl*>(&c));
    });
    addSubview(showControl_);
    makeTitleLabel(title, 200);
}

// ---- ThumbsPageThumb ----

ThumbsPageThumb::ThumbsPageThumb(gfx::Rect frame) : ReaderThumbView(frame) {
    setUserInteractionEnabled(false);
    // Taken out here and added again further down, so that it lies above the backing and the page
    // number; an image then covers the number.
    imageView()->removeFromSuperview();
    const gfx::Rect inset = bounds().insetBy(8, 8);
    maximumSize_ = inset.size;
    // The placeholder is three quarters of the inset width, centred and cut to whole points. An
    // inset 145 wide gives a width of 108 (from 108.75) and a left offset of 18 (from 18.5).
    const double narrowed = std::trunc(inset.size.width * 0.75);
    defaultRect_ = {inset.origin.x + std::trunc((inset.size.width - narrowed) / 2), inset.origin.y, narrowed,
                    inset.size.height};

    backView_ = std::make_shared<ui::View>(defaultRect_);
    backView_->setBackgroundColor(gfx::Color::whiteColor());
    backView_->setUserInteractionEnabled(false);
    auto& shadow = backView_->layer();
    shadow.setShadowColor(gfx::Color::blackColor());
    shadow.setShadowOffset({0, 1});
    shadow.setShadowRadius(3);
    shadow.setShadowOpacity(1);
    addSubview(backView_);

    textLabel_ = std::make_shared<ui::Label>(defaultRect_);
    textLabel_->setTextAlignment(gfx::TextAlignment::Center);
    textLabel_->setFont(gfx::Font::systemFontOfSize(19));
    textLabel_->setTextColor(gfx::Color::gray(0.24));
    textLabel_->setBackgroundColor(gfx::Color::whiteColor());
    textLabel_->setUserInteractionEnabled(false);
    addSubview(textLabel_);

    imageView()->setFrame(defaultRect_);
    imageView()->setContentMode(ui::ContentMode::Center);
    imageView()->setUserInteractionEnabled(false);
    addSubview(imageView()->shared_from_this());

    tintView_ = std::make_shared<ui::View>(imageView()->bounds());
    tintView_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.25));
    tintView_->setHidden(true);
    tintView_->setUserInteractionEnabled(false);
    // The tint and the bookmark are children of the image view, so they move with it and are
    // placed in its bounds, not in the cell's.
    imageView()->addSubview(tintView_);

    bookMark_ = std::make_shared<ui::ImageView>();
    bookMark_->setImage(SkinManager::resourceImageNamed("Reader-Mark-Y"));
    bookMark_->setContentMode(ui::ContentMode::Center);
    bookMark_->setHidden(true);
    bookMark_->setUserInteractionEnabled(false);
    imageView()->addSubview(bookMark_);
    placeMark();
}

// Puts the mark 8 points in from the image's right edge and 2 above its top: with an image 100
// wide and a mark 20 wide, x is 72. It reads the image view's bounds, so that frame has to be set
// first.
void ThumbsPageThumb::placeMark() {
    const gfx::Size mark = bookMark_->image().size();
    bookMark_->setFrame({imageView()->bounds().size.width - mark.width - 8, -2, mark.width, mark.height});
}

void ThumbsPageThumb::placeAll(gfx::Rect rect) {
    textLabel_->setFrame(rect);
    imageView()->setFrame(rect);
    backView_->setFrame(rect);
    // Must follow the image view's new frame, since the tint takes its size from there.
    tintView_->setFrame(imageView()->bounds());
    placeMark();
}

// Shrinks or widens the backing, number and tint to the image's own size, centred in the cell, so
// the shadow follows the page's shape. In a cell 161 wide the centre is 80, and an image 100 wide
// starts at 30.
void ThumbsPageThumb::showImage(const gfx::Image& image) {
    const gfx::Size size = image.size();
    const gfx::Point centre{std::trunc(bounds().size.width / 2), std::trunc(bounds().size.height / 2)};
    placeAll({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
    ReaderThumbView::showImage(image);
}

// Returns the cell to its placeholder state; otherwise the next page would start with the last
// page's shape, number, bookmark or tint.
void ThumbsPageThumb::reuse() {
    ReaderThumbView::reuse();
    textLabel_->setText("");
    placeAll(defaultRect_);
    bookMark_->setHidden(true);
    tintView_->setHidden(true);
}

void ThumbsPageThumb::showBookmark(bool show) { bookMark_->setHidden(!show); }
void ThumbsPageThumb::showTouched(bool touched) { tintView_->setHidden(!touched); }
void ThumbsPageThumb::showText(const std::string& text) { textLabel_->setText(text); }

// ---- ThumbsViewController ----

std::shared_ptr<ThumbsViewController> ThumbsViewController::make(std::shared_ptr<ReaderDocument> document,
                                                                 const std::string& documentName) {
    // No controller is made without a document, which is why the methods below use document_
    // without testing it.
    if (!document) return nullptr;
    return std::make_shared<ThumbsViewController>(std::move(document), documentName);
}

ThumbsViewController::ThumbsViewController(std::shared_ptr<ReaderDocument> document, std::string documentName)
    : document_(std::move(document)), docName_(std::move(documentName)) {}

void ThumbsViewController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::gray(0.35));
    const gfx::Rect b = root->bounds();
    mainToolbar_ =
        std::make_shared<ThumbsMainToolbar>(gfx::Rect{b.x(), b.y(), b.width(), UIXToolbarView::kHeight}, docName_);
    mainToolbar_->delegate = this;
    theThumbsView_ = std::make_shared<ReaderThumbsView>(
        gfx::Rect{b.x(), b.y() + UIXToolbarView::kHeight, b.width(), b.height() - UIXToolbarView::kHeight});
    theThumbsView_->delegate = this;
    theThumbsView_->setThumbSize(kCellSize);
    root->addSubview(theThumbsView_);
    // Added after the grid, so the toolbar lies on top of it.
    root->addSubview(mainToolbar_);
}

void ThumbsViewController::viewWillAppear(bool) {
    // Pages count from 1 and indexes from 0, so page 5 is centred as index 4.
    if (theThumbsView_) theThumbsView_->reloadThumbsCenterOnIndex(document_->pageNumber() - 1);
}

void ThumbsViewController::viewDidUnload() {
    mainToolbar_.reset();
    theThumbsView_.reset();
}

// With pages 3 and 8 bookmarked, index 1 is page 8 in the bookmarked list and page 2 in the full
// one. An index outside the bookmarked list gives 0, which is no page.
int ThumbsViewController::pageForIndex(int index) const {
    if (showBookmarked_) return index >= 0 && size_t(index) < bookmarked_.size() ? bookmarked_[size_t(index)] : 0;
    return index + 1;
}

void ThumbsViewController::tappedInToolbarDoneButton(ThumbsMainToolbar*, ui::Button*) {
    // Dismissing may release the last other reference to this controller, so it is held until the
    // method ends. The grid is dismissed before the reader beneath it.
    auto keep = shared_from_this();
    if (auto* d = delegate.get()) {
        d->dismissThumbsViewController(this);
        d->dismissReaderViewController();
    }
}

void ThumbsViewController::tappedInToolbarViewButton(ThumbsMainToolbar*, ui::Button*) {
    if (auto* d = delegate.get()) d->dismissThumbsViewController(this);
}

// Sets the mode before reloading, because the reload asks this controller for counts and pages of
// the new list. The offset saved is that of the list being left.
void ThumbsViewController::tappedInToolbarShowControl(ThumbsMainToolbar*, ui::SegmentedControl* control) {
    switch (control->selectedSegmentIndex()) {
    case 1:
        showBookmarked_ = true;
        thumbsOffset_ = theThumbsView_->insetContentOffset();
        // The copy is renewed only after a bookmark has changed. Its old offset belongs to the old
        // list, so the new one starts at the top; with no change the user returns to the former
        // position.
        if (updateBookmarked_) {
            bookmarked_.assign(document_->bookmarks().begin(), document_->bookmarks().end());
            markedOffset_ = {0, 0};
            updateBookmarked_ = false;
        }
        theThumbsView_->reloadThumbsContentOffset(markedOffset_);
        break;
    case 0:
        showBookmarked_ = false;
        markedOffset_ = theThumbsView_->insetContentOffset();
        theThumbsView_->reloadThumbsContentOffset(thumbsOffset_);
        break;
    default: break;
    }
}

unsigned ThumbsViewController::numberOfThumbsInThumbsView(ReaderThumbsView*) {
    if (showBookmarked_) return unsigned(bookmarked_.size());
    // An unknown page count gives 0. A negative one is raised to 0 before the cast, which would
    // otherwise turn -1 into a huge count.
    return unsigned(std::max(0, document_->pageCount().value_or(0)));
}

std::shared_ptr<ReaderThumbView> ThumbsViewController::thumbCellWithFrame(ReaderThumbsView*, gfx::Rect frame) {
    return std::make_shared<ThumbsPageThumb>(frame);
}

void ThumbsViewController::updateThumbCell(ReaderThumbsView*, ReaderThumbView* cell, int index) {
    auto* thumb = dynamic_cast<ThumbsPageThumb*>(cell);
    if (!thumb) return;
    const int page = pageForIndex(index);
    thumb->showText(std::to_string(page));
    thumb->showBookmark(document_->bookmarks().count(page) > 0);
    auto request = ReaderThumbRequest::newForView(std::static_pointer_cast<ReaderThumbView>(thumb->shared_from_this()),
                                                  document_->fileURL(), document_->password(), document_->guid(), page,
                                                  thumb->maximumContentSize(), SkinManager::getUIScreenScaleFactor(),
                                                  document_->pdfDocument());
    // If the cache has the image to hand, it is shown at once; if not, the cell is left with the
    // number and bookmark set above.
    if (auto image = ReaderThumbCache::sharedInstance().thumbRequest(request, ReaderThumbCache::Priority::High)) {
        thumb->showImage(*image);
    }
}

void ThumbsViewController::didSelectThumbWithIndex(ReaderThumbsView*, int index) {
    // Held for the same reason as in tappedInToolbarDoneButton. The page is passed on before the
    // grid is dismissed.
    auto keep = shared_from_this();
    if (auto* d = delegate.get()) {
        d->thumbsViewControllerGotoPage(this, pageForIndex(index));
        d->dismissThumbsViewController(this);
    }
}

// Updates the bookmark alone, without asking for the image again.
void ThumbsViewController::refreshThumbCell(ReaderThumbsView*, ReaderThumbView* cell, int index) {
    if (auto* thumb = dynamic_cast<ThumbsPageThumb*>(cell)) {
        thumb->showBookmark(document_->bookmarks().count(pageForIndex(index)) > 0);
    }
}

void ThumbsViewController::didPressThumbWithIndex(ReaderThumbsView* view, int index) {
    const int page = pageForIndex(index);
    auto& marks = document_->bookmarks();
    if (marks.count(page)) marks.erase(page);
    else marks.insert(page);
    // bookmarked_ is left alone for now, so the indexes on show stay valid. A page unmarked in the
    // bookmarked list keeps its place, without its mark, until that list is next opened from the
    // full one.
    updateBookmarked_ = true;
    view->refreshThumbWithIndex(index);
}
