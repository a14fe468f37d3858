/*
 * Declares the page overview of an open document: a top bar, a grid of page cards and the
 * controller that joins them. The controller implements the delegate interfaces of both the bar
 * and the grid, so taps and the grid's questions about counts and cells arrive there, and it
 * reports on through its own delegate. The grid speaks in cell indexes while the outer delegate
 * speaks in page numbers, and pageForIndex() is the bridge between them. Delegates are held
 * through ui::WeakRef, the views and the document through shared_ptr.
 */
#pragma once

#include "Classes/Library/ReaderMainToolbar.h"
#include "Classes/Library/ReaderThumbsView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ReaderDocument;
class ThumbsViewController;

// Derives from ui::Referable because the controller keeps it in a ui::WeakRef. The opener must
// therefore be owned elsewhere; the controller does not keep it alive.
class ThumbsViewControllerDelegate : public ui::Referable {
public:
    virtual ~ThumbsViewControllerDelegate() = default;
    virtual void thumbsViewControllerGotoPage(ThumbsViewController* controller, int page) = 0;
    virtual void dismissThumbsViewController(ThumbsViewController* controller) = 0;
    virtual void dismissReaderViewController() = 0;
};

// Declared ahead because the delegate interface takes toolbar pointers while the toolbar in turn
// holds a reference to that delegate.
class ThumbsMainToolbar;

class ThumbsMainToolbarDelegate : public ui::Referable {
public:
    virtual ~ThumbsMainToolbarDelegate() = default;
    virtual void tappedInToolbarDoneButton(ThumbsMainToolbar* toolbar, ui::Button* button) = 0;
    virtual void tappedInToolbarViewButton(ThumbsMainToolbar* toolbar, ui::Button* button) = 0;
    virtual void tappedInToolbarShowControl(ThumbsMainToolbar* toolbar, ui::SegmentedControl* control) = 0;
};

// The overview's top bar: BACK, back to the page, and all or bookmarked pages.
class ThumbsMainToolbar : public UIXToolbarView {
public:
    ThumbsMainToolbar(gfx::Rect frame, const std::string& title);
    // The getters lend raw pointers and the toolbar keeps ownership, so a caller must not hold
    // them past the toolbar's lifetime.
    ui::Button* doneButton() const { return doneButton_.get(); }
    ui::Button* viewButton() const { return viewButton_.get(); }
    ui::SegmentedControl* showControl() const { return showControl_.get(); }
    ui::WeakRef<ThumbsMainToolbarDelegate> delegate;

private:
    std::shared_ptr<ui::Button> doneButton_, viewButton_;
    std::shared_ptr<ui::SegmentedControl> showControl_;
};

// A page's card in the overview: the thumbnail on a white card, the page
// number behind it, the bookmark mark and a veil while touched.
class ThumbsPageThumb : public ReaderThumbView {
public:
    explicit ThumbsPageThumb(gfx::Rect frame);
    gfx::Size maximumContentSize() const { return maximumSize_; }
    gfx::Rect defaultRect() const { return defaultRect_; }
    void showImage(const gfx::Image& image) override;
    void reuse() override;
    void showBookmark(bool show);
    void showTouched(bool touched) override;
    void showText(const std::string& text);
    // Reads the mark's own hidden flag instead of a second bool, so the answer cannot drift from
    // what is displayed. bookMark_ must already exist when this is called.
    bool isBookmarkShown() const { return !bookMark_->isHidden(); }
    ui::Label* textLabel() const { return textLabel_.get(); }

private:
    void placeMark();
    void placeAll(gfx::Rect rect);
    std::shared_ptr<ui::View> backView_, tintView_;
    std::shared_ptr<ui::Label> textLabel_;
    std::shared_ptr<ui::ImageView> bookMark_;
    gfx::Size maximumSize_;
    gfx::Rect defaultRect_;
};

// The overview of all or of the bookmarked pages of the open document.
class ThumbsViewController : public ui::ViewController,
                             public ThumbsMainToolbarDelegate,
                             public ReaderThumbsViewDelegate {
public:
    static constexpr gfx::Size kCellSize{256, 256};

    static std::shared_ptr<ThumbsViewController> make(std::shared_ptr<ReaderDocument> document,
                                                      const std::string& documentName);
    ThumbsViewController(std::shared_ptr<ReaderDocument> document, std::string documentName);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    ui::WeakRef<ThumbsViewControllerDelegate> delegate;

    ThumbsMainToolbar* mainToolbar() const { return mainToolbar_.get(); }
    ReaderThumbsView* thumbsView() const { return theThumbsView_.get(); }
    bool showsBookmarked() const { return showBookmarked_; }
    // The page shown at a grid index of the list on show.
    int pageForIndex(int index) const;

    // ThumbsMainToolbarDelegate
    void tappedInToolbarDoneButton(ThumbsMainToolbar* toolbar, ui::Button* button) override;
    void tappedInToolbarViewButton(ThumbsMainToolbar* toolbar, ui::Button* button) override;
    void tappedInToolbarShowControl(ThumbsMainToolbar* toolbar, ui::SegmentedControl* control) override;
    // ReaderThumbsViewDelegate
    unsigned numberOfThumbsInThumbsView(ReaderThumbsView* view) override;
    std::shared_ptr<ReaderThumbView> thumbCellWithFrame(ReaderThumbsView* view, gfx::Rect frame) override;
    // The index is a place in the list on show, not a page number. The cell arrives as the base
    // type, so showText() and showBookmark(), which only ThumbsPageThumb declares here, need a
    // downcast first.
    void updateThumbCell(ReaderThumbsView* view, ReaderThumbView* cell, int index) override;
    void didSelectThumbWithIndex(ReaderThumbsView* view, int index) override;
    void refreshThumbCell(ReaderThumbsView* view, ReaderThumbView* cell, int index) override;
    void didPressThumbWithIndex(ReaderThumbsView* view, int index) override;

private:
    // Shared ownership keeps the document alive for as long as the overview exists, even if its
    // opener lets go of it.
    std::shared_ptr<ReaderDocument> document_;
    std::shared_ptr<ThumbsMainToolbar> mainToolbar_;
    std::shared_ptr<ReaderThumbsView> theThumbsView_;
    std::vector<int> bookmarked_;
    gfx::Point thumbsOffset_, markedOffset_;
    bool updateBookmarked_ = true;
    // False at the start, so showsBookmarked() reports all pages until something switches the
    // list.
    bool showBookmarked_ = false;
    std::string docName_;
};
