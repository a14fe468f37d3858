#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/ReusableCells.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    static IndexPath indexPathForRow(int row, int section) { return {section, row}; }
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableView;

// Where a table's rows come from. Cells are asked for only while their row is on screen.
class TableViewDataSource : public Referable {
public:
    enum class EditingStyle { None, Delete, Insert };
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int numberOfRowsInSection(TableView*, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView*, IndexPath indexPath) = 0;
    // An empty title shows no header (footer).
    virtual std::string titleForHeaderInSection(TableView*, int) { return {}; }
    virtual std::string titleForFooterInSection(TableView*, int) { return {}; }
    // Rows that can be edited offer a delete button on a swipe.
    virtual bool canEditRowAtIndexPath(TableView*, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView*, EditingStyle, IndexPath) {}
};

// What a table tells and asks about its rows; every call is optional (no value: the table's own).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView*, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(TableView*, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView*, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView*, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView*, int) { return nullptr; }
    virtual void willDisplayCell(TableView*, TableViewCell*, IndexPath) {}
    // The row to select instead, or none to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView*, IndexPath indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(TableView*, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView*, IndexPath) {}
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView*, IndexPath) { return "Delete"; }
    // A swipe showed the row's delete button, and the button went away again.
    virtual void willBeginEditingRowAtIndexPath(TableView*, IndexPath) {}
    virtual void didEndEditingRowAtIndexPath(TableView*, IndexPath) {}
};

// Rows in sections, scrolling vertically. Only the rows on screen have cells;
// a cell that scrolls away goes to a pool by its reuse identifier.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class RowAnimation { None, Fade, Right, Left, Top, Bottom, Automatic };
    enum class SeparatorStyle { None, SingleLine };

    explicit TableView(gfx::Rect frame = {}, Style style = Style::Plain);
    ~TableView() override;

    Style style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return tableDelegate_.get(); }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight = 44;
    double sectionHeaderHeight = -1; // below 0: the style's own
    double sectionFooterHeight = -1;
    SeparatorStyle separatorStyle = SeparatorStyle::SingleLine;
    gfx::Color separatorColor = gfx::Color::gray(0.88);
    bool allowsSelection = true;
    void setTableHeaderView(std::shared_ptr<View> view);
    void setTableFooterView(std::shared_ptr<View> view);
    View* tableHeaderView() const { return headerView_.get(); }
    View* tableFooterView() const { return footerView_.get(); }
    // A view behind every row that fills the table and stays put while it scrolls.
    void setBackgroundView(std::shared_ptr<View> view);
    View* backgroundView() const { return backgroundView_.get(); }

    void reloadData();
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections() const { return int(sections_.size()); }
    int numberOfRowsInSection(int section) const;
    gfx::Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point p) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const; // visible rows only
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    // The header view the delegate gave the section, while the table holds it.
    View* headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(IndexPath indexPath, ScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

    // The delete button of a swiped row, while shown.
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void contentOffsetDidChange() override { layoutVisibleRows(); }

private:
    void placeBackgroundView();
    std::shared_ptr<View> backgroundView_;
    struct Section {
        int rows = 0;
        double headerY = 0, headerHeight = 0, footerY = 0, footerHeight = 0;
        std::vector<double> rowY, rowHeight; // sorted: each row starts where the one before ends
        std::shared_ptr<View> header, footer;
        bool titledHeader = false, titledFooter = false; // the table's own title labels
    };
    void loadSections();
    void rebuildGeometry();
    bool geometryIsStale() const;
    void layoutVisibleRows();
    // The section whose span (header to footer) holds y; -1 above the first.
    int sectionAt(double y) const;
    // The rows of some height that overlap [top, bottom), in order.
    std::vector<IndexPath> rowsBetween(double top, double bottom) const;
    void enqueue(const IndexPath& indexPath);
    double margin() const;
    std::shared_ptr<View> makeSectionLabel(const std::string& title, bool header) const;
    void showDeleteButton(IndexPath indexPath);
    void hideDeleteButton();

    Style style_;
    WeakRef<TableViewDataSource> dataSource_;
    WeakRef<TableViewDelegate> tableDelegate_;
    std::vector<Section> sections_;
    ReusableCells<IndexPath, TableViewCell> cells_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    std::shared_ptr<View> headerView_, footerView_;
    std::shared_ptr<Button> deleteButton_;
    std::optional<IndexPath> deleteRow_;
    bool needsReload_ = true;
    bool needsGeometry_ = true;
    // What the row geometry was built for; a change of any builds it again.
    double geometryWidth_ = -1;
    double headerViewHeight_ = 0, footerViewHeight_ = 0;
};

} // namespace ui
