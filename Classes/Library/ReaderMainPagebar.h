#pragma once

#include "Classes/Library/ReaderThumbView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <map>
#include <memory>
#include <string>

class ReaderDocument;
class ReaderMainPagebar;

class ReaderMainPagebarDelegate : public ui::Referable {
public:
    virtual ~ReaderMainPagebarDelegate() = default;
    virtual void pagebarGotoPage(ReaderMainPagebar* pagebar, int page) = 0;
};

// The page bar's touch strip: its value is the finger's x, kept inside the strip.
class ReaderTrackControl : public ui::Control {
public:
    explicit ReaderTrackControl(gfx::Rect frame);
    double value() const { return value_; }
    double limitValue(double x) const;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

private:
    double value_ = 0;
};

// A thumbnail of the page bar: small in the row, large over it.
class ReaderPagebarThumb : public ReaderThumbView {
public:
    explicit ReaderPagebarThumb(gfx::Rect frame, bool small = false);
};

// The shade just above the page bar.
class ReaderPagebarShadow : public ui::View {
public:
    explicit ReaderPagebarShadow(gfx::Rect frame);
};

// The reader's bottom bar: a row of mini thumbnails sampling the document, a
// larger thumbnail of the page under the finger, and the page label above.
class ReaderMainPagebar : public ui::View {
public:
    static constexpr double kHeight = 48;
    static constexpr double kThumbSmallGap = 2;
    static constexpr gfx::Size kThumbSmall{22, 28};
    static constexpr gfx::Size kThumbLarge{32, 42};
    static constexpr double kTrackTime = 0.25;

    ReaderMainPagebar(gfx::Rect frame, std::shared_ptr<ReaderDocument> document);
    ~ReaderMainPagebar() override;

    void updatePagebar();
    void hidePagebar();
    void showPagebar();

    // The row's layout for a bar width and a page count: how many mini
    // thumbnails, the strip's width and x, and the page of each thumbnail.
    struct TrackLayout {
        int thumbs = 0;
        double width = 0, x = 0;
        std::vector<int> pages;
    };
    static TrackLayout trackLayout(double barWidth, int pageCount);
    // The page under a strip value.
    static int pageForValue(double value, double stripWidth, int pageCount);
    // The text of the page label (never "1 of 0").
    static std::string pageLabelText(int page, int pageCount);

    ReaderTrackControl* trackControl() const { return trackControl_.get(); }
    ReaderPagebarThumb* pageThumbView() const { return pageThumbView_.get(); }
    ui::Label* pageNumberLabel() const { return pageNumberLabel_.get(); }
    const std::map<int, std::shared_ptr<ReaderPagebarThumb>>& miniThumbViews() const { return miniThumbViews_; }

    ui::WeakRef<ReaderMainPagebarDelegate> delegate;

    void layoutSubviews() override;

protected:
    void didMoveToSuperview() override;

private:
    int pageCount() const;
    void updatePagebarViews();
    void updatePageNumberText(int page);
    void updatePageThumbView(int page);
    int trackViewPageNumber() const;
    void trackViewTouchDown();
    void trackViewValueChanged();
    void trackViewTouchUp();
    void restartTrackTimer();
    void startEnableTimer();
    void stopTimers();
    std::shared_ptr<ReaderDocument> document_;
    std::shared_ptr<ReaderTrackControl> trackControl_;
    std::map<int, std::shared_ptr<ReaderPagebarThumb>> miniThumbViews_;
    std::shared_ptr<ReaderPagebarThumb> pageThumbView_;
    std::shared_ptr<ui::Label> pageNumberLabel_;
    std::shared_ptr<ui::View> pageNumberView_;
    std::shared_ptr<ui::ImageView> background_;
    fnd::TimerId enableTimer_ = 0, trackTimer_ = 0;
    double laidOutWidth_ = -1;
};
