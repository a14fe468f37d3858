#pragma once

#include "Classes/Library/ReaderThumbView.h"
#include "Platform/Graphics/PdfDocument.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TiledView.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ReaderContentView;

// Told when a touch begins on a page view (the reader hides its bars then).
class ReaderContentViewDelegate : public ui::Referable {
public:
    virtual ~ReaderContentViewDelegate() = default;
    virtual void contentViewTouchesBegan(ReaderContentView* contentView, const ui::Touch& touch) = 0;
};

// Where a tapped link leads: a web or mail address, or a page of the document.
struct ReaderLinkTarget {
    std::string url;
    int page = 0;
};

// One link area of a page in the page view's points, with its target.
struct ReaderDocumentLink {
    gfx::Rect rect;
    ReaderLinkTarget target;
};

// The page itself, drawn in tiles on worker threads from the reader's open
// document (or one opened for this page alone).
class ReaderContentPage : public ui::TiledView {
public:
    // The longest side a page is shown at, in points: 200 inches, the largest
    // page PDF writers make. Larger pages are shown scaled down to it.
    static constexpr double kLargestSide = 14400;

    // None when the file cannot be opened, stays locked, or the page is empty.
    // The page number is brought inside 1 .. page count.
    static std::shared_ptr<ReaderContentPage> initWithURL(const std::string& fileURL, int page,
                                                          const std::optional<std::string>& password);
    static std::shared_ptr<ReaderContentPage> initWithDocument(std::shared_ptr<gfx::PdfDocument> document, int page);
    ReaderContentPage(gfx::Rect frame, std::shared_ptr<gfx::PdfDocument> document, int page);
    ~ReaderContentPage() override;

    int page() const { return page_; }
    gfx::Size pageSize() const { return pageSize_; }
    const std::shared_ptr<gfx::PdfDocument>& document() const { return document_; }
    const std::vector<ReaderDocumentLink>& links() const { return links_; }
    // The target of the first link (the last annotation first) under the point,
    // in the page view's own coordinates.
    std::optional<ReaderLinkTarget> processSingleTap(gfx::Point point) const;

    // The view's size for a page of this size: whole points, each side even,
    // the longest side at most kLargestSide; empty for a page with no area.
    static gfx::Size viewSizeForPage(gfx::Size pageSize);
    // What the page is shown at: 1, or less for a page beyond kLargestSide.
    static double viewScaleForPage(gfx::Size pageSize);
    // What a link annotation leads to: a page inside 1 .. page count, or an
    // address (one without a scheme starting "www" gets "http://").
    static std::optional<ReaderLinkTarget> linkTarget(const gfx::PdfLink& link, int pageCount);

private:
    void buildAnnotationLinksList();
    std::shared_ptr<gfx::PdfDocument> document_;
    int page_;
    gfx::Size pageSize_;
    std::vector<ReaderDocumentLink> links_;
};

// The placeholder under the tiles: the page's thumbnail filling the page.
class ReaderContentThumb : public ReaderThumbView {
public:
    explicit ReaderContentThumb(gfx::Rect frame);
};

// One zoomable page of the reader. Its tag is its page number.
class ReaderContentView : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    // The margin kept around the page.
    static constexpr double kContentMargin = 4;
    // The placeholder thumbnail's box.
    static constexpr gfx::Size kThumbSize{240, 240};

    ReaderContentView(gfx::Rect frame, const std::string& fileURL, int page,
                      const std::optional<std::string>& password);
    // A page of the reader's open document; none gives an empty page view, and
    // a page that cannot be shown (it has no area, or is too thin to show at the
    // largest page size) says so.
    ReaderContentView(gfx::Rect frame, std::shared_ptr<gfx::PdfDocument> document, int page);
    ~ReaderContentView() override;

    // The placeholder, rendered (when not stored) from the open document when
    // one is given, else from the file.
    void showPageThumb(const std::string& fileURL, int page, const std::optional<std::string>& password,
                       const std::string& guid, std::shared_ptr<gfx::PdfDocument> document = nullptr);
    // The link target under a point of the window, or none.
    std::optional<ReaderLinkTarget> processSingleTap(gfx::Point windowPoint);

    void zoomIncrement();
    void loopZoom();
    void zoomReset();
    double zoomAmount() const { return zoomAmount_; }

    ReaderContentPage* contentPage() const { return theContentView_.get(); }
    ReaderContentThumb* thumbView() const { return theThumbView_.get(); }
    ui::View* containerView() const { return theContainerView_.get(); }
    // "THEPAGECANNOTBESHOWN" over a page of an open document that has no view; none otherwise.
    ui::Label* messageLabel() const { return messageLabel_.get(); }

    ui::WeakRef<ReaderContentViewDelegate> message;

    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;
    ui::View* viewForZoomingInScrollView(ui::ScrollView*) override { return theContainerView_.get(); }
    void scrollViewDidZoom(ui::ScrollView*) override { setNeedsLayout(); }

    // The zoom limits for a view of that size showing a page of that size:
    // minimum, maximum and one step.
    struct ZoomLimits {
        double minimum = 1, maximum = 1, step = 0;
    };
    static ZoomLimits zoomLimits(gfx::Size viewSize, gfx::Size pageSize);

private:
    void setUp(gfx::Rect frame, int page);
    void updateMinimumMaximumZoom();
    void centreContainer();
    std::shared_ptr<ReaderContentPage> theContentView_;
    std::shared_ptr<ReaderContentThumb> theThumbView_;
    std::shared_ptr<ui::View> theContainerView_;
    std::shared_ptr<ui::Label> messageLabel_;
    double zoomAmount_ = 0;
    gfx::Size laidOutSize_;
};
