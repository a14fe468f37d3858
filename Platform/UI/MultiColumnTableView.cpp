/*
 * Lays out a grid from a data source in two stages. A reload asks for all sizes, builds the header
 * views and records every row's position without creating row views; tiling then gives views to
 * the rows that overlap the visible range and takes them from those that left it. Tiling runs on
 * each layout and offset change once the table is loaded, and the first layout does the loading.
 * Rows are known by their index in one flat list across the sections, which also keys the visible
 * views.
 */
#include "Platform/UI/MultiColumnTableView.h"

#include <algorithm>

namespace ui {

MultiColumnTableView::MultiColumnTableView(gfx::Rect frame) : ScrollView(frame) {
    alwaysBounceVertical = true;
    setClipsToBounds(true);
}

void MultiColumnTableView::reloadData() {
    // Set even when there is no data source, so layout won't load again by itself: a source set
    // after that needs an explicit reloadData().
    loaded_ = true;
    for (auto& [index, row] : visible_) row.view->removeFromSuperview();
    visible_.clear();
    // Pooled rows go too, since their cells were made and placed for the old columns.
    reusable_.clear();
    for (auto& header : sectionHeaders_) header->removeFromSuperview();
    sectionHeaders_.clear();
    if (headerRow_) headerRow_->removeFromSuperview();
    headerRow_.reset();
    rows_.clear();
    columnWidths_.clear();
    auto* source = dataSource_.get();
    if (!source) {
        setContentSize({});
        return;
    }
    const int columns = source->numberOfColumnsInTableView(this);
    // The running width starts with the header column, so cells of column 0 begin to the right of
    // it.
    double width = headerColumnWidth_ = source->widthForHeaderColumn(this);
    for (int c = 0; c < columns; ++c) {
        columnWidths_.push_back(source->widthForColumn(this, c));
        width += columnWidths_.back();
    }
    headerHeight_ = source->heightForHeaderRow(this);
    double y = headerHeight_;
    if (headerHeight_ > 0) {
        headerRow_ = std::make_shared<View>(gfx::Rect{0, 0, width, headerHeight_});
        headerRow_->setBackgroundColor(topHeaderBackgroundColor);
        if (auto corner = source->topLeftHeaderCell(this)) {
            corner->setFrame({0, 0, headerColumnWidth_, headerHeight_});
            headerRow_->addSubview(corner);
        }
        double x = headerColumnWidth_;
        for (int c = 0; c < columns; ++c) {
            if (auto cell = source->headerCellForColumn(this, c)) {
                cell->setFrame({x, 0, columnWidths_[std::size_t(c)], headerHeight_});
                headerRow_->addSubview(cell);
            }
            x += columnWidths_[std::size_t(c)];
        }
        addSubview(headerRow_);
    }
    const int sections = source->numberOfSectionsInTableView(this);
    for (int s = 0; s < sections; ++s) {
        if (sectionHeaderEnabled) {
            double h = source->heightForSectionHeader(this, s);
            auto header = std::make_shared<View>(gfx::Rect{0, y, width, h});
            double x = headerColumnWidth_;
            for (int c = 0; c < columns; ++c) {
                if (auto cell = source->sectionHeaderCellForColumn(this, s, c)) {
                    cell->setFrame({x, 0, columnWidths_[std::size_t(c)], h});
                    header->addSubview(cell);
                }
                x += columnWidths_[std::size_t(c)];
            }
            addSubview(header);
            sectionHeaders_.push_back(header);
            y += h;
        }
        const int count = source->numberOfRowsInSection(this, s);
        for (int r = 0; r < count; ++r) {
            IndexPath ip{s, r};
            double h = source->heightForRow(this, ip);
            // Rows are added in order of both index path and y, which the binary searches in
            // rowIndexOf() and tile() depend on. With a header row of 30, section headers of 40
            // and two rows of 44 per section, the rows start at 70 and 114, then at 198 and 242 in
            // the next section.
            rows_.push_back({ip, y, h});
            y += h;
        }
    }
    setContentSize({width, y});
    tile();
}

std::size_t MultiColumnTableView::rowIndexOf(IndexPath indexPath) const {
    auto it = std::lower_bound(rows_.begin(), rows_.end(), indexPath,
                               [](const Row& row, IndexPath ip) { return row.indexPath < ip; });
    // A missing row gives rows_.size(), which is never a key of visible_, so the lookups by index
    // path then find nothing and return null.
    return it != rows_.end() && it->indexPath == indexPath ? std::size_t(it - rows_.begin()) : rows_.size();
}

gfx::Rect MultiColumnTableView::rectForRow(IndexPath indexPath) const {
    std::size_t i = rowIndexOf(indexPath);
    if (i == rows_.size()) return {};
    return {0, rows_[i].y, contentSize().width, rows_[i].height};
}

View* MultiColumnTableView::rowViewAt(IndexPath indexPath) const {
    auto it = visible_.find(rowIndexOf(indexPath));
    return it == visible_.end() ? nullptr : it->second.view.get();
}

View* MultiColumnTableView::cellAt(IndexPath indexPath, int column) const {
    auto it = visible_.find(rowIndexOf(indexPath));
    if (it == visible_.end() || column < 0 || std::size_t(column) >= it->second.cells.size()) return nullptr;
    return it->second.cells[std::size_t(column)].get();
}

void MultiColumnTableView::tile() {
    auto* source = dataSource_.get();
    if (!source || rows_.empty()) return;
    const double top = contentOffset().y, bottom = top + bounds().height();
    // Finds the first row whose lower edge lies below the top of the visible range. With rows of
    // 44 from y 0, a top of 44 and a height of 100, row 0 ends exactly at the top and is left out;
    // rows 1 to 3 are shown, as row 3 starts at 132, above the bottom at 144.
    auto first = std::upper_bound(rows_.begin(), rows_.end(), top,
                                  [](double y, const Row& row) { return y < row.y + row.height; });
    std::size_t begin = std::size_t(first - rows_.begin()), end = begin;
    while (end < rows_.size() && rows_[end].y < bottom) ++end;

    // Leaving rows are collected before new ones are made, so their views can serve the rows that
    // come in during the same pass.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < begin || it->first >= end) {
            it->second.view->removeFromSuperview();
            reusable_.push_back(std::move(it->second));
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    const double width = contentSize().width;
    for (std::size_t i = begin; i < end; ++i) {
        if (visible_.count(i)) continue;
        const Row& row = rows_[i];
        RowView rowView;
        if (!reusable_.empty()) {
            rowView = std::move(reusable_.back());
            reusable_.pop_back();
        } else {
            rowView.view = std::make_shared<View>();
            double x = headerColumnWidth_;
            for (std::size_t c = 0; c < columnWidths_.size(); ++c) {
                auto cell = source->newCellForColumn(this, row.indexPath, int(c));
                // An empty view stands in for a missing cell, so that the position in cells stays
                // equal to the column number. fillCell() is called for it as well.
                if (!cell) cell = std::make_shared<View>();
                // A cell that comes with a height of its own keeps it; otherwise it takes the
                // height of the row.
                cell->setFrame(
                    {x, 0, columnWidths_[c], cell->frame().height() > 0 ? cell->frame().height() : row.height});
                rowView.view->addSubview(cell);
                rowView.cells.push_back(cell);
                x += columnWidths_[c];
            }
        }
        rowView.view->setFrame({0, row.y, width, row.height});
        rowView.view->setBackgroundColor(source->backgroundColorForRow(this, row.indexPath));
        // Cleared before the cells are filled, so a border put on a reused row view for its former
        // row doesn't stay.
        rowView.view->layer().setBorderWidth(0);
        for (std::size_t c = 0; c < rowView.cells.size(); ++c)
            source->fillCell(this, rowView.cells[c].get(), row.indexPath, int(c));
        addSubview(rowView.view);
        visible_[i] = std::move(rowView);
    }
    // Row views added above would otherwise cover the header row.
    if (headerRow_) bringSubviewToFront(headerRow_.get());
}

void MultiColumnTableView::contentOffsetDidChange() {
    // Until the first load there are no rows to place; layoutSubviews() will do it.
    if (loaded_) tile();
}

void MultiColumnTableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!loaded_) reloadData();
    else tile();
}

} // namespace ui
