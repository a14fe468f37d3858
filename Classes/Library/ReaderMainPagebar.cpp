/*
 * Draws a row of page thumbnails and turns a finger's place on it into page jumps. The strip sends
 * control events; the bar maps the strip's value to a page, updates the label and large thumbnail
 * at once, and asks the delegate for that page when the finger rests or lifts. Tags hold the
 * state: the strip's is the page under the finger, 0 when there is none, and those of the label
 * and large thumbnail are the page they show. The thumbnails are made by the first layout.
 */
#include "Classes/Library/ReaderMainPagebar.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/ReaderDocument.h"
#include "Classes/Library/ReaderMainToolbar.h"
#include "Classes/Library/ReaderThumbCache.h"
#include "Classes/Library/ReaderThumbRequest.h"
#include "Platform/Graphics/Font.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// ---- ReaderTrackControl ----

ReaderTrackControl::ReaderTrackControl(gfx::Rect frame) : ui::Control(frame) {
    setBackgroundColor(gfx::Color::clearColor());
    setAutoresizesSubviews(false);
    setAutoresizingMask(ui::AutoresizingNone);
}

// The upper end is width - 1, so a strip 310 wide gives 0 to 309. On an empty strip that end would
// be -1; the inner max lifts it to the lower end.
double ReaderTrackControl::limitValue(double x) const {
    const double lo = bounds().origin.x, hi = bounds().size.width - 1;
    return std::max(lo, std::min(x, std::max(lo, hi)));
}

void ReaderTrackControl::touchesBegan(const ui::Touch& touch) {
    value_ = limitValue(touch.locationInView(this).x);
    sendActionsForControlEvents(Event::TouchDown);
}

void ReaderTrackControl::touchesMoved(const ui::Touch& touch) {
    const gfx::Point p = touch.locationInView(this);
    if (!bounds().contains(p)) return;
    const double v = limitValue(p.x);
    if (v != value_) {
        value_ = v;
        sendActionsForControlEvents(Event::ValueChanged);
    }
}

// The value follows the finger even when it lifts outside, but the bar jumps to the page in the
// strip's tag, set by the last down or move.
void ReaderTrackControl::touchesEnded(const ui::Touch& touch) {
    const gfx::Point p = touch.locationInView(this);
    value_ = limitValue(p.x);
    sendActionsForControlEvents(bounds().contains(p) ? Event::TouchUpInside : Event::TouchUpOutside);
}

void ReaderTrackControl::touchesCancelled(const ui::Touch&) { sendActionsForControlEvents(Event::TouchCancel); }

// ---- ReaderPagebarThumb, ReaderPagebarShadow ----

ReaderPagebarThumb::ReaderPagebarThumb(gfx::Rect frame, bool small) : ReaderThumbView(frame) {
    const gfx::Color back = gfx::Color::gray(0.8, small ? 0.6 : 0.7);
    setBackgroundColor(back);
    setUserInteractionEnabled(false);
    imageView()->setBackgroundColor(back);
    imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView()->layer().setBorderColor(gfx::Color::gray(0.4, 0.6));
    imageView()->layer().setBorderWidth(1);
}

ReaderPagebarShadow::ReaderPagebarShadow(gfx::Rect frame) : ui::View(frame) {
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setUserInteractionEnabled(false);
    layer().setGradientColors({gfx::Color::gray(0.42, 0), gfx::Color::gray(0.42, 1)});
}

// ---- ReaderMainPagebar ----

ReaderMainPagebar::TrackLayout ReaderMainPagebar::trackLayout(double barWidth, int pageCount) {
    // Fits as many small thumbnails as there is room for, but no more than there are pages, and
    // centres the row. A bar 320 wide with 100 pages: 312 / 24 gives 13 thumbnails, width 24 * 13
    // - 2 = 310, x 5.
    TrackLayout layout;
    const int n = std::max(0, pageCount);
    const double usable = barWidth - 8;
    const double step = kThumbSmall.width + kThumbSmallGap;
    layout.thumbs = std::min(n, std::max(0, int(usable / step)));
    layout.width = layout.thumbs > 0 ? step * layout.thumbs - kThumbSmallGap : 0;
    layout.x = std::trunc((barWidth - layout.width) / 2);
    // Dividing by one less than the thumbnails makes the row end at the last page: 100 / 12 is
    // about 8.33, giving pages 1, 9, 17 and so on, with the final 101 cut to 100. One thumbnail
    // would mean dividing by zero. From two on the stride is above 1, so no page comes up twice in
    // the map keyed by page.
    const double stride = layout.thumbs < 2 ? double(n) : double(n) / (layout.thumbs - 1);
    for (int i = 0; i < layout.thumbs; ++i) layout.pages.push_back(std::min(n, int(std::trunc(stride * i + 1))));
    return layout;
}

// Gives each page an equal slice of the strip. With 100 pages on 310 points a slice is 3.1 wide,
// so value 160 lies in slice 51, counted from 0, which is page 52. Without pages or width there is
// nothing to divide, and the answer is 1.
int ReaderMainPagebar::pageForValue(double value, double stripWidth, int pageCount) {
    if (pageCount < 1 || stripWidth <= 0) return 1;
    const int page = int(std::trunc(value / (stripWidth / pageCount))) + 1;
    return std::clamp(page, 1, pageCount);
}

std::string ReaderMainPagebar::pageLabelText(int page, int pageCount) {
    // Without pages there is no "1 of 0" to show.
    if (pageCount < 1) return "";
    // The translated format is filled in by hand: the first %d takes the page, any later one the
    // count, and the rest is copied. Page 3 of 12 gives "3 of 12".
    std::string format = Language::stringWithName("%d of %d").value_or("%d of %d");
    std::string text;
    bool first = true;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            text += std::to_string(first ? page : pageCount);
            first = false;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

ReaderMainPagebar::ReaderMainPagebar(gfx::Rect frame, std::shared_ptr<ReaderDocument> document)
    : ui::View(frame), document_(std::move(document)) {
    assert(document_ && "the page bar needs its document");
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    setBackgroundColor(gfx::Color::clearColor());
    layer().setGradientColors({gfx::Color::gray(0.5, 0.8), gfx::Color::gray(0.3, 0.8)});
    const double w = bounds().size.width;

    background_ = std::make_shared<ui::ImageView>(bounds());
    background_->setImage(SkinManager::skinFromImageName(std::string("btmbar.png")));
    background_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    background_->setUserInteractionEnabled(false);
    // The background goes in first and the touch strip last, since later subviews lie on top and
    // the strip must get the touches.
    addSubview(background_);

    addSubview(std::make_shared<ReaderPagebarShadow>(gfx::Rect{0, -4, w, 4}));

    // The negative y puts the label above the bar, outside its bounds, so the bar must not clip
    // its subviews.
    pageNumberView_ = std::make_shared<ui::View>(gfx::Rect{std::trunc((w - 96) / 2), -50, 96, 30});
    pageNumberView_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    pageNumberView_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.4));
    pageNumberView_->setUserInteractionEnabled(false);
    auto& shade = pageNumberView_->layer();
    shade.setShadowColor(gfx::Color::rgba(0, 0, 0, 0.6));
    shade.setShadowOffset({0, 0});
    shade.setShadowRadius(2);
    shade.setShadowOpacity(1);
    pageNumberLabel_ = std::make_shared<ui::Label>(gfx::Rect{4, 2, 88, 26});
    pageNumberLabel_->setTextAlignment(gfx::TextAlignment::Center);
    pageNumberLabel_->setFont(gfx::Font::systemFontOfSize(16));
    pageNumberLabel_->setAdjustsFontSizeToFitWidth(true);
    pageNumberLabel_->setMinimumFontSize(12);
    pageNumberLabel_->setTextColor(gfx::Color::whiteColor());
    pageNumberLabel_->setShadowColor(gfx::Color::blackColor());
    pageNumberLabel_->setShadowOffset({0, 1});
    pageNumberLabel_->setBackgroundColor(gfx::Color::clearColor());
    pageNumberView_->addSubview(pageNumberLabel_);
    addSubview(pageNumberView_);

    trackControl_ = std::make_shared<ReaderTrackControl>(bounds());
    trackControl_->addTarget(ui::Control::Event::TouchDown, [this](ui::Control&) { trackViewTouchDown(); });
    trackControl_->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { trackViewValueChanged(); });
    trackControl_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { trackViewTouchUp(); });
    trackControl_->addTarget(ui::Control::Event::TouchUpOutside, [this](ui::Control&) { trackViewTouchUp(); });
    // A cancelled touch ends like a lifted finger: the page last reached is still opened.
    trackControl_->addTarget(ui::Control::Event::TouchCancel, [this](ui::Control&) { trackViewTouchUp(); });
    addSubview(trackControl_);

    updatePageNumberText(document_->pageNumber());
}

ReaderMainPagebar::~ReaderMainPagebar() { stopTimers(); }

// An unknown or negative count becomes 0, which callers treat as no pages.
int ReaderMainPagebar::pageCount() const { return std::max(0, document_->pageCount().value_or(0)); }

void ReaderMainPagebar::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // A pass that leaves the width unchanged ends here. laidOutWidth_ starts at -1, so the first
    // one goes through.
    if (w == laidOutWidth_) return;
    laidOutWidth_ = w;
    const int n = pageCount();
    const TrackLayout track = trackLayout(w, n);
    trackControl_->setFrame({track.x, 0, track.width, h});
    if (!pageThumbView_) {
        pageThumbView_ = std::make_shared<ReaderPagebarThumb>(
            gfx::Rect{0, std::trunc((h - kThumbLarge.height) / 2), kThumbLarge.width, kThumbLarge.height});
        trackControl_->addSubview(pageThumbView_);
    }
    // Thumbnails are kept by page across layouts: those still in the row are moved, new ones are
    // made and requested, and the rest are hidden rather than dropped, so that going back to an
    // earlier width needs no new requests for them.
    std::map<int, bool> used;
    for (int i = 0; i < track.thumbs; ++i) {
        const int page = track.pages[size_t(i)];
        const gfx::Rect frame{(kThumbSmall.width + kThumbSmallGap) * i, std::trunc((h - kThumbSmall.height) / 2),
                              kThumbSmall.width, kThumbSmall.height};
        auto it = miniThumbViews_.find(page);
        if (it != miniThumbViews_.end()) {
            it->second->setHidden(false);
            if (it->second->frame() != frame) it->second->setFrame(frame);
        } else {
            auto thumb = std::make_shared<ReaderPagebarThumb>(frame, true);
            auto request =
                ReaderThumbRequest::newForView(thumb, document_->fileURL(), document_->password(), document_->guid(),
                                               page, kThumbSmall, SkinManager::getUIScreenScaleFactor(),
                                               document_->pdfDocument());
            if (auto image =
                    ReaderThumbCache::sharedInstance().thumbRequest(request, ReaderThumbCache::Priority::Low)) {
                thumb->showImage(*image);
            }
            trackControl_->insertSubviewBelow(thumb, pageThumbView_.get());
            miniThumbViews_[page] = thumb;
        }
        used[page] = true;
    }
    for (auto& [page, thumb] : miniThumbViews_) {
        if (!used.count(page)) thumb->setHidden(true);
    }
    // The larger thumbnail lies over the row.
    trackControl_->bringSubviewToFront(pageThumbView_.get());
    updatePageThumbView(document_->pageNumber());
}

// Slides the large thumbnail along the strip, from 0 for the first page to the strip's width less
// 32 for the last. On 310 points with 100 pages, page 50 lands at 278 / 99 * 49, cut to 137. A
// single page has no range to divide, so the thumbnail stays put.
void ReaderMainPagebar::updatePageThumbView(int page) {
    if (!pageThumbView_) return;
    const int n = pageCount();
    if (n > 1) {
        const double x = std::trunc((trackControl_->bounds().size.width - kThumbLarge.width) / (n - 1) * (page - 1));
        gfx::Rect f = pageThumbView_->frame();
        if (f.origin.x != x) {
            f.origin.x = x;
            pageThumbView_->setFrame(f);
        }
    }
    // This check comes after the move because a new bar width shifts the thumbnail even when its
    // page, and so its picture, stays the same.
    if (page == pageThumbView_->tag()) return;
    pageThumbView_->setTag(page);
    pageThumbView_->reuse();
    if (n < 1) return;
    auto request =
        ReaderThumbRequest::newForView(pageThumbView_, document_->fileURL(), document_->password(), document_->guid(),
                                       page, kThumbLarge, SkinManager::getUIScreenScaleFactor(),
                                       document_->pdfDocument());
    if (auto image = ReaderThumbCache::sharedInstance().thumbRequest(request, ReaderThumbCache::Priority::High)) {
        pageThumbView_->showImage(*image);
    }
}

void ReaderMainPagebar::updatePageNumberText(int page) {
    if (page == pageNumberLabel_->tag()) return;
    pageNumberLabel_->setText(pageLabelText(page, pageCount()));
    pageNumberLabel_->setTag(page);
}

void ReaderMainPagebar::updatePagebarViews() {
    const int page = document_->pageNumber();
    updatePageNumberText(page);
    updatePageThumbView(page);
}

// A hidden bar is left alone, as showPagebar catches up before fading it in.
void ReaderMainPagebar::updatePagebar() {
    if (!isHidden()) updatePagebarViews();
}

void ReaderMainPagebar::hidePagebar() {
    if (!isHidden()) fadeReaderBar(this, false);
}

void ReaderMainPagebar::showPagebar() {
    if (!isHidden()) return;
    updatePagebarViews();
    fadeReaderBar(this, true);
}

int ReaderMainPagebar::trackViewPageNumber() const {
    return pageForValue(trackControl_->value(), trackControl_->bounds().size.width, pageCount());
}

// Shows the touched page at once and leaves the jump to the timer. The tag can be set after the
// timer is started, since it is read only when the timer fires.
void ReaderMainPagebar::trackViewTouchDown() {
    if (pageCount() < 1) return;
    const int page = trackViewPageNumber();
    if (page != document_->pageNumber()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        restartTrackTimer();
    }
    trackControl_->setTag(page);
}

void ReaderMainPagebar::trackViewValueChanged() {
    if (pageCount() < 1) return;
    const int page = trackViewPageNumber();
    if (page != trackControl_->tag()) {
        updatePageNumberText(page);
        updatePageThumbView(page);
        trackControl_->setTag(page);
        restartTrackTimer();
    }
}

// Drops the pending timer so that the page is not asked for twice, then asks the delegate now if
// the document is elsewhere. After such a jump the strip ignores touches for kTrackTime. Pages
// start at 1, which leaves tag 0 free to mean that no finger is down.
void ReaderMainPagebar::trackViewTouchUp() {
    auto& loop = fnd::RunLoop::main();
    loop.cancel(trackTimer_);
    trackTimer_ = 0;
    const int page = trackControl_->tag();
    if (page != 0 && page != document_->pageNumber()) {
        trackControl_->setUserInteractionEnabled(false);
        if (auto* d = delegate.get()) d->pagebarGotoPage(this, page);
        startEnableTimer();
    }
    trackControl_->setTag(0);
}

// Each call puts the jump off again, so pages passed quickly are not asked for: a finger that
// crosses 10 and 11 within 0.2 seconds and rests on 12 causes one call, for 12.
void ReaderMainPagebar::restartTrackTimer() {
    auto& loop = fnd::RunLoop::main();
    loop.cancel(trackTimer_);
    trackTimer_ = loop.performAfter(
        kTrackTime,
        [this] {
            trackTimer_ = 0;
            const int page = trackControl_->tag();
            if (page != 0 && page != document_->pageNumber()) {
                if (auto* d = delegate.get()) d->pagebarGotoPage(this, page);
            }
        },
        this);
}

void ReaderMainPagebar::startEnableTimer() {
    auto& loop = fnd::RunLoop::main();
    loop.cancel(enableTimer_);
    enableTimer_ = loop.performAfter(
        kTrackTime,
        [this] {
            enableTimer_ = 0;
            trackControl_->setUserInteractionEnabled(true);
        },
        this);
}

// The timer callbacks hold a plain this, so they have to be cancelled before the bar goes away;
// leaving the superview also drops a pending jump.
void ReaderMainPagebar::stopTimers() {
    fnd::RunLoop::main().cancelAll(this);
    trackTimer_ = enableTimer_ = 0;
}

void ReaderMainPagebar::didMoveToSuperview() {
    if (!superview()) stopTimers();
}
