#include "Platform/UI/TableView.h"

#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>

namespace ui {

TableView::TableView(gfx::Rect frame, Style style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == Style::Grouped ? gfx::Color::rgb255(215, 217, 223) : gfx::Color::whiteColor());
    alwaysBounceVertical = true;
    auto swipe = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer& g) {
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
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(view);
    if (headerView_) addSubview(headerView_);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(view);
    if (footerView_) addSubview(footerView_);
    needsReload_ = true;
    setNeedsLayout();
}

double TableView::margin() const {
    if (style_ != Style::Grouped) return 0;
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

void TableView::rebuildGeometry() {
    for (auto& s : sections_) {
        if (s.header) s.header->removeFromSuperview();
        if (s.footer) s.footer->removeFromSuperview();
    }
    sections_.clear();
    double y = headerView_ ? headerView_->frame().height() : 0;
    int count = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(this)) : 0;
    bool grouped = style_ == Style::Grouped;
    for (int si = 0; si < count; ++si) {
        Section s;
        std::string headerTitle = dataSource_->titleForHeaderInSection(this, si);
        std::string footerTitle = dataSource_->titleForFooterInSection(this, si);
        s.header = tableDelegate_ ? tableDelegate_->viewForHeaderInSection(this, si) : nullptr;
        if (!s.header && !headerTitle.empty()) s.header = makeSectionLabel(headerTitle, true);
        s.footer = tableDelegate_ ? tableDelegate_->viewForFooterInSection(this, si) : nullptr;
        if (!s.footer && !footerTitle.empty()) s.footer = makeSectionLabel(footerTitle, false);

        auto asked = tableDelegate_ ? tableDelegate_->heightForHeaderInSection(this, si) : std::nullopt;
        double own = sectionHeaderHeight >= 0 ? sectionHeaderHeight : grouped ? (s.header ? 46 : 10) : 22;
        s.headerHeight = asked ? *asked : (s.header ? own : (grouped ? own : 0));
        asked = tableDelegate_ ? tableDelegate_->heightForFooterInSection(this, si) : std::nullopt;
        own = sectionFooterHeight >= 0 ? sectionFooterHeight : grouped ? (s.footer ? 40 : 10) : 22;
        s.footerHeight = asked ? *asked : (s.footer ? own : (grouped ? own : 0));

        s.headerY = y;
        y += s.headerHeight;
        int rows = std::max(0, dataSource_->numberOfRowsInSection(this, si));
        for (int r = 0; r < rows; ++r) {
            auto h = tableDelegate_ ? tableDelegate_->heightForRowAtIndexPath(this, {si, r}) : std::nullopt;
            s.rowY.push_back(y);
            s.rowHeight.push_back(h ? *h : rowHeight);
            y += s.rowHeight.back();
        }
        s.footerY = y;
        y += s.footerHeight;
        sections_.push_back(std::move(s));
    }
    if (footerView_) {
        footerView_->setFrame({0, y, bounds().width(), footerView_->frame().height()});
        y += footerView_->frame().height();
    }
    if (headerView_) headerView_->setFrame({0, 0, bounds().width(), headerView_->frame().height()});
    setContentSize({bounds().width(), y});
    double m = margin();
    for (auto& s : sections_) {
        if (s.header) {
            s.header->setFrame({m + (grouped ? 10 : 0), s.headerY, bounds().width() - 2 * m - (grouped ? 20 : 0), s.headerHeight});
            addSubview(s.header);
        }
        if (s.footer) {
            s.footer->setFrame({m, s.footerY, bounds().width() - 2 * m, s.footerHeight});
            addSubview(s.footer);
        }
    }
}

void TableView::enqueue(const IndexPath& ip) { cells_.enqueue(ip); }

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    return cells_.dequeue(identifier);
}

void TableView::reloadData() {
    needsReload_ = false;
    hideDeleteButton();
    cells_.enqueueAll();
    rebuildGeometry();
    if (selected_ && (selected_->section >= numberOfSections() || selected_->row >= numberOfRowsInSection(selected_->section))) {
        selected_.reset();
    }
    gfx::Point o = contentOffset();
    gfx::Point hi = maximumOffset();
    if (o.y > hi.y) setContentOffset({o.x, hi.y});
    layoutVisibleRows();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation) {
    // Rows after an inserted one move down with their selection.
    if (selected_) {
        for (auto& ip : indexPaths) {
            if (ip.section == selected_->section && ip.row <= selected_->row) ++selected_->row;
        }
    }
    reloadData();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation) {
    if (selected_) {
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

void TableView::layoutSubviews() {
    if (needsReload_) reloadData();
    else {
        rebuildGeometry();
        for (auto& [ip, cell] : cells_.visible) cell->setFrame(rectForRowAtIndexPath(ip));
        layoutVisibleRows();
    }
}

void TableView::layoutVisibleRows() {
    if (needsReload_ || !dataSource_) return;
    gfx::Rect visibleRect = bounds();
    std::vector<IndexPath> gone;
    for (auto& [ip, cell] : cells_.visible) {
        if (!rectForRowAtIndexPath(ip).intersects(visibleRect)) gone.push_back(ip);
    }
    for (auto& ip : gone) enqueue(ip);
    bool grouped = style_ == Style::Grouped;
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& s = sections_[size_t(si)];
        for (int r = 0; r < int(s.rowY.size()); ++r) {
            IndexPath ip{si, r};
            gfx::Rect rect = rectForRowAtIndexPath(ip);
            if (rect.maxY() <= visibleRect.minY()) continue;
            if (rect.minY() >= visibleRect.maxY()) break;
            if (cells_.visible.count(ip)) continue;
            auto cell = dataSource_->cellForRowAtIndexPath(this, ip);
            if (!cell) continue;
            cell->setFrame(rect);
            cell->separatorColor_ = separatorStyle == SeparatorStyle::SingleLine ? separatorColor : gfx::Color::clearColor();
            if (grouped) {
                cell->layer().setBorderWidth(0);
                cell->layer().setCornerRadius(0);
            }
            cell->setSelected(selected_ == ip);
            insertSubview(cell, 0);
            cells_.visible[ip] = cell;
            if (tableDelegate_) tableDelegate_->willDisplayCell(this, cell.get(), ip);
        }
    }
    if (deleteButton_ && deleteRow_) bringSubviewToFront(deleteButton_.get());
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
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
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& s = sections_[size_t(si)];
        for (int r = 0; r < int(s.rowY.size()); ++r) {
            if (p.y >= s.rowY[size_t(r)] && p.y < s.rowY[size_t(r)] + s.rowHeight[size_t(r)]) return IndexPath{si, r};
        }
    }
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
    if (needsReload_) reloadData();
    gfx::Rect r = rectForRowAtIndexPath(ip);
    if (r.isEmpty() && r.height() <= 0) return;
    double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
    case ScrollPosition::Top: y = r.minY(); break;
    case ScrollPosition::Middle: y = r.midY() - h / 2; break;
    case ScrollPosition::Bottom: y = r.maxY() - h; break;
    case ScrollPosition::None:
        if (r.minY() < y) y = r.minY();
        else if (r.maxY() > y + h) y = r.maxY() - h;
        break;
    }
    y = std::clamp(y, minimumOffset().y, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, ScrollPosition position) {
    if (selected_) {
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
    hideDeleteButton();
    gfx::Rect r = rectForRowAtIndexPath(ip);
    deleteButton_ = std::make_shared<Button>(gfx::Rect{r.maxX() - 82, r.midY() - 16, 72, 32});
    deleteButton_->setBackgroundColor(gfx::Color::rgb255(204, 31, 38));
    deleteButton_->layer().setCornerRadius(5);
    deleteButton_->setTitle(tableDelegate_ ? tableDelegate_->titleForDeleteConfirmationButtonForRowAtIndexPath(this, ip)
                                           : "Delete");
    deleteButton_->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(15));
    deleteRow_ = ip;
    deleteButton_->addTarget(Control::Event::TouchUpInside, [this](Control&) {
        auto row = deleteRow_;
        hideDeleteButton();
        if (row && dataSource_) dataSource_->commitEditingStyle(this, TableViewDataSource::EditingStyle::Delete, *row);
    });
    addSubview(deleteButton_);
}

void TableView::hideDeleteButton() {
    if (!deleteButton_) return;
    // Dropped on the next turn: the button may be running its own action.
    auto button = deleteButton_;
    deleteButton_.reset();
    deleteRow_.reset();
    button->removeFromSuperview();
}

void TableView::touchesBegan(const Touch& touch) {
    touched_.reset();
    if (deleteButton_) {
        hideDeleteButton(); // a touch anywhere but the button puts it away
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
    if (indexPathForRowAtPoint(touch.locationInView(this)) != ip) return;
    std::optional<IndexPath> target = tableDelegate_ ? tableDelegate_->willSelectRowAtIndexPath(this, *ip) : ip;
    if (!target) return;
    if (selected_ && *selected_ != *target) {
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

} // namespace ui
