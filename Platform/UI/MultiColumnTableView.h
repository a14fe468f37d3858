#pragma once

#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/WeakRef.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {

class MultiColumnTableView;

// What a multi-column table asks: counts, sizes, colours and the cell views.
// The table asks for a new cell view of a column and then has the data source
// fill it with one row's content; it may fill a cell view again for another row.
class MultiColumnTableViewDataSource : public Referable {
public:
    virtual int numberOfSectionsInTableView(MultiColumnTableView*) { return 1; }
    virtual int numberOfColumnsInTableView(MultiColumnTableView*) = 0;
    virtual int numberOfRowsInSection(MultiColumnTableView*, int section) = 0;
    virtual double widthForColumn(MultiColumnTableView*, int column) = 0;
    virtual double heightForRow(MultiColumnTableView*, IndexPath) { return 44; }
    virtual double heightForHeaderRow(MultiColumnTableView*) { return 0; }
    virtual double widthForHeaderColumn(MultiColumnTableView*) { return 0; }
    virtual double heightForSectionHeader(MultiColumnTableView*, int /*section*/) { return 40; }
    virtual std::shared_ptr<View> topLeftHeaderCell(MultiColumnTableView*) { return nullptr; }
    virtual std::shared_ptr<View> headerCellForColumn(MultiColumnTableView*, int /*column*/) { return nullptr; }
    virtual std::shared_ptr<View> sectionHeaderCellForColumn(MultiColumnTableView*, int /*section*/, int /*column*/) {
        return nullptr;
    }
    virtual gfx::Color backgroundColorForRow(MultiColumnTableView*, IndexPath) { return gfx::Color::whiteColor(); }
    virtual std::shared_ptr<View> newCellForColumn(MultiColumnTableView*, IndexPath, int column) = 0;
    virtual void fillCell(MultiColumnTableView*, View* cell, IndexPath, int column) = 0;
};

// A scrolling grid of rows and fixed-width columns with an optional header row
// and section headers. Only the rows on screen have views; a row scrolled out
// gives its cell views to the next row that comes in, which fills them anew.
class MultiColumnTableView : public ScrollView {
public:
    explicit MultiColumnTableView(gfx::Rect frame = {});

    MultiColumnTableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(MultiColumnTableViewDataSource* dataSource) { dataSource_ = dataSource; }

    double boldSeparatorLineWidth = 1;
    gfx::Color boldSeparatorLineColor = gfx::Color::gray(0.6);
    double normalSeparatorLineWidth = 1;
    gfx::Color normalSeparatorLineColor = gfx::Color::gray(0.85);
    bool sectionHeaderEnabled = true;
    gfx::Color topHeaderBackgroundColor = gfx::Color::gray(0.9);

    // Asks the data source again for everything.
    void reloadData();
    int numberOfRows() const { return int(rows_.size()); }
    // The cell view of a row's column while the row is on screen.
    View* cellAt(IndexPath indexPath, int column) const;
    // The row view of a row while it is on screen.
    View* rowViewAt(IndexPath indexPath) const;
    gfx::Rect rectForRow(IndexPath indexPath) const;

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;

private:
    struct Row {
        IndexPath indexPath;
        double y = 0, height = 0;
    };
    struct RowView {
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<View>> cells;
    };
    void tile();
    std::size_t rowIndexOf(IndexPath indexPath) const;

    WeakRef<MultiColumnTableViewDataSource> dataSource_;
    std::vector<Row> rows_;
    std::vector<double> columnWidths_;
    double headerHeight_ = 0, headerColumnWidth_ = 0;
    std::shared_ptr<View> headerRow_;
    std::vector<std::shared_ptr<View>> sectionHeaders_;
    std::map<std::size_t, RowView> visible_;
    std::vector<RowView> reusable_;
    bool loaded_ = false;
};

} // namespace ui
