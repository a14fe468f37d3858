/*
 * Shows one PDF page that can be zoomed and scrolled, over a thumbnail that stands in until the
 * page is drawn. ReaderContentPage draws the page in tiles and keeps its links in its own
 * coordinates; ReaderContentView puts it above a ReaderContentThumb in a white container and zooms
 * that container. The page's size at zoom 1 sets the zoom limits, which are worked out again when
 * the view changes size. A page that cannot be made leaves theContentView_ null, and the methods
 * that need it or its container test for that.
 */
#include "Classes/Library/ReaderContentView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Platform/Graphics/DrawingContext.h"

#include <algorithm>
#include <cmath>

// ---- ReaderContentPage ----

namespace {
bool hasArea(gfx::Size size) {
    // NaN already fails the comparison with 0, but infinity would pass it, so both sides must be
    // finite as well.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}
} // namespace

// Pages are only ever scaled down: one twice as long as kLargestSide gets 0.5, a smaller one keeps
// 1. A size without area also gets 1, so the result can be used as a factor without a test.
double ReaderContentPage::viewScaleForPage(gfx::Size pageSize) {
    if (!hasArea(pageSize)) return 1;
    return std::min(1.0, kLargestSide / std::max(pageSize.width, pageSize.height));
}

gfx::Size ReaderContentPage::viewSizeForPage(gfx::Size pageSize) {
    if (!hasArea(pageSize)) return {};
    const double longest = std::max(pageSize.width, pageSize.height);
    // Every side is brought within 0 .. kLargestSide before it becomes a whole
    // number; the longest side of a page scaled down is kLargestSide exactly.
    auto side = [longest](double v) {
        // Dividing first makes the longest side exactly 1 before it is multiplied, so no rounding
        // creeps in.
        const double shown = longest > kLargestSide ? v / longest * kLargestSide : v;
        // Sides are cut to whole even numbers: when no scaling is needed, 595.3 by 841.9 gives 594
        // by 840. A side below 2 ends as 0, and initWithDocument then refuses the page.
        int whole = int(std::trunc(std::clamp(shown, 0.0, kLargestSide)));
        if (whole % 2) --whole;
        return double(whole);
    };
    return {side(pageSize.width), side(pageSize.height)};
}

// The result holds either a URL with page 0 or an empty URL with a page from 1 to pageCount. A
// page link outside the document gives nothing.
std::optional<ReaderLinkTarget> ReaderContentPage::linkTarget(const gfx::PdfLink& link, int pageCount) {
    if (link.uri.empty()) {
        if (link.page < 1 || link.page > pageCount) return std::nullopt;
        return ReaderLinkTarget{{}, link.page};
    }
    std::string url = link.uri;
    const bool hasScheme = url.find(':') != std::string::npos;
    // Only a uri that starts with lower-case www and has no colon gets a scheme put in front;
    // others are passed on unchanged.
    if (!hasScheme && url.rfind("www", 0) == 0) url = "http://" + url;
    return ReaderLinkTarget{url, 0};
}

std::shared_ptr<ReaderContentPage> ReaderContentPage::initWithURL(const std::string& fileURL, int page,
                                                                  const std::optional<std::string>& password) {
    return initWithDocument(OpenPdfDocument(fileURL, password), page);
}

// Gives null for a missing document, a document without pages or a page without a usable size, so
// the constructor can rely on all three.
std::shared_ptr<ReaderContentPage> ReaderContentPage::initWithDocument(std::shared_ptr<gfx::PdfDocument> document,
                                                                       int page) {
    if (!document) return nullptr;
    const int count = document->pageCount();
    if (count < 1) return nullptr;
    // An out-of-range number is brought to the nearest page: in a document of ten pages 0 becomes
    // 1 and 12 becomes 10.
    page = std::clamp(page, 1, count);
    const gfx::Size size = viewSizeForPage(document->pageSize(page));
    if (size.width <= 0 || size.height <= 0) return nullptr;
    return std::make_shared<ReaderContentPage>(gfx::Rect{0, 0, size.width, size.height}, std::move(document), page);
}

// The parameter is moved from, so the page size is read through document_. That member must
// therefore be declared before pageSize_ in the class, because members are initialised in the
// order of declaration.
ReaderContentPage::ReaderContentPage(gfx::Rect frame, std::shared_ptr<gfx::PdfDocument> document, int page)
    : ui::TiledView(frame, {1024, 1024}, 4), document_(std::move(document)), page_(page),
      pageSize_(document_->pageSize(page)) {
    setBackgroundColor(gfx::Color::clearColor());
    setUserInteractionEnabled(false);
    setAutoresizesSubviews(false);
    fillsUndrawnArea = false;
    // Needs the frame and pageSize_, both of which are set by now.
    buildAnnotationLinksList();
    // Tiles are drawn on several workers; the open document lets them take turns.
    auto doc = document_;
    // The drawer holds copies and a share of the document but not this, so a tile still being
    // drawn on a worker does not depend on the view's life.
    const int number = page_;
    const double scale = viewScaleForPage(pageSize_);
    // The exact scaled size, not the even one of the frame, which keeps the page's proportions. A
    // page of 595.3 by 841.9 shown unscaled in a frame of 594 by 840 runs over by less than 2
    // points each way.
    const gfx::Size shown{pageSize_.width * scale, pageSize_.height * scale};
    setTileDrawer([doc, number, shown](gfx::DrawingContext& context, const gfx::Rect&) {
        // The tile's context maps the view's points; the page fills the view.
        doc->drawPage(number, context, gfx::Rect{{0, 0}, shown});
    });
}

ReaderContentPage::~ReaderContentPage() = default;

void ReaderContentPage::buildAnnotationLinksList() {
    links_.clear();
    const gfx::Size view = bounds().size;
    // Links come in page units and are stored in the view's: with a page 1000 wide in a view of
    // 500, a link at x 200 and 100 wide is kept at x 100 and 50 wide.
    const double sx = pageSize_.width > 0 ? view.width / pageSize_.width : 1;
    const double sy = pageSize_.height > 0 ? view.height / pageSize_.height : 1;
    const int count = document_->pageCount();
    for (const auto& link : document_->links(page_)) {
        auto target = linkTarget(link, count);
        if (!target) continue;
        // Standardised: positive width and height, whatever the annotation said.
        gfx::Rect r = link.rect;
        // A rectangle at x 100 with width -30 becomes one at x 70 with width 30, covering the same
        // area. The height is treated in the same way.
        if (r.size.width < 0) r = {r.origin.x + r.size.width, r.origin.y, -r.size.width, r.size.height};
        if (r.size.height < 0) r = {r.origin.x, r.origin.y + r.size.height, r.size.width, -r.size.height};
        links_.push_back({{r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy}, *target});
    }
}

std::optional<ReaderLinkTarget> ReaderContentPage::processSingleTap(gfx::Point point) const {
    // The point must be in this view's coordinates. Where links overlap, the first in the
    // document's order wins.
    for (const auto& link : links_) {
        if (link.rect.contains(point)) return link.target;
    }
    return std::nullopt;
}

// ---- ReaderContentThumb ----

ReaderContentThumb::ReaderContentThumb(gfx::Rect frame) : ReaderThumbView(frame) {
    // Filling the frame while keeping proportions can make the image larger than the view, so what
    // sticks out is clipped.
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView()->setClipsToBounds(true);
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
}

// ---- ReaderContentView ----

ReaderContentView::ZoomLimits ReaderContentView::zoomLimits(gfx::Size viewSize, gfx::Size pageSize) {
    ZoomLimits limits;
    // A page without area would divide by zero, so the limits keep their defaults.
    if (pageSize.width <= 0 || pageSize.height <= 0) return limits;
    const double w = viewSize.width - 2 * kContentMargin, h = viewSize.height - 2 * kContentMargin;
    // The smaller ratio lets the whole page fit inside the margins. With 500 by 400 left for a
    // page of 1000 by 500 the ratios are 0.5 and 0.8, giving a minimum of 0.5, a maximum of 1.5
    // and a step of 0.333. The floor of 0.01 keeps the scale positive when the view is smaller
    // than its margins.
    limits.minimum = std::max(0.01, std::min(w / pageSize.width, h / pageSize.height));
    limits.maximum = limits.minimum * 3;
    limits.step = (limits.maximum - limits.minimum) / 3;
    return limits;
}

ReaderContentView::ReaderContentView(gfx::Rect frame, const std::string& fileURL, int page,
                                     const std::optional<std::string>& password)
    : ui::ScrollView(frame) {
    theContentView_ = ReaderContentPage::initWithURL(fileURL, page, password);
    setUp(frame, page);
}

ReaderContentView::ReaderContentView(gfx::Rect frame, std::shared_ptr<gfx::PdfDocument> document, int page)
    : ui::ScrollView(frame) {
    // Asked before the move empties the pointer. It separates a page that cannot be shown, which
    // gets the message, from a missing document, which leaves the view blank.
    const bool opened = document != nullptr;
    theContentView_ = ReaderContentPage::initWithDocument(std::move(document), page);
    setUp(frame, page);
    if (opened && !theContentView_) {
        messageLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, (frame.height() - 50) / 2, frame.width(), 50});
        messageLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin |
                                           ui::AutoresizingFlexibleBottomMargin);
        messageLabel_->setTextAlignment(gfx::TextAlignment::Center);
        messageLabel_->setTextColor(gfx::Color::whiteColor());
        messageLabel_->setBackgroundColor(gfx::Color::clearColor());
        messageLabel_->setText(Language::text("THEPAGECANNOTBESHOWN"));
        addSubview(messageLabel_);
    }
}

// Shared by both constructors, which must have set theContentView_ first, even if to null.
void ReaderContentView::setUp(gfx::Rect frame, int page) {
    scrollsToTop = false;
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColor(gfx::Color::clearColor());
    setAutoresizesSubviews(false);
    bounces = true;
    setDelegate(this);
    setTag(page);
    // Recorded here so that the first layout at this same size does not count as a change.
    laidOutSize_ = frame.size;
    if (!theContentView_) return;
    const gfx::Rect pageRect = theContentView_->bounds();
    theContainerView_ = std::make_shared<ui::View>(pageRect);
    theContainerView_->setBackgroundColor(gfx::Color::whiteColor());
    theContainerView_->setUserInteractionEnabled(false);
    theContainerView_->setAutoresizesSubviews(false);
    auto& layer = theContainerView_->layer();
    layer.setShadowColor(gfx::Color::blackColor());
    layer.setShadowOffset({0, 0});
    layer.setShadowRadius(4);
    layer.setShadowOpacity(1);
    theThumbView_ = std::make_shared<ReaderContentThumb>(pageRect);
    // The thumbnail goes in below the page. The page's background is clear, so the thumbnail shows
    // through until tiles are drawn over it.
    theContainerView_->addSubview(theThumbView_);
    theContainerView_->addSubview(theContentView_);
    addSubview(theContainerView_);
    setContentSize(pageRect.size);
    contentInset = {kContentMargin, kContentMargin, kContentMargin, kContentMargin};
    // The limits have to be known before the zoom is set to the minimum, and the content size
    // before the limits are applied to it.
    updateMinimumMaximumZoom();
    setZoomScale(minimumZoomScale);
    // The negative offset brings the inset into view, so the page begins one margin in from the
    // edge.
    setContentOffset({-kContentMargin, -kContentMargin});
    centreContainer();
}

ReaderContentView::~ReaderContentView() = default;

// Changes only the limits and the step; bringing the current zoom within them is left to the
// caller.
void ReaderContentView::updateMinimumMaximumZoom() {
    if (!theContentView_) return;
    const ZoomLimits limits = zoomLimits(bounds().size, theContentView_->bounds().size);
    minimumZoomScale = limits.minimum;
    maximumZoomScale = limits.maximum;
    zoomAmount_ = limits.step;
}

void ReaderContentView::showPageThumb(const std::string& fileURL, int page, const std::optional<std::string>& password,
                                      const std::string& guid, std::shared_ptr<gfx::PdfDocument> document) {
    if (!theThumbView_) return;
    auto request = ReaderThumbRequest::newForView(theThumbView_, fileURL, password, guid, page, kThumbSize,
                                                  SkinManager::getUIScreenScaleFactor(), std::move(document));
    // An image that the cache can give at once is shown here. Otherwise the thumbnail view is left
    // as it is, and the request already names it as its target.
    if (auto image = ReaderThumbCache::sharedInstance().thumbRequest(request, ReaderThumbCache::Priority::High)) {
        theThumbView_->showImage(*image);
    }
}

std::optional<ReaderLinkTarget> ReaderContentView::processSingleTap(gfx::Point windowPoint) {
    if (!theContentView_ || theContentView_->links().empty()) return std::nullopt;
    // The links are stored unzoomed in the page's coordinates, so the window's point is converted
    // into those before it is compared.
    return theContentView_->processSingleTap(theContentView_->convertPointFromView(windowPoint, nullptr));
}

void ReaderContentView::zoomIncrement() {
    if (zoomScale() < maximumZoomScale) {
        // With limits of 0.5 and 1.5 the steps go to 0.833, 1.167 and 1.5. The upper bound stops
        // rounding from carrying the last one past the maximum.
        setZoomScale(std::min(zoomScale() + zoomAmount_, maximumZoomScale), true);
    }
}

void ReaderContentView::loopZoom() {
    // Added thirds can end a hair below the maximum. Without the small allowance the next call
    // would make a step too small to see instead of returning to the minimum.
    if (zoomScale() + 0.000001 < maximumZoomScale) zoomIncrement();
    else setZoomScale(minimumZoomScale, true);
}

void ReaderContentView::zoomReset() {
    if (zoomScale() > minimumZoomScale) setZoomScale(minimumZoomScale, false);
}

void ReaderContentView::centreContainer() {
    if (!theContainerView_) return;
    const gfx::Size view = bounds().size;
    const gfx::Size zoomed = contentSize();
    // An axis where the zoomed page is smaller than the space inside the margins gets half the
    // difference: 600 in a space of 900 gives x 150 and a centre at 450. A larger page starts at 0
    // and is scrolled.
    const double x = zoomed.width < view.width - 2 * kContentMargin
                         ? std::floor((view.width - 2 * kContentMargin - zoomed.width) / 2)
                         : 0;
    const double y = zoomed.height < view.height - 2 * kContentMargin
                         ? std::floor((view.height - 2 * kContentMargin - zoomed.height) / 2)
                         : 0;
    const gfx::Point centre{x + zoomed.width / 2, y + zoomed.height / 2};
    const gfx::Point now = theContainerView_->center();
    // layoutSubviews calls this on every pass, so a centre that is already right is not set again.
    if (centre.x != now.x || centre.y != now.y) theContainerView_->setCenter(centre);
}

void ReaderContentView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    const gfx::Size size = bounds().size;
    if (theContentView_ && (size.width != laidOutSize_.width || size.height != laidOutSize_.height)) {
        // A new size: a page at its smallest stays at the new smallest; a zoom
        // between the new limits stays.
        laidOutSize_ = size;
        // Read before the limits change, as it is the only way to tell afterwards that the page
        // was at its smallest.
        const double oldMinimum = minimumZoomScale;
        updateMinimumMaximumZoom();
        const double zoom = zoomScale();
        // If the minimum goes from 0.5 to 0.7, a page at 0.5 moves to 0.7 and one at 1.0 stays. If
        // it drops to 0.3, the maximum is 0.9 and a zoom of 1.5 comes down to that.
        if (std::fabs(zoom - oldMinimum) < 1e-9 || zoom < minimumZoomScale) setZoomScale(minimumZoomScale);
        else if (zoom > maximumZoomScale) setZoomScale(maximumZoomScale);
    }
    // Done on every pass, not just after a new size, because zooming also changes the content
    // size.
    centreContainer();
}

void ReaderContentView::touchesBegan(const ui::Touch& touch) {
    // The scroll view handles the touch first, and then the delegate is told if there still is
    // one.
    ui::ScrollView::touchesBegan(touch);
    if (auto* delegate = message.get()) delegate->contentViewTouchesBegan(this, touch);
}
