/*
 * Lays thumbnail cells out in a grid and recycles them while the user scrolls. A reload asks the
 * delegate for the count, sizes the content, sets the offset and fills the visible rows; later,
 * scrolling and size changes run layoutCells, which retires cells out of sight and has the
 * delegate fill those that take their place. Cells move between the visible list and the idle
 * queue, and a visible cell's tag is the index it shows.
 */
#include "Classes/Library/ReaderThumbsView.h"

#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

ReaderThumbsView::ReaderThumbsView(gfx::Rect frame) : ui::ScrollView(frame) {
    scrollsToTop = false;
    setAutoresizesSubviews(false);
    alwaysBounceVertical = true;
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setBackgroundColor(gfx::Color::clearColor());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizer::State::Ended) return;
        auto* cell = cellAtPoint(g.locationInView(nullptr));
        if (!cell) return;
        if (auto* d = delegate.get()) d->didSelectThumbWithIndex(this, cell->tag());
    });
    tap->cancelsTouchesInView = false;
    addGestureRecognizer(tap);
    auto press = std::make_shared<ui::LongPressGestureRecognizer>([this](ui::GestureRecognizer& g) {
        // Began comes while the finger is still down, so the press is reported after 0.8 seconds
        // and not on release.
        if (g.state() != ui::GestureRecognizer::State::Began) return;
        auto* cell = cellAtPoint(g.locationInView(nullptr));
        if (!cell) return;
        if (auto* d = delegate.get()) d->didPressThumbWithIndex(this, cell->tag());
    });
    press->minimumPressDuration = 0.8;
    press->cancelsTouchesInView = false;
    addGestureRecognizer(press);
}

// Seven cells of 100 by 120 in a width of 320 give 3 columns, 3 rows, a margin of 10 and a content
// of 320 by 360. A width below one cell still gives one column, with the content as wide as the
// cell.
ReaderThumbsView::Grid ReaderThumbsView::gridFor(double width, gfx::Size cell, unsigned count) {
    Grid grid;
    if (count == 0 || cell.width <= 0 || cell.height <= 0) return grid;
    grid.columns = std::max(1, int(width / cell.width));
    grid.rows = int((count + unsigned(grid.columns) - 1) / unsigned(grid.columns));
    const double used = grid.columns * cell.width;
    grid.margin = width > used ? std::trunc((width - used) / 2) : 0;
    grid.content = {std::max(used, width), grid.rows * cell.height};
    return grid;
}

// With 7 cells of height 120 in 3 columns, offset 130 and height 240 give 3 to 6: row 1 starts at
// 3, and the end of row 3, 11, is cut to the last index. The 1 taken off keeps out a row that
// merely touches the bottom edge. A negative offset still starts at index 0.
std::pair<int, int> ReaderThumbsView::visibleIndices(const Grid& grid, gfx::Size cell, double offsetY, double height,
                                                     unsigned count) {
    if (count == 0 || grid.columns < 1) return {0, -1};
    const int first = std::max(0, grid.columns * int(std::floor(offsetY / cell.height)));
    const int last = std::min(int(count) - 1,
                              grid.columns * int(std::floor((offsetY + height - 1) / cell.height)) + grid.columns - 1);
    return {first, last};
}

void ReaderThumbsView::setThumbSize(gfx::Size size) {
    // The first size with two positive sides stays; later ones are ignored.
    if (thumbSize_.width == 0 && thumbSize_.height == 0 && size.width > 0 && size.height > 0) thumbSize_ = size;
}

void ReaderThumbsView::updateContentSize(unsigned count) {
    // Holds layoutCells off while the grid changes, in case the new content size moves the offset.
    canUpdate_ = false;
    grid_ = gridFor(bounds().size.width, thumbSize_, count);
    setContentSize(grid_.content);
    canUpdate_ = true;
}

gfx::Rect ReaderThumbsView::frameForIndex(int index) const {
    // Needs a grid of at least one column, which layoutCells ensures by returning early on a count
    // of 0.
    const int column = index % grid_.columns, row = index / grid_.columns;
    return {std::trunc(grid_.margin + thumbSize_.width * column), std::trunc(thumbSize_.height * row), thumbSize_.width,
            thumbSize_.height};
}

// The cell comes back hidden and with the idle tag, already in the visible list; the caller fills
// it, tags it and shows it. Null means that the delegate is gone or made no cell.
std::shared_ptr<ReaderThumbView> ReaderThumbsView::dequeueThumbCellWithFrame(gfx::Rect frame) {
    std::shared_ptr<ReaderThumbView> cell;
    if (!thumbCellsQueue_.empty()) {
        cell = thumbCellsQueue_.front();
        thumbCellsQueue_.pop_front();
        cell->setFrame(frame);
    } else if (auto* d = delegate.get()) {
        cell = d->thumbCellWithFrame(this, frame);
        if (!cell) return nullptr;
        cell->setTag(kIdleTag);
        cell->setHidden(true);
        insertSubview(cell, 0);
    } else {
        return nullptr;
    }
    thumbCellsVisible_.push_back(cell);
    return cell;
}

void ReaderThumbsView::requeueThumbCell(const std::shared_ptr<ReaderThumbView>& cell) {
    if (touchedCell_ == cell.get()) clearTouched();
    thumbCellsQueue_.push_back(cell);
    // The argument must not be an element of this very vector, as erasing shifts the elements;
    // callers therefore loop over a copy.
    thumbCellsVisible_.erase(std::remove(thumbCellsVisible_.begin(), thumbCellsVisible_.end(), cell),
                             thumbCellsVisible_.end());
    cell->setTag(kIdleTag);
    cell->setHidden(true);
    cell->reuse();
}

ReaderThumbView* ReaderThumbsView::cellForIndex(int index) const {
    for (auto& cell : thumbCellsVisible_) {
        if (cell->tag() == index) return cell.get();
    }
    return nullptr;
}

void ReaderThumbsView::layoutCells(bool force) {
    if (!canUpdate_ || thumbCount_ == 0 || thumbSize_.width <= 0) return;
    const gfx::Point offset = contentOffset();
    if (!force && hasLastOffset_ && offset == lastContentOffset_) return;
    lastContentOffset_ = offset;
    hasLastOffset_ = true;
    const auto [first, last] = visibleIndices(grid_, thumbSize_, offset.y, bounds().size.height, thumbCount_);
    const gfx::Rect visible = bounds();
    auto cells = thumbCellsVisible_;
    for (auto& cell : cells) {
        const int index = cell->tag();
        const bool inRange = index >= first && index <= last;
        // In a forced pass the grid may have changed, so cells in range are placed anew; otherwise
        // the kept ones are still in place.
        if (force) {
            if (inRange) cell->setFrame(frameForIndex(index));
            else requeueThumbCell(cell);
        } else if (!cell->frame().intersects(visible) || !inRange) {
            requeueThumbCell(cell);
        }
    }
    for (int index = first; index <= last; ++index) {
        if (cellForIndex(index)) continue;
        auto cell = dequeueThumbCellWithFrame(frameForIndex(index));
        if (!cell) return;
        // Filled before it is tagged and shown, so the cell appears with its new content.
        if (auto* d = delegate.get()) d->updateThumbCell(this, cell.get(), index);
        cell->setTag(index);
        cell->setHidden(false);
    }
}

void ReaderThumbsView::contentOffsetDidChange() { layoutCells(false); }

void ReaderThumbsView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    const gfx::Size size = bounds().size;
    if (!laidOut_) {
        // The first pass only notes the size; the reload calls do the first filling.
        laidOut_ = true;
        lastViewSize_ = size;
        return;
    }
    if (size == lastViewSize_) return;
    lastViewSize_ = size;
    updateContentSize(thumbCount_);
    layoutCells(true);
}

void ReaderThumbsView::reloadThumbsCenterOnIndex(int index) {
    auto* d = delegate.get();
    if (!d || thumbSize_.width <= 0) return;
    setContentOffset(contentOffset(), false);
    hasLastOffset_ = false;
    auto cells = thumbCellsVisible_;
    for (auto& cell : cells) requeueThumbCell(cell);
    thumbCount_ = d->numberOfThumbsInThumbsView(this);
    updateContentSize(thumbCount_);
    double y = 0;
    if (thumbCount_ > 0) {
        index = std::clamp(index, 0, int(thumbCount_) - 1);
        const int row = index / grid_.columns;
        // Centres the row: index 10 in 3 columns is row 3, and cells of 120 in a height of 400
        // give 160 + 60 = 220, so the row's middle, 420, lies 200 below the top.
        y = std::trunc(thumbSize_.height * row - bounds().size.height / 2) + thumbSize_.height / 2;
    }
    reloadThumbsContentOffset({0, y});
}

void ReaderThumbsView::reloadThumbsContentOffset(gfx::Point offset) {
    auto* d = delegate.get();
    if (!d || thumbSize_.width <= 0) return;
    hasLastOffset_ = false;
    auto cells = thumbCellsVisible_;
    for (auto& cell : cells) requeueThumbCell(cell);
    thumbCount_ = d->numberOfThumbsInThumbsView(this);
    updateContentSize(thumbCount_);
    double y = offset.y;
    if (thumbCount_ == 0) y = 0;
    // Content of 1200 in a height of 400 allows 799 at most; content shorter than the view allows
    // only 0.
    const double maxY = std::max(0.0, std::trunc(contentSize().height - bounds().size.height) - 1);
    y = std::clamp(y, 0.0, maxY);
    // Callers count the offset as insetContentOffset reports it: with a top inset of 44, 220
    // becomes 176 here and reads back as 220.
    const gfx::Point target{0, y - contentInset.top};
    if (target != contentOffset()) setContentOffset(target, false);
    // Forced, since the offset may be unchanged although the visible cells were just requeued.
    layoutCells(true);
}

gfx::Point ReaderThumbsView::insetContentOffset() const {
    return {contentOffset().x, contentOffset().y + contentInset.top};
}

void ReaderThumbsView::refreshThumbWithIndex(int index) {
    auto* cell = cellForIndex(index);
    // A cell out of sight needs no refresh; updateThumbCell fills it when it comes into sight.
    if (!cell) return;
    if (auto* d = delegate.get()) d->refreshThumbCell(this, cell, index);
}

ReaderThumbView* ReaderThumbsView::cellAtPoint(gfx::Point windowPoint) const {
    const gfx::Point p = convertPointFromView(windowPoint, nullptr);
    for (auto& cell : thumbCellsVisible_) {
        if (!cell->isHidden() && cell->frame().contains(p)) return cell.get();
    }
    return nullptr;
}

void ReaderThumbsView::clearTouched() {
    if (touchedCell_) touchedCell_->showTouched(false);
    touchedCell_ = nullptr;
}

void ReaderThumbsView::touchesBegan(const ui::Touch& touch) {
    ui::ScrollView::touchesBegan(touch);
    clearTouched();
    if ((touchedCell_ = cellAtPoint(touch.windowLocation))) touchedCell_->showTouched(true);
}

void ReaderThumbsView::touchesEnded(const ui::Touch& touch) {
    ui::ScrollView::touchesEnded(touch);
    clearTouched();
}

void ReaderThumbsView::touchesCancelled(const ui::Touch& touch) {
    ui::ScrollView::touchesCancelled(touch);
    clearTouched();
}
