#pragma once

#include "Classes/Library/ReaderContentView.h"
#include "Classes/Library/ReaderMainPagebar.h"
#include "Classes/Library/ReaderMainToolbar.h"
#include "Classes/Library/ThumbsViewController.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/ViewController.h"

#include <map>
#include <memory>
#include <string>

class ReaderDocument;
class ReaderViewController;
namespace ui {
class NavigationController;
}

class ReaderViewControllerDelegate : public ui::Referable {
public:
    virtual ~ReaderViewControllerDelegate() = default;
    virtual void dismissReaderViewController(ReaderViewController* reader) = 0;
};

// The PDF reader: pages side by side in a paging view that keeps at most three
// page views, the top bar and the page bar over them, taps in the edge bands to
// turn pages, double taps to zoom, links, bookmarks, the overview and sharing.
class ReaderViewController : public ui::ViewController,
                             public ui::ScrollViewDelegate,
                             public ui::ActionSheetDelegate,
                             public ReaderMainToolbarDelegate,
                             public ReaderMainPagebarDelegate,
                             public ReaderContentViewDelegate,
                             public ThumbsViewControllerDelegate {
public:
    // The width of the page-turning bands at the left and right edges.
    static constexpr double kTapAreaSize = 48;
    // Mail takes files below this size.
    static constexpr std::uint64_t kMailSizeLimit = 52428800;

    // The reader of a document, or none without one or when its file does not
    // open, stays locked or has no pages; the refusal, when asked for, is the
    // key of the text the opener shows ("THEFILEISCORRUPTED",
    // "THEFILEISPROTECTED", "THEFILEHASNOPAGES"). With no delegate, BACK pops
    // the reader off its navigation controller.
    static std::shared_ptr<ReaderViewController> make(std::shared_ptr<ReaderDocument> document,
                                                      const std::string& documentName = "",
                                                      std::string* refusal = nullptr);
    // The reader of the document pushed on the navigation controller; none (and
    // nothing pushed) when there is no reader for it.
    static std::shared_ptr<ReaderViewController> pushOnto(ui::NavigationController* navigation,
                                                          std::shared_ptr<ReaderDocument> document,
                                                          const std::string& documentName,
                                                          std::string* refusal = nullptr);
    // The key of the text that tells why a document cannot be shown; "" for none.
    static std::string refusalKey(gfx::PdfProblem problem);
    ReaderViewController(std::shared_ptr<ReaderDocument> document, std::string documentName);
    ~ReaderViewController() override;

    ui::WeakRef<ReaderViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(int) const override { return true; }

    void showDocument();
    void showDocumentPage(int page);
    void incrementPageNumber();
    void decrementPageNumber();

    // The pages kept for a page of a document: first and last.
    static std::pair<int, int> pageWindow(int page, int pageCount);
    // The paging view's x offset for a page, in view widths.
    static int pageSlot(int page, int pageCount);

    const std::shared_ptr<ReaderDocument>& document() const { return document_; }
    int currentPage() const { return currentPage_; }
    ui::ScrollView* scrollView() const { return theScrollView_.get(); }
    ReaderMainToolbar* mainToolbar() const { return mainToolbar_.get(); }
    ReaderMainPagebar* mainPagebar() const { return mainPagebar_.get(); }
    const std::map<int, std::shared_ptr<ReaderContentView>>& contentViews() const { return contentViews_; }
    ui::ActionSheet* shareSheet() const { return shareSheet_.get(); }

    // Sharing.
    void email();
    void print();
    void openWithApp();

    // ScrollViewDelegate
    void scrollViewDidEndDecelerating(ui::ScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView* scrollView) override;
    // ActionSheetDelegate
    void clickedButtonAtIndex(ui::ActionSheet* sheet, int buttonIndex) override;
    // ReaderMainToolbarDelegate
    void tappedInToolbarDoneButton(ReaderMainToolbar* toolbar, ui::Button* button) override;
    void tappedInToolbarThumbsButton(ReaderMainToolbar* toolbar, ui::Button* button) override;
    void tappedInToolbarMarkButton(ReaderMainToolbar* toolbar, ui::Button* button) override;
    void tappedInToolbarShareButton(ReaderMainToolbar* toolbar, ui::Button* button) override;
    // ReaderMainPagebarDelegate
    void pagebarGotoPage(ReaderMainPagebar* pagebar, int page) override;
    // ReaderContentViewDelegate
    void contentViewTouchesBegan(ReaderContentView* contentView, const ui::Touch& touch) override;
    // ThumbsViewControllerDelegate
    void thumbsViewControllerGotoPage(ThumbsViewController* controller, int page) override;
    void dismissThumbsViewController(ThumbsViewController* controller) override;
    void dismissReaderViewController() override;

private:
    void applicationWill();
    void updateScrollViewContentSize();
    void updateScrollViewContentViews();
    void updateToolbarBookmarkIcon();
    void handleSingleTap(ui::GestureRecognizer& recognizer);
    void handleDoubleTap(ui::GestureRecognizer& recognizer);
    void dismissPopControllers();
    void showAlert(const std::string& titleKey, const std::string& messageKey);
    ReaderContentView* currentContentView() const;

    std::shared_ptr<ReaderDocument> document_;
    // The open document make() gave the model, which the pages and thumbnails share.
    std::shared_ptr<gfx::PdfDocument> pdf_;
    std::shared_ptr<ui::ScrollView> theScrollView_;
    std::shared_ptr<ReaderMainToolbar> mainToolbar_;
    std::shared_ptr<ReaderMainPagebar> mainPagebar_;
    std::map<int, std::shared_ptr<ReaderContentView>> contentViews_;
    int currentPage_ = 0;
    gfx::Size lastAppearSize_;
    double lastHideTime_ = 0;
    bool isVisible_ = false;
    std::shared_ptr<ui::ActionSheet> shareSheet_;
    gfx::Rect rectToShow_;
    std::string docName_;
    // The navigation controller whose bar the reader hid, and how it was.
    std::weak_ptr<ui::NavigationController> barOwner_;
    bool navigationBarWasHidden_ = false;
};
