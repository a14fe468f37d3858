/*
 * Declares a scrolling thumbnail grid and the delegate that feeds it. The view does the layout and
 * the recycling and knows nothing of what a cell shows; it asks the delegate for the count and for
 * new cells, has it fill them by index, and reports taps and long presses back by index. The
 * delegate and the cell size must be set before the first reload, since a reload without either
 * does nothing.
 */
#pragma once

#include "Classes/Library/ReaderThumbView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/WeakRef.h"

#include <climits>
#include <deque>
#include <memory>
#include <vector>

class ReaderThumbsView;

class ReaderThumbsViewDelegate : public ui::Referable {
public:
    virtual ~ReaderThumbsViewDelegate() = default;
    // Asked anew by a reload, twice when it centres on an index.
    virtual unsigned numberOfThumbsInThumbsView(ReaderThumbsView* view) = 0;
    // Called only while the idle queue is empty; null ends the current filling pass.
    virtual std::shared_ptr<ReaderThumbView> thumbCellWithFrame(ReaderThumbsView* view, gfx::Rect frame) = 0;
    // Called for new and reused cells alike, before the cell has its tag.
    virtual void updateThumbCell(ReaderThumbsView* view, ReaderThumbView* cell, int index) = 0;
    virtual void didSelectThumbWithIndex(ReaderThumbsView* view, int index) = 0;
    virtual void refreshThumbCell(ReaderThumbsView*, ReaderThumbView*, int /*index*/) {}
    virtual void didPressThumbWithIndex(ReaderThumbsView*, int /*index*/) {}
};

// A vertically scrolling grid of fixed-size thumbnail cells: cells exist only
// for the thumbnails in sight; the others wait in a queue for reuse.
class ReaderThumbsView : public ui::ScrollView {
public:
    // Below every valid index, so an idle cell is not found by index or taken as in range.
    static constexpr int kIdleTag = INT_MIN;

    explicit ReaderThumbsView(gfx::Rect frame);

    void setThumbSize(gfx::Size size);
    gfx::Size thumbSize() const { return thumbSize_; }
    void reloadThumbsCenterOnIndex(int index);
    void reloadThumbsContentOffset(gfx::Point offset);
    gfx::Point insetContentOffset() const;
    void refreshThumbWithIndex(int index);

    // May be gone at any time, so it is fetched and checked before use.
    ui::WeakRef<ReaderThumbsViewDelegate> delegate;

    // The grid for a width, a cell size and a count: columns, rows, left margin
    // and content size.
    struct Grid {
        int columns = 0, rows = 0;
        double margin = 0;
        gfx::Size content;
    };
    static Grid gridFor(double width, gfx::Size cell, unsigned count);
    // The indices in sight at a vertical offset, first and last (last < first: none).
    static std::pair<int, int> visibleIndices(const Grid& grid, gfx::Size cell, double offsetY, double height,
                                              unsigned count);

    const std::vector<std::shared_ptr<ReaderThumbView>>& visibleCells() const { return thumbCellsVisible_; }
    std::size_t idleCellCount() const { return thumbCellsQueue_.size(); }
    ReaderThumbView* cellForIndex(int index) const;

    void layoutSubviews() override;
    void touchesBegan(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;
    void touchesCancelled(const ui::Touch& touch) override;

protected:
    void contentOffsetDidChange() override;

private:
    gfx::Rect frameForIndex(int index) const;
    void updateContentSize(unsigned count);
    std::shared_ptr<ReaderThumbView> dequeueThumbCellWithFrame(gfx::Rect frame);
    void requeueThumbCell(const std::shared_ptr<ReaderThumbView>& cell);
    void layoutCells(bool force);
    ReaderThumbView* cellAtPoint(gfx::Point windowPoint) const;
    void clearTouched();

    // Together with hasLastOffset_ it lets layoutCells skip a repeated offset; reloads clear the
    // flag so that the next pass runs.
    gfx::Point lastContentOffset_;
    bool hasLastOffset_ = false;
    // A bare pointer to a visible cell; requeueThumbCell clears it before the cell goes idle.
    ReaderThumbView* touchedCell_ = nullptr;
    std::deque<std::shared_ptr<ReaderThumbView>> thumbCellsQueue_;
    std::vector<std::shared_ptr<ReaderThumbView>> thumbCellsVisible_;
    Grid grid_;
    gfx::Size thumbSize_;
    gfx::Size lastViewSize_;
    bool laidOut_ = false;
    unsigned thumbCount_ = 0;
    bool canUpdate_ = true;
};
