/*
 * Shows a long list of rows while holding cells only for those overlapping the bounds. Changing
 * the data source or delegate only marks the table stale; the next layoutSubviews runs reloadData,
 * which returns the cells to the pool, loads the sections, builds the row offsets and then fills
 * the visible rows. Scrolling skips those steps and goes straight to layoutVisibleRows, which
 * trades cells with the pool. Lookups by point or range are binary searches, so they depend on the
 * offsets staying sorted. Touches and swipes turn a point into an index path through the same
 * offsets, then tell the delegate or data source.
 */
#include "Platform/UI/TableView.h"

#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

TableView::TableView(gfx::Rect frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? gfx::Color::rgb255(215, 217, 223) : gfx::Color::whiteColor());
    alwaysBounceVertical = true;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer& g) {
        // The row comes from where the swipe began, so a finger that drifts onto a neighbouring
        // row still edits the first one.
        gfx::Point start = convertPointFromView(static_cast<SwipeGestureRecognizer&>(g).startLocation(), nullptr);
        auto ip = indexPathForRowAtPoint(start);
        if (ip && dataSource_ && dataSource_->canEditRowAtIndexPath(this, *ip)) showDeleteButton(*ip);
    });
    swipe->direction = SwipeGestureRecognizer::Left | SwipeGestureRecognizer::Right;
    addGestureRecognizer(swipe);
}

TableView::~TableView() = default;

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    // Nothing is asked here. The reload waits for the next layout, so setting the data source and
    // the delegate together costs one reload.
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    // The base class keeps its own reference for the scrolling callbacks, so both must be set
    // together.
    ScrollView::setDelegate(delegate);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    if (headerView_) addSubview(headerView_);
    // Only the geometry is marked: heights are asked again, but the sections, row counts and cells
    // are kept.
    needsGeometry_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    if (footerView_) addSubview(footerView_);
    needsGeometry_ = true;
    setNeedsLayout();
}

double TableView::margin() const {
    if (style_ != Style::Grouped) return 0;
    // A grouped table 320 wide has margins of 10 and rows 300 wide; at 768 they are 45 and 678. A
    // width of exactly 400 still gets 10.
    return bounds().width() > 400 ? 45 : 10;
}

std::shared_ptr<View> TableView::makeSectionLabel(const std::string& title, bool header) const {
    auto label = std::make_shared<Label>();
    label->setText(title);
    if (style_ == Style::Grouped) {
        label->setFont(header ? gfx::Font::boldSystemFontOfSize(17) : gfx::Font::systemFontOfSize(15));
        label->setTextColor(gfx::Color::rgb255(76, 86, 108));
        label->setTextAlignment(header ? gfx::TextAlignment::Left : gfx::TextAlignment::Center);
    } else {
        label->setFont(gfx::Font::boldSystemFontOfSize(18));
        label->setTextColor(gfx::Color::whiteColor());
        label->setBackgroundColor(gfx::Color::rgb255(144, 159, 170));
    }
    return label;
}

// Asks for the sections, their rows and their header and footer views. A view
// the delegate hands out again stays where it is, so a field inside it keeps
// its focus; only views no longer used leave the table.
void TableView::loadSections() {
    // The old sections are kept aside so their views can be reused. While the data source is being
    // asked, sections_ holds only the sections loaded so far.
    std::vector<Section> old = std::move(sections_);
    sections_.clear();
    int count = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(this)) : 0;
    for (int si = 0; si < count && dataSource_; ++si) {
        Section s;
        // Old and new sections are matched by position alone, which is why a reused label always
        // gets its text set again.
        const Section* before = size_t(si) < old.size() ? &old[size_t(si)] : nullptr;
        auto titled = [&](const std::string& title, bool header) -> std::shared_ptr<View> {
            if (title.empty()) return nullptr;
            std::shared_ptr<View> view;
            // Only a label the table made itself may be reused here. The cast to Label below
            // depends on it, as a delegate's view can be of another type.
            if (before && (header ? before->titledHeader : before->titledFooter))
                view = header ? before->header : before->footer;
            if (!view) view = makeSectionLabel(title, header);
            static_cast<Label&>(*view).setText(title);
            return view;
        };
        // A delegate's view wins over a title. The titled flag is set only for the table's own
        // label, and headerViewForSection relies on that to tell the two apart.
        s.header = tableDelegate_ ? tableDelegate_->viewForHeaderInSection(this, si) : nullptr;
        if (!s.header) {
            s.header = titled(dataSource_->titleForHeaderInSection(this, si), true);
            s.titledHeader = s.header != nullptr;
        }
        s.footer = tableDelegate_ ? tableDelegate_->viewForFooterInSection(this, si) : nullptr;
        if (!s.footer) {
            s.footer = titled(dataSource_->titleForFooterInSection(this, si), false);
            s.titledFooter = s.footer != nullptr;
        }
        s.rows = std::max(0, dataSource_->numberOfRowsInSection(this, si));
        sections_.push_back(std::move(s));
    }
    // Looks through all the new sections, headers and footers alike, so a view that moved to
    // another section is not taken out of the table.
    auto stillUsed = [&](const std::shared_ptr<View>& v) {
        return std::any_of(sections_.begin(), sections_.end(), [&](auto& s) { return s.header == v || s.footer == v; });
    };
    for (auto& s : old) {
        if (s.header && !stillUsed(s.header)) s.header->removeFromSuperview();
        if (s.footer && !stillUsed(s.footer)) s.footer->removeFromSuperview();
    }
    needsGeometry_ = true;
}

bool TableView::geometryIsStale() const {
    // The heights are compared as well as the flag, so a header or footer view that was resized
    // directly is noticed at the next layout.
    return needsGeometry_ || bounds().width() != geometryWidth_ ||
           (headerView_ ? headerView_->frame().height() : 0) != headerViewHeight_ ||
           (footerView_ ? footerView_->frame().height() : 0) != footerViewHeight_;
}

// Asks the heights and places the sections, rows, headers and footers. Done on
// a reload or when the width or the table's own header or footer changed,
// never on scrolling.
void TableView::rebuildGeometry() {
    // The flag and sizes are recorded before the delegate is asked, so a layoutVisibleRows call
    // arriving meanwhile does not start a second rebuild for the same sizes.
    needsGeometry_ = false;
    geometryWidth_ = bounds().width();
    headerViewHeight_ = headerView_ ? headerView_->frame().height() : 0;
    footerViewHeight_ = footerView_ ? footerView_->frame().height() : 0;
    double y = headerViewHeight_;
    bool grouped = style_ == Style::Grouped;
    for (int si = 0; si < numberOfSections(); ++si) {
        Section& s = sections_[size_t(si)];
        // The delegate's height comes first, then sectionHeaderHeight if it is not negative, then
        // the style's own. A grouped section gets 46 with a header and 10 without. A plain section
        // without a header gets 0 even when sectionHeaderHeight is set, unless the delegate gives
        // a height.
        auto asked = tableDelegate_ ? tableDelegate_->heightForHeaderInSection(this, si) : std::nullopt;
        double own = sectionHeaderHeight >= 0 ? sectionHeaderHeight : grouped ? (s.header ? 46 : 10) : 22;
        s.headerHeight = std::max(0.0, asked ? *asked : (s.header ? own : (grouped ? own : 0)));
        asked = tableDelegate_ ? tableDelegate_->heightForFooterInSection(this, si) : std::nullopt;
        own = sectionFooterHeight >= 0 ? sectionFooterHeight : grouped ? (s.footer ? 40 : 10) : 22;
        s.footerHeight = std::max(0.0, asked ? *asked : (s.footer ? own : (grouped ? own : 0)));

        s.headerY = y;
        y += s.headerHeight;
        s.rowY.resize(size_t(s.rows));
        s.rowHeight.resize(size_t(s.rows));
        // Each row starts where the last one ended. With a header at 0 that is 22 high and three
        // rows of 44, the rows start at 22, 66 and 110, and the footer at 154.
        for (int r = 0; r < s.rows; ++r) {
            auto h = tableDelegate_ ? tableDelegate_->heightForRowAtIndexPath(this, {si, r}) : std::nullopt;
            // No negative heights: the offsets must stay sorted for the searches.
            s.rowY[size_t(r)] = y;
            s.rowHeight[size_t(r)] = std::max(0.0, h ? *h : rowHeight);
            y += s.rowHeight[size_t(r)];
        }
        s.footerY = y;
        y += s.footerHeight;
    }
    double width = bounds().width();
    if (footerView_) {
        // The table sets the position and width of this view but keeps the height it came with.
        footerView_->setFrame({0, y, width, footerViewHeight_});
        y += footerViewHeight_;
    }
    if (headerView_) headerView_->setFrame({0, 0, width, headerViewHeight_});
    setContentSize({width, y});
    double m = margin();
    for (auto& s : sections_) {
        if (s.header) {
            // A grouped header is inset 10 further than the rows on both sides: in a table 320
            // wide it starts at 20 and is 280 wide.
            s.header->setFrame({m + (grouped ? 10 : 0), s.headerY, width - 2 * m - (grouped ? 20 : 0), s.headerHeight});
            // A view already in the table is not added again, which would disturb the one that has
            // focus.
            if (s.header->superview() != this) addSubview(s.header);
        }
        if (s.footer) {
            s.footer->setFrame({m, s.footerY, width - 2 * m, s.footerHeight});
            if (s.footer->superview() != this) addSubview(s.footer);
        }
    }
    // This matters when the width or a height changes without a reload. In reloadData the cells
    // have already been handed back.
    for (auto& [ip, cell] : cells_.visible) cell->setFrame(rectForRowAtIndexPath(ip));
}

int TableView::sectionAt(double y) const {
    // Finds the first section starting below y and steps back one. With starts at 0, 200 and 500,
    // y = 200 gives 1 and y = 900 gives 2, so a point past the end still yields the last section
    // and callers must check the rows themselves.
    auto after = std::upper_bound(sections_.begin(), sections_.end(), y,
                                  [](double v, const Section& s) { return v < s.headerY; });
    return int(after - sections_.begin()) - 1;
}

namespace {
// The first row of a section that ends below y (ends are sorted too).
template <class S> int firstRowEndingBelow(const S& s, double y) {
    // With rows ending at 66, 110 and 154, y = 66 gives row 1, since an end equal to y does not
    // count as below it. If every row ends at or above y, the result is the row count, not a valid
    // row.
    int lo = 0, hi = int(s.rowY.size());
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (s.rowY[size_t(mid)] + s.rowHeight[size_t(mid)] <= y) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
} // namespace

std::vector<IndexPath> TableView::rowsBetween(double top, double bottom) const {
    std::vector<IndexPath> rows;
    if (bottom <= top) return rows;
    // A top above the first section, as over the table's header view, gives -1 and starts from
    // section 0. Walking sections and rows upwards keeps the result sorted, which the binary
    // search in layoutVisibleRows needs.
    for (int si = std::max(0, sectionAt(top)); si < numberOfSections(); ++si) {
        const Section& s = sections_[size_t(si)];
        if (s.headerY >= bottom) break;
        for (int r = firstRowEndingBelow(s, top); r < s.rows; ++r) {
            if (s.rowY[size_t(r)] >= bottom) return rows;
            // Rows without height take part in the offsets but never get a cell.
            if (s.rowHeight[size_t(r)] > 0) rows.push_back({si, r});
        }
    }
    return rows;
}

void TableView::enqueue(const IndexPath& ip) { cells_.enqueue(ip); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

void TableView::reloadData() {
    // Cleared first, because layoutVisibleRows does nothing while a reload is pending.
    needsReload_ = false;
    hideDeleteButton();
    // Cells go back before the sections are loaded, since the same index path may mean another row
    // afterwards.
    cells_.enqueueAll();
    loadSections();
    rebuildGeometry();
    // The selection is kept by position, not by content, and is dropped only when that position no
    // longer exists.
    if (selected_ &&
        (selected_->section >= numberOfSections() || selected_->row >= numberOfRowsInSection(selected_->section))) {
        selected_.reset();
    }
    gfx::Point o = contentOffset();
    gfx::Point hi = maximumOffset();
    // If the content became shorter, the offset is pulled back to the new end so the table is not
    // left showing empty space.
    if (o.y > hi.y) setContentOffset({o.x, hi.y});
    layoutVisibleRows();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation) {
    // Rows after an inserted one move down with their selection.
    if (selected_) {
        for (auto& ip : indexPaths) {
            // Each path is compared with the selection as moved so far, so ascending paths count
            // as positions after the insert: with row 3 selected, inserting 3 and 4 moves it to 4,
            // then 5. The data source must already hold the new rows, as the reload follows at
            // once.
            if (ip.section == selected_->section && ip.row <= selected_->row) ++selected_->row;
        }
    }
    reloadData();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation) {
    if (selected_) {
        // The shift is applied after the loop, so paths count as positions before the deletion, in
        // whatever order they come: with row 5 selected, deleting 1 and 3 leaves row 3.
        int shift = 0;
        for (auto& ip : indexPaths) {
            if (ip == *selected_) {
                selected_.reset();
                break;
            }
            if (ip.section == selected_->section && ip.row < selected_->row) ++shift;
        }
        if (selected_) selected_->row -= shift;
    }
    reloadData();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (!backgroundView_) return;
    insertSubview(backgroundView_, 0);
    placeBackgroundView();
}

void TableView::placeBackgroundView() {
    if (!backgroundView_) return;
    // The bounds move with the scroll offset, so taking them as the frame keeps the view still on
    // screen. It must also stay backmost, because cells are inserted at index 1 above it.
    backgroundView_->setFrame(bounds());
    if (!subviews().empty() && subviews().front() != backgroundView_) sendSubviewToBack(backgroundView_.get());
}

void TableView::layoutSubviews() {
    placeBackgroundView();
    if (needsReload_) {
        reloadData();
        // reloadData has already rebuilt the geometry and placed the rows.
        return;
    }
    if (geometryIsStale()) rebuildGeometry();
    layoutVisibleRows();
}

void TableView::layoutVisibleRows() {
    if (needsReload_ || !dataSource_) return;
    if (geometryIsStale()) rebuildGeometry();
    gfx::Rect visibleRect = bounds();
    std::vector<IndexPath> shown = rowsBetween(visibleRect.minY(), visibleRect.maxY());
    std::vector<IndexPath> gone;
    View* editing = window() ? window()->firstResponder() : nullptr;
    for (auto& [ip, cell] : cells_.visible) {
        if (std::binary_search(shown.begin(), shown.end(), ip)) continue;
        // A row whose field is being typed in stays while it is scrolled out of sight:
        // the typing goes on into it, and it is there again when scrolled back.
        if (editing && editing->isDescendantOf(cell.get())) continue;
        gone.push_back(ip);
    }
    // Handed back after the loop, so the map of visible cells is not changed while it is being
    // walked.
    for (auto& ip : gone) enqueue(ip);
    bool grouped = style_ == Style::Grouped;
    for (const IndexPath& ip : shown) {
        // The data source is checked on every pass because the reference is weak and the callbacks
        // below could end its life.
        if (cells_.visible.count(ip) || !dataSource_) continue;
        auto cell = dataSource_->cellForRowAtIndexPath(this, ip);
        // A missing cell leaves the row blank, and it is asked for again on the next pass.
        if (!cell) continue;
        cell->setFrame(rectForRowAtIndexPath(ip));
        cell->separatorColor_ =
            separatorStyle == SeparatorStyle::SingleLine ? separatorColor : gfx::Color::clearColor();
        if (grouped) {
            cell->layer().setBorderWidth(0);
            cell->layer().setCornerRadius(0);
        }
        // Set either way, since a reused cell may still carry the selection of its former row.
        cell->setSelected(selected_ == ip);
        // Inserted at the back, just above any background view, so section headers, footers and
        // the delete button stay on top of the rows.
        insertSubview(cell, backgroundView_ ? 1 : 0);
        // Recorded before the delegate is told, so it can already find the cell by its index path.
        cells_.visible[ip] = cell;
        if (tableDelegate_) tableDelegate_->willDisplayCell(this, cell.get(), ip);
    }
    if (deleteButton_ && deleteRow_) bringSubviewToFront(deleteButton_.get());
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    // Counts the rows that have been placed, so it agrees with rectForRowAtIndexPath.
    return int(sections_[size_t(section)].rowY.size());
}

gfx::Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
    if (ip.section < 0 || ip.section >= numberOfSections()) return {};
    const Section& s = sections_[size_t(ip.section)];
    if (ip.row < 0 || ip.row >= int(s.rowY.size())) return {};
    double m = margin();
    return {m, s.rowY[size_t(ip.row)], bounds().width() - 2 * m, s.rowHeight[size_t(ip.row)]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point p) const {
    int si = sectionAt(p.y);
    if (si < 0) return std::nullopt;
    const Section& s = sections_[size_t(si)];
    int r = firstRowEndingBelow(s, p.y);
    // The search may return a row that starts below the point, which happens over a section
    // header; over a footer it returns the row count. Both give no row. Only y is looked at, so a
    // point in the side margin still hits the row beside it.
    if (r < s.rows && s.rowY[size_t(r)] <= p.y) return IndexPath{si, r};
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [ip, c] : cells_.visible) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const {
    auto it = cells_.visible.find(ip);
    return it == cells_.visible.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> cells;
    for (auto& [ip, c] : cells_.visible) cells.push_back(c.get());
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> ips;
    for (auto& [ip, c] : cells_.visible) ips.push_back(ip);
    return ips;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, ScrollPosition position, bool animated) {
    // A pending reload runs first so that the path is looked up in the current data.
    if (needsReload_) reloadData();
    gfx::Rect r = rectForRowAtIndexPath(ip);
    // Leaves for an unknown row or one without height. A row with height still scrolls when the
    // table has no width yet.
    if (r.isEmpty() && r.height() <= 0) return;
    scrollVerticallyTo(r, position, animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, ScrollPosition position) {
    if (selected_) {
        // Rows off screen have no cell to update; layoutVisibleRows sets their state when they
        // appear. The delegate is not told from here, only from touchesEnded.
        if (auto* c = cellForRowAtIndexPath(*selected_)) c->setSelected(false, animated);
    }
    selected_ = ip;
    if (!ip) return;
    if (auto* c = cellForRowAtIndexPath(*ip)) c->setSelected(true, animated);
    if (position != ScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    if (auto* c = cellForRowAtIndexPath(ip)) c->setSelected(false, animated);
    if (selected_ == ip) selected_.reset();
}

void TableView::showDeleteButton(IndexPath ip) {
    // Only one button exists at a time, and the delegate hears that the earlier row's editing
    // ended before the new one begins.
    hideDeleteButton();
    gfx::Rect r = rectForRowAtIndexPath(ip);
    // For a row from y = 44 to 88 in a plain table 320 wide, the button sits at (238, 50): 10 from
    // the right edge and centred on the row.
    deleteButton_ = std::make_shared<Button>(gfx::Rect{r.maxX() - 82, r.midY() - 16, 72, 32});
    deleteButton_->setBackgroundColor(gfx::Color::rgb255(204, 31, 38));
    deleteButton_->layer().setCornerRadius(5);
    deleteButton_->setTitle(tableDelegate_ ? tableDelegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(this, ip)
                                           : "Delete");
    deleteButton_->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(15));
    deleteRow_ = ip;
    deleteButton_->addTarget(Control::Event::TouchUpInside, [this](Control&) {
        // Copied first, because hiding the button clears deleteRow_. The button is gone before the
        // data source acts, which may well reload the table.
        auto row = deleteRow_;
        hideDeleteButton();
        if (row && dataSource_) dataSource_->commitEditingStyle(this, TableViewDataSource::EditingStyle::Delete, *row);
    });
    addSubview(deleteButton_);
    if (tableDelegate_) tableDelegate_->willBeginEditingRowAtIndexPath(this, ip);
}

void TableView::hideDeleteButton() {
    if (!deleteButton_) return;
    // Dropped on the next turn: the button may be running its own action.
    auto button = deleteButton_;
    auto row = deleteRow_;
    // Both members are cleared before the delegate is told, so a reload from its callback finds no
    // button and does not report the end twice.
    deleteButton_.reset();
    deleteRow_.reset();
    button->removeFromSuperview();
    if (row && tableDelegate_) tableDelegate_->didEndEditingRowAtIndexPath(this, *row);
}

void TableView::touchesBegan(const Touch& touch) {
    touched_.reset();
    if (deleteButton_) {
        hideDeleteButton(); // a touch anywhere but the button puts it away
        // This touch only dismisses the button. With touched_ left empty, touchesEnded selects
        // nothing.
        return;
    }
    if (!allowsSelection) return;
    touched_ = indexPathForRowAtPoint(touch.locationInView(this));
    if (touched_) {
        if (auto* c = cellForRowAtIndexPath(*touched_)) c->setHighlighted(true);
    }
}

void TableView::touchesEnded(const Touch& touch) {
    auto ip = touched_;
    touched_.reset();
    if (!ip) return;
    if (auto* c = cellForRowAtIndexPath(*ip)) c->setHighlighted(false);
    // Lifting the finger over another row, or over none, cancels the selection.
    if (indexPathForRowAtPoint(touch.locationInView(this)) != ip) return;
    std::optional<IndexPath> target = tableDelegate_ ? tableDelegate_->willSelectRowAtIndexPath(this, *ip) : ip;
    if (!target) return;
    // The old row is deselected and reported before the new one is selected. Tapping the selected
    // row again skips this but still reports didSelect.
    if (selected_ && *selected_ != *target) {
        // A copy is needed because deselectRowAtIndexPath empties selected_.
        IndexPath old = *selected_;
        deselectRowAtIndexPath(old, false);
        if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(this, old);
    }
    selectRowAtIndexPath(*target, false, ScrollPosition::None);
    if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(this, *target);
}

void TableView::touchesCancelled(const Touch&) {
    if (touched_) {
        if (auto* c = cellForRowAtIndexPath(*touched_)) c->setHighlighted(false);
    }
    touched_.reset();
}

View* TableView::headerViewForSection(int section) const {
    // The table's own title labels are withheld; only a view from the delegate is returned.
    if (section < 0 || section >= int(sections_.size()) || sections_[section].titledHeader) return nullptr;
    return sections_[section].header.get();
}

} // namespace ui
