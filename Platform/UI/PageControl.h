#pragma once

#include "Platform/UI/Control.h"

namespace ui {

// A row of dots, one per page, the current one marked. A tap beside the
// current dot moves one page that way and sends ValueChanged.
class PageControl : public Control {
public:
    explicit PageControl(gfx::Rect frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { changeShown(hidesForSinglePage_, hides); }
    gfx::Color pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(const gfx::Color& color) { changeShown(pageIndicatorTintColor_, color); }
    gfx::Color currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const gfx::Color& color) {
        changeShown(currentPageIndicatorTintColor_, color);
    }

    // The size the dots of a page count need.
    static gfx::Size sizeForNumberOfPages(int pages);
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForNumberOfPages(pages_); }

    void touchesEnded(const Touch& touch) override;
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    gfx::Color pageIndicatorTintColor_ = gfx::Color::gray(1, 0.3);
    gfx::Color currentPageIndicatorTintColor_ = gfx::Color::whiteColor();
};

} // namespace ui
