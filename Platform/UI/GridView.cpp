/*
 * Lays equal slots out in rows and keeps cells for those that meet the visible bounds. A new data
 * source marks the grid for reload; the next layoutSubviews then runs reloadData, which counts the
 * items, sizes the content and fills it through layoutVisibleItems, the step that scrolling
 * repeats. Columns, slot rectangles and hit tests all derive from slot(), so they agree with each
 * other. A touch selects an item only if it ends in the one where it began.
 */
#include "Platform/UI/GridView.h"

#include <algorithm>
#include <cmath>

namespace ui {

GridViewCell::GridViewCell(gfx::Rect frame, const std::string& reuseIdentifier)
    : View(frame), reuseIdentifier_(reuseIdentifier) {
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

GridView::GridView(gfx::Rect frame) : ScrollView(frame) { alwaysBounceVertical = true; }

void GridView::setDataSource(GridViewDataSource* dataSource) {
    dataSource_ = dataSource;
    slot_.reset();
    needsReload_ = true;
    setNeedsLayout();
}

void GridView::setDelegate(GridViewDelegate* delegate) {
    gridDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

gfx::Size GridView::slot() const {
    if (!slot_ || slotWidth_ != bounds().width()) {
        gfx::Size s = dataSource_ ? dataSource_->portraitGridCellSizeForGridView(const_cast<GridView*>(this))
                                  : gfx::Size{96, 128};
        // Sides of at least 1 keep the divisions by the slot size from dividing by zero.
        slot_ = gfx::Size{std::max(1.0, s.width), std::max(1.0, s.height)};
        slotWidth_ = bounds().width();
    }
    return *slot_;
}

int GridView::numberOfColumns() const {
    double width = bounds().width() - leftContentInset - rightContentInset;
    // A width of 320 with insets of 10 on both sides leaves 300, and 300 / 96 gives 3 columns. A
    // grid narrower than one slot still has one column.
    return std::max(1, int(std::floor(width / slot().width)));
}

gfx::Rect GridView::rectForItemAtIndex(int index) const {
    gfx::Size s = slot();
    int columns = numberOfColumns();
    // With 3 columns, slots of 96 by 128 and a left inset of 10, index 7 is column 1 of row 2, at
    // x 106 and y 256.
    return {leftContentInset + (index % columns) * s.width, (index / columns) * s.height, s.width, s.height};
}

int GridView::indexForItemAtPoint(gfx::Point p) const {
    gfx::Size s = slot();
    double x = p.x - leftContentInset;
    int column = int(std::floor(x / s.width)), row = int(std::floor(p.y / s.height));
    // Without the column test, a point right of the last column would count as an item of the next
    // row.
    if (x < 0 || p.y < 0 || column >= numberOfColumns()) return -1;
    int index = row * numberOfColumns() + column;
    return index < count_ ? index : -1;
}

void GridView::enqueue(int index) { cells_.enqueue(index); }

std::shared_ptr<GridViewCell> GridView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

void GridView::reloadData() {
    // Cleared first, because layoutVisibleItems does nothing while it is set.
    needsReload_ = false;
    slot_.reset();
    cells_.enqueueAll();
    count_ = dataSource_ ? std::max(0, dataSource_->numberOfItemsInGridView(this)) : 0;
    // Rounds up so that a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (count_ + numberOfColumns() - 1) / numberOfColumns();
    setContentSize({bounds().width(), rows * slot().height});
    gfx::Point o = contentOffset();
    // With fewer items the old offset may lie past the new end, so it is pulled back.
    if (o.y > maximumOffset().y) setContentOffset({o.x, maximumOffset().y});
    layoutVisibleItems();
}

void GridView::layoutSubviews() {
    if (needsReload_) {
        reloadData();
        return;
    }
    int rows = (count_ + numberOfColumns() - 1) / numberOfColumns();
    setContentSize({bounds().width(), rows * slot().height});
    // A new width can change the column count, so the cells already shown move to their new slots
    // before the visible set is worked out again.
    for (auto& [i, cell] : cells_.visible) {
        gfx::Rect r = rectForItemAtIndex(i);
        cell->setCenter(r.center());
    }
    layoutVisibleItems();
}

void GridView::layoutVisibleItems() {
    if (needsReload_ || !dataSource_) return;
    gfx::Rect visibleRect = bounds();
    // Indexes are gathered first so that the map is not changed while it is being walked.
    std::vector<int> gone;
    for (auto& [i, cell] : cells_.visible) {
        if (i >= count_ || !rectForItemAtIndex(i).intersects(visibleRect)) gone.push_back(i);
    }
    for (int i : gone) enqueue(i);
    int columns = numberOfColumns();
    gfx::Size s = slot();
    int firstRow = std::max(0, int(std::floor(visibleRect.minY() / s.height)));
    int lastRow = int(std::ceil(visibleRect.maxY() / s.height));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            int i = row * columns + column;
            // Indexes rise along the rows, so the first one past the end finishes the whole fill.
            if (i >= count_) return;
            gfx::Rect r = rectForItemAtIndex(i);
            // lastRow is rounded up and can name a row just below the visible part, which this
            // test leaves out.
            if (!r.intersects(visibleRect) || cells_.visible.count(i)) continue;
            auto cell = dataSource_->cellForItemAtIndex(this, i);
            // Nothing is recorded for a null cell, so its slot stays empty and is asked for again
            // on the next pass.
            if (!cell) continue;
            cell->setCenter(r.center());
            addSubview(cell);
            cells_.visible[i] = cell;
        }
    }
}

GridViewCell* GridView::cellForItemAtIndex(int index) const {
    auto it = cells_.visible.find(index);
    return it == cells_.visible.end() ? nullptr : it->second.get();
}

std::vector<int> GridView::visibleIndexes() const {
    std::vector<int> v;
    for (auto& [i, c] : cells_.visible) v.push_back(i);
    return v;
}

void GridView::scrollToItemAtIndex(int index, ScrollPosition position, bool animated) {
    // A pending reload runs first, so that the index is checked against the current count.
    if (needsReload_) reloadData();
    if (index < 0 || index >= count_) return;
    scrollVerticallyTo(rectForItemAtIndex(index), position, animated);
}

void GridView::touchesBegan(const Touch& touch) { touched_ = indexForItemAtPoint(touch.locationInView(this)); }

void GridView::touchesEnded(const Touch& touch) {
    int i = touched_;
    touched_ = -1;
    if (i < 0 || indexForItemAtPoint(touch.locationInView(this)) != i) return;
    if (gridDelegate_) gridDelegate_->didSelectItemAtIndex(this, i);
}

void GridView::touchesCancelled(const Touch&) { touched_ = -1; }

} // namespace ui
