/*
 * Runs the reading screen of one PDF: up to three pages side by side in a paging scroll view, with
 * a toolbar at the top and a page bar at the bottom. make opens and checks the file, viewDidLoad
 * builds the views, and viewDidAppear starts showDocument shortly after. Swipes, edge taps, links,
 * the page bar and the thumbnail screen lead to showDocumentPage, which moves the window of loaded
 * pages and writes the page number into the shared document. The Done button and the application's
 * resigning or ending save that document.
 */
#include "Classes/Library/ReaderViewController.h"

#include "Classes/Common/Language.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbQueue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MailComposer.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/OpenWith.h"
#include "Platform/Foundation/Printing.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"

#include <algorithm>

// Gives the text key for a problem; Unreadable and Oversized share the key for a corrupted file,
// and None gives an empty string.
std::string ReaderViewController::refusalKey(gfx::PdfProblem problem) {
    switch (problem) {
    case gfx::PdfProblem::None: return {};
    case gfx::PdfProblem::Locked: return "THEFILEISPROTECTED";
    case gfx::PdfProblem::NoPages: return "THEFILEHASNOPAGES";
    case gfx::PdfProblem::Unreadable:
    case gfx::PdfProblem::Oversized: break;
    }
    return "THEFILEISCORRUPTED";
}

// Null means refused, and then refusal, if given, holds a text key; on success it is left empty. A
// missing document counts as unreadable.
std::shared_ptr<ReaderViewController> ReaderViewController::make(std::shared_ptr<ReaderDocument> document,
                                                                 const std::string& documentName,
                                                                 std::string* refusal) {
    if (refusal) refusal->clear();
    if (!document) {
        if (refusal) *refusal = refusalKey(gfx::PdfProblem::Unreadable);
        return nullptr;
    }
    // The file is opened once here, as it is now, and that open document serves
    // every page and thumbnail of the reader. A file replaced, damaged, locked
    // or without pages gets no blank reader: the opener says what is wrong.
    gfx::PdfProblem problem = gfx::PdfProblem::None;
    if (!document->openPdfDocument()) problem = document->pdfProblem();
    else if (document->pdfDocument()->pageCount() < 1) problem = gfx::PdfProblem::NoPages;
    if (problem != gfx::PdfProblem::None) {
        // Closed again so that the document model does not hold on to a file no reader will show;
        // the problem was read before.
        document->closePdfDocument();
        if (refusal) *refusal = refusalKey(problem);
        return nullptr;
    }
    return std::make_shared<ReaderViewController>(std::move(document), documentName);
}

// Without a navigation controller the file is not even opened. If make refuses, nothing is pushed
// and the result is null.
std::shared_ptr<ReaderViewController> ReaderViewController::pushOnto(ui::NavigationController* navigation,
                                                                     std::shared_ptr<ReaderDocument> document,
                                                                     const std::string& documentName,
                                                                     std::string* refusal) {
    if (!navigation) {
        if (refusal) *refusal = refusalKey(gfx::PdfProblem::Unreadable);
        return nullptr;
    }
    auto reader = make(std::move(document), documentName, refusal);
    if (reader) navigation->pushViewController(reader, true);
    return reader;
}

// The document must not be null. The observer callbacks capture the bare pointer, so the
// destructor has to remove them under the same owner.
ReaderViewController::ReaderViewController(std::shared_ptr<ReaderDocument> document, std::string documentName)
    : document_(std::move(document)), docName_(std::move(documentName)) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const char* name :
         {ui::Application::WillTerminateNotification, ui::Application::WillResignActiveNotification}) {
        center.addObserver(this, name, [this](const fnd::Notification&) { applicationWill(); });
    }
    // Made without make(), the reader opens the file itself.
    pdf_ = document_->pdfDocument() ? document_->pdfDocument() : document_->openPdfDocument();
    document_->updateProperties();
    ReaderThumbCache::touchThumbCacheWithGUID(document_->guid());
}

ReaderViewController::~ReaderViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops the delayed start from viewDidAppear, which was scheduled with this object as its
    // owner.
    fnd::RunLoop::main().cancelAll(this);
    // Tiles and thumbnails still at work keep their own hold on the document;
    // a later reader of the same model keeps the one it opened.
    if (document_->pdfDocument() == pdf_) document_->closePdfDocument();
}

void ReaderViewController::applicationWill() { document_->saveReaderDocument(); }

// First and last page to keep loaded, three wherever the document has that many: of 10 pages, page
// 5 gives 4 to 6, page 1 gives 1 to 3 and page 10 gives 8 to 10. With no pages the result is 1 to
// 0, an empty range.
std::pair<int, int> ReaderViewController::pageWindow(int page, int pageCount) {
    if (pageCount <= 3) return {1, pageCount};
    int first = page - 1, last = page + 1;
    if (page <= 1) first = 1, last = 3;
    else if (page >= pageCount) first = pageCount - 2, last = pageCount;
    return {first, last};
}

// The page's place inside its pageWindow, counted from 0: of 10 pages, page 1 is at 0, page 5 at 1
// and page 10 at 2. The two functions must agree, as the scroll offset is computed from this
// place.
int ReaderViewController::pageSlot(int page, int pageCount) {
    if (pageCount < 3) return page == 2 ? 1 : 0;
    if (page == pageCount) return 2;
    return page == 1 ? 0 : 1;
}

// Adds the scroll view first and the bars after it, so the bars lie on top of the pages. No page
// is made here; that waits for showDocument.
void ReaderViewController::viewDidLoad() {
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::gray(0.35));
    const gfx::Rect b = root->bounds();

    theScrollView_ = std::make_shared<ui::ScrollView>(b);
    theScrollView_->scrollsToTop = false;
    theScrollView_->pagingEnabled = true;
    theScrollView_->showsHorizontalScrollIndicator = false;
    theScrollView_->showsVerticalScrollIndicator = false;
    theScrollView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    theScrollView_->setBackgroundColor(gfx::Color::clearColor());
    theScrollView_->setAutoresizesSubviews(false);
    theScrollView_->setDelegate(this);
    root->addSubview(theScrollView_);

    mainToolbar_ = std::make_shared<ReaderMainToolbar>(gfx::Rect{b.x(), b.y(), b.width(), UIXToolbarView::kHeight},
                                                       document_, docName_);
    mainToolbar_->delegate = this;
    root->addSubview(mainToolbar_);

    mainPagebar_ = std::make_shared<ReaderMainPagebar>(
        gfx::Rect{b.x(), b.height() - ReaderMainPagebar::kHeight, b.width(), ReaderMainPagebar::kHeight}, document_);
    mainPagebar_->delegate = this;
    root->addSubview(mainPagebar_);

    // Taps count only on the pages, never on the bars.
    auto onPages = [](ui::GestureRecognizer&, ui::View* touched) {
        return dynamic_cast<ui::ScrollView*>(touched) != nullptr;
    };
    auto doubleTap =
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) { handleDoubleTap(g); });
    doubleTap->numberOfTapsRequired = 2;
    doubleTap->shouldReceiveTouch = onPages;
    auto singleTap =
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) { handleSingleTap(g); });
    singleTap->shouldReceiveTouch = onPages;
    // Otherwise a double tap would also count as a single one, and could open a link or turn a
    // page besides zooming.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    root->addGestureRecognizer(singleTap);
    root->addGestureRecognizer(doubleTap);

    contentViews_.clear();
    lastHideTime_ = fnd::Clock::current();
}

void ReaderViewController::viewDidAppear(bool) {
    const gfx::Size content = theScrollView_->contentSize();
    // An empty content size means that this scroll view has shown nothing yet, as on the first
    // appearance or after viewDidUnload.
    if (content.width == 0 && content.height == 0) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        fnd::RunLoop::main().performAfter(
            0.02,
            [weak] {
                if (auto self = std::static_pointer_cast<ReaderViewController>(weak.lock())) self->showDocument();
            },
            this);
    }
}

void ReaderViewController::viewWillAppear(bool) {
    // The reader's own top bar stands in for the navigation bar.
    if (auto* navigation = navigationController()) {
        // Read only when no bar is held yet: on a second appearance in a row the bar would already
        // be hidden by the reader, and that would be taken for its former state.
        if (barOwner_.expired()) navigationBarWasHidden_ = navigation->isNavigationBarHidden();
        barOwner_ = std::static_pointer_cast<ui::NavigationController>(navigation->shared_from_this());
        navigation->setNavigationBarHidden(true);
    }
    const gfx::Size size = view()->bounds().size;
    // The size was noted in viewWillDisappear; if it changed while the reader was away, the page
    // frames are laid out again. Zero means nothing was noted.
    if ((lastAppearSize_.width != 0 || lastAppearSize_.height != 0) && lastAppearSize_ != size) {
        updateScrollViewContentViews();
    }
    lastAppearSize_ = {};
}

void ReaderViewController::viewWillDisappear(bool) {
    lastAppearSize_ = view()->bounds().size;
    // Being popped, the reader may already have left its navigation controller.
    if (auto navigation = barOwner_.lock()) navigation->setNavigationBarHidden(navigationBarWasHidden_);
    barOwner_.reset();
}

void ReaderViewController::viewDidUnload() {
    mainToolbar_.reset();
    mainPagebar_.reset();
    contentViews_.clear();
    theScrollView_.reset();
    lastAppearSize_ = {};
    // With the old number kept, showDocumentPage would take the page as already shown and build
    // nothing for the new views.
    currentPage_ = 0;
}

void ReaderViewController::showDocument() {
    if (!theScrollView_) return;
    updateScrollViewContentSize();
    // A stored page beyond a file that has since shrunk shows its last page.
    const int count = document_->pageCount().value_or(0);
    // A stored page 12 in a file of 8 pages becomes 8, and a 0 becomes 1; without pages the number
    // is left alone.
    if (count > 0 && (document_->pageNumber() < 1 || document_->pageNumber() > count)) {
        document_->setPageNumber(std::clamp(document_->pageNumber(), 1, count));
    }
    showDocumentPage(document_->pageNumber());
    document_->setLastOpen(fnd::Clock::current());
    isVisible_ = true;
}

void ReaderViewController::updateScrollViewContentSize() {
    const int count = std::max(0, document_->pageCount().value_or(0));
    const gfx::Size size = theScrollView_->bounds().size;
    // The content spans the loaded window, not the document: 10 pages at a width of 320 give 960,
    // 2 pages give 640.
    theScrollView_->setContentSize({size.width * std::min(count, 3), size.height});
}

// Refits the loaded pages to a new view size. It relies on contentViews_ being walked in page
// order, since each page's place follows from the ones before it.
void ReaderViewController::updateScrollViewContentViews() {
    if (!theScrollView_) return;
    updateScrollViewContentSize();
    const gfx::Size size = theScrollView_->bounds().size;
    double x = 0, offset = 0;
    for (auto& [page, content] : contentViews_) {
        content->setFrame({x, 0, size.width, size.height});
        if (page == document_->pageNumber()) offset = x;
        x += size.width;
    }
    if (theScrollView_->contentOffset().x != offset) theScrollView_->setContentOffset({offset, 0});
}

// Moves the window of loaded pages so that it holds this page, and reuses what it can. Going from
// 5 to 6 of 10 pages, 5 and 6 shift one place to the left, 7 is made and 4 is removed. The page
// already shown and numbers outside the document are ignored.
void ReaderViewController::showDocumentPage(int page) {
    const int count = std::max(0, document_->pageCount().value_or(0));
    if (!theScrollView_ || page == currentPage_ || page < 1 || page > count) return;
    const auto [first, last] = pageWindow(page, count);
    const gfx::Size size = theScrollView_->bounds().size;
    std::vector<int> made;
    double x = 0;
    for (int number = first; number <= last; ++number, x += size.width) {
        const gfx::Rect frame{x, 0, size.width, size.height};
        auto it = contentViews_.find(number);
        if (it != contentViews_.end()) {
            it->second->setFrame(frame);
            it->second->zoomReset();
            continue;
        }
        auto content = std::make_shared<ReaderContentView>(frame, document_->pdfDocument(), number);
        theScrollView_->addSubview(content);
        content->message = this;
        contentViews_[number] = content;
        made.push_back(number);
    }
    for (auto it = contentViews_.begin(); it != contentViews_.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            it = contentViews_.erase(it);
        } else {
            ++it;
        }
    }
    // After a swipe from 5 to 6 at a width of 320 the offset is 640, but page 6 now sits in the
    // middle place, so the offset has to go back to 320 along with it.
    const double offsetX = size.width * pageSlot(page, count);
    if (theScrollView_->contentOffset().x != offsetX || theScrollView_->contentOffset().y != 0) {
        theScrollView_->setContentOffset({offsetX, 0});
    }
    // Must come before the bookmark icon is updated, which reads the page number from the
    // document.
    if (document_->pageNumber() != page) document_->setPageNumber(page);

    // The page shown asks for its placeholder first, then its neighbours from the last.
    auto ask = [this](int number) {
        contentViews_[number]->showPageThumb(document_->fileURL(), number, document_->password(), document_->guid(),
                                             document_->pdfDocument());
    };
    // Only pages made in this call ask; a page that was loaded as a neighbour before has asked
    // already.
    if (std::find(made.begin(), made.end(), page) != made.end()) ask(page);
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (*it != page) ask(*it);
    }
    mainPagebar_->updatePagebar();
    updateToolbarBookmarkIcon();
    currentPage_ = page;
}

void ReaderViewController::updateToolbarBookmarkIcon() {
    mainToolbar_->setBookmarkState(document_->bookmarks().count(document_->pageNumber()) > 0);
}

ReaderContentView* ReaderViewController::currentContentView() const {
    auto it = contentViews_.find(document_->pageNumber());
    return it == contentViews_.end() ? nullptr : it->second.get();
}

// Finds the page by its left edge. The exact comparison works because paging stops at whole
// multiples of the view width, where the frames begin.
void ReaderViewController::scrollViewDidEndDecelerating(ui::ScrollView* scrollView) {
    const double x = scrollView->contentOffset().x;
    for (auto& [page, content] : contentViews_) {
        if (content->frame().origin.x == x) {
            showDocumentPage(page);
            // showDocumentPage adds and erases entries of the container being walked, so the loop
            // must not go on.
            return;
        }
    }
}

void ReaderViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView* scrollView) {
    // The tag holds the page a turn is heading for, 0 when none is under way; it is reset first so
    // that new turns are accepted again.
    const int target = scrollView->tag();
    if (target == 0) return;
    scrollView->setTag(0);
    showDocumentPage(target);
}

// Only starts the animated scroll; the page number changes in scrollViewDidEndScrollingAnimation.
// On page 5 the tag becomes 6, and a tag other than 0 blocks a second turn meanwhile, so quick
// taps can't scroll past the loaded window.
void ReaderViewController::incrementPageNumber() {
    const int count = document_->pageCount().value_or(0);
    if (theScrollView_->tag() != 0 || count < 2 || document_->pageNumber() >= count) return;
    gfx::Point offset = theScrollView_->contentOffset();
    offset.x += theScrollView_->bounds().size.width;
    theScrollView_->setTag(document_->pageNumber() + 1);
    theScrollView_->setContentOffset(offset, true);
}

void ReaderViewController::decrementPageNumber() {
    const int count = document_->pageCount().value_or(0);
    if (theScrollView_->tag() != 0 || count < 2 || document_->pageNumber() <= 1) return;
    gfx::Point offset = theScrollView_->contentOffset();
    offset.x -= theScrollView_->bounds().size.width;
    theScrollView_->setTag(document_->pageNumber() - 1);
    theScrollView_->setContentOffset(offset, true);
}

// A tap in the middle follows a link or brings the bars back; within kTapAreaSize of the left or
// right edge it turns the page. In a link target an address wins over a page number.
void ReaderViewController::handleSingleTap(ui::GestureRecognizer& recognizer) {
    if (!recognizer.hasRecognized()) return;
    const gfx::Rect b = view()->bounds();
    const gfx::Point p = recognizer.locationInView(view());
    const gfx::Rect middle{b.x() + kTapAreaSize, b.y(), b.width() - 2 * kTapAreaSize, b.height()};
    if (middle.contains(p)) {
        std::optional<ReaderLinkTarget> target;
        if (auto* content = currentContentView())
            target = content->processSingleTap(recognizer.locationInView(nullptr));
        if (target && !target->url.empty()) {
            // Only web and mail addresses leave the program, a mail link with
            // its addresses and subject only.
            fnd::openDocumentLink(target->url);
        } else if (target && target->page > 0) {
            showDocumentPage(target->page);
        } else if (fnd::Clock::current() - lastHideTime_ > 0.75 &&
                   (mainToolbar_->isHidden() || mainPagebar_->isHidden())) {
            // Reached only 0.75 seconds after the last hiding: the touch that begins a tap hides
            // the bars in contentViewTouchesBegan, and the same tap would otherwise show them
            // again at once.
            mainToolbar_->showToolbar();
            mainPagebar_->showPagebar();
        }
        return;
    }
    if (p.x >= b.maxX() - kTapAreaSize) incrementPageNumber();
    else if (p.x < b.x() + kTapAreaSize) decrementPageNumber();
}

// Zooms in the middle and turns a single page at the sides, because the single tap gives way to
// this one. The inset also applies above and below, so a double tap in those strips between the
// sides does nothing.
void ReaderViewController::handleDoubleTap(ui::GestureRecognizer& recognizer) {
    if (!recognizer.hasRecognized()) return;
    const gfx::Rect b = view()->bounds();
    const gfx::Point p = recognizer.locationInView(view());
    if (b.insetBy(kTapAreaSize, kTapAreaSize).contains(p)) {
        if (auto* content = currentContentView()) content->loopZoom();
        return;
    }
    if (p.x >= b.maxX() - kTapAreaSize) incrementPageNumber();
    else if (p.x < b.x() + kTapAreaSize) decrementPageNumber();
}

// Hides the bars as soon as a finger lands in the middle of a page, and notes the time for
// handleSingleTap. Touches near an edge leave them, so pages can be turned with the bars in view.
void ReaderViewController::contentViewTouchesBegan(ReaderContentView*, const ui::Touch& touch) {
    if (mainToolbar_->isHidden() && mainPagebar_->isHidden()) return;
    const gfx::Point p = touch.locationInView(view());
    if (view()->bounds().insetBy(kTapAreaSize, kTapAreaSize).contains(p)) {
        mainToolbar_->hideToolbar();
        mainPagebar_->hidePagebar();
        lastHideTime_ = fnd::Clock::current();
    }
}

void ReaderViewController::tappedInToolbarMarkButton(ReaderMainToolbar*, ui::Button*) {
    dismissPopControllers();
    const int page = document_->pageNumber();
    auto& marks = document_->bookmarks();
    if (marks.count(page)) {
        mainToolbar_->setBookmarkState(false);
        marks.erase(page);
    } else {
        mainToolbar_->setBookmarkState(true);
        marks.insert(page);
    }
}

void ReaderViewController::tappedInToolbarThumbsButton(ReaderMainToolbar*, ui::Button*) {
    dismissPopControllers();
    auto thumbs = ThumbsViewController::make(document_, docName_);
    thumbs->delegate = this;
    thumbs->setTitle(title());
    thumbs->modalPresentationStyle = ui::ViewController::ModalPresentationStyle::FullScreen;
    thumbs->modalTransitionStyle = ui::ViewController::ModalTransitionStyle::CrossDissolve;
    presentViewController(thumbs, false);
}

void ReaderViewController::thumbsViewControllerGotoPage(ThumbsViewController*, int page) { showDocumentPage(page); }

void ReaderViewController::dismissThumbsViewController(ThumbsViewController*) {
    // Bookmarks may have changed while the thumbnail screen was up, and showDocumentPage skips the
    // icon if the page is the same.
    updateToolbarBookmarkIcon();
    dismissViewControllerAnimated(false);
}

void ReaderViewController::dismissReaderViewController() { tappedInToolbarDoneButton(mainToolbar_.get(), nullptr); }

void ReaderViewController::pagebarGotoPage(ReaderMainPagebar*, int page) { showDocumentPage(page); }

void ReaderViewController::tappedInToolbarDoneButton(ReaderMainToolbar*, ui::Button*) {
    // The delegate or the pop may let go of the last reference; this one keeps the reader alive
    // until the method returns.
    auto keep = shared_from_this();
    document_->saveReaderDocument();
    // Cancelled before the cache is emptied, as work still in the queues could otherwise fill it
    // again. The cancelling is limited to this document, the emptying is not.
    ReaderThumbQueue::sharedInstance().cancelOperationsWithGUID(document_->guid());
    ReaderThumbCache::sharedInstance().removeAllObjects();
    dismissPopControllers();
    if (auto* d = delegate.get()) {
        d->dismissReaderViewController(this);
    } else if (auto* navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
}

// The sheet is made once and reused. The order of its entries must match the indices in
// clickedButtonAtIndex: 0 mails, 1 prints, 2 opens another program.
void ReaderViewController::tappedInToolbarShareButton(ReaderMainToolbar*, ui::Button* button) {
    if (!shareSheet_) {
        shareSheet_ =
            std::make_shared<ui::ActionSheet>("", this, "", "",
                                              std::vector<std::string>{Language::text("EMAIL"), Language::text("PRINT"),
                                                                       Language::text("OPENINOTHERAPP")});
    }
    if (shareSheet_->isVisible()) return;
    rectToShow_ = button->convertRectToView(button->bounds(), view());
    shareSheet_->showFromRect(rectToShow_, view(), true);
}

void ReaderViewController::clickedButtonAtIndex(ui::ActionSheet*, int buttonIndex) {
    switch (buttonIndex) {
    case 0: email(); break;
    case 1: print(); break;
    case 2: openWithApp(); break;
    // Other indices, such as the -1 from dismissPopControllers, start nothing.
    default: break;
    }
}

void ReaderViewController::showAlert(const std::string& titleKey, const std::string& messageKey) {
    auto alert = std::make_shared<ui::AlertView>(
        Language::text(titleKey), messageKey.empty() ? "" : Language::text(messageKey), nullptr, Language::text("OK"));
    alert->show();
}

// Files of kMailSizeLimit or more are not sent; an unknown size counts as 0 and passes. The whole
// file is read into memory and then moved to the composer.
void ReaderViewController::email() {
    // Whether a mail program is set up is asked off the main thread, with the hand-off.
    if (document_->fileSize().value_or(0) >= kMailSizeLimit) return;
    std::string data;
    if (!fnd::FileManager::readFile(document_->fileURL(), data)) return;
    const std::string name = document_->fileName();
    // The result may come after the reader was closed, and then it is dropped without a message.
    std::weak_ptr<ViewController> self = weak_from_this();
    fnd::MailComposer::sendMail(name, {}, std::move(data), name, fnd::MailComposer::kPdfType,
                                [self](fnd::MailComposer::Result result) {
                                    auto reader = std::static_pointer_cast<ReaderViewController>(self.lock());
                                    if (!reader) return;
                                    // Only what happened is said: the mail program has the mail, or none is set up.
                                    if (result == fnd::MailComposer::Result::Handed) {
                                        reader->showAlert("MAILHANDEDOVER", "");
                                    } else if (result == fnd::MailComposer::Result::NoMailProgram) {
                                        reader->showAlert("NOTIFICATION", "NOEMAILCONFIG");
                                    } else {
                                        fnd::Log("sending mail error:%s", "the mail program was not started");
                                        reader->showAlert("MAILFAILED", "");
                                    }
                                });
}

// A refusal is written to the log only; no alert is shown from here.
void ReaderViewController::print() {
    if (!fnd::Printing::isPrintingAvailable()) return;
    std::string data;
    if (!fnd::FileManager::readFile(document_->fileURL(), data)) return;
    const auto result = fnd::Printing::printPdf(data, document_->fileName());
    if (!result.ok()) fnd::Log("print refused: %s", result.error.c_str());
}

void ReaderViewController::openWithApp() {
    if (!fnd::openFileWithDefaultApplication(document_->fileURL())) {
        showAlert("NOTIFICATION", "PLEASEDOWNLOADREADER");
    }
}

void ReaderViewController::dismissPopControllers() {
    if (shareSheet_ && shareSheet_->isVisible()) shareSheet_->dismissWithClickedButtonIndex(-1, false);
}
