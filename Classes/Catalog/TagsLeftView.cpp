/*
 * Shows a table of tags sorted by name and reports the chosen tag's products to the delegate.
 * setDataArray() fills a map from name to tag and a list of its names; a row number picks a name,
 * and the name finds the tag, so the two must be rebuilt together. It does not touch the table, so
 * reloadData() has to follow it. Taps, selectFirstTag() and the notification all end in select(),
 * which alone calls the delegate.
 */
#include "Classes/Catalog/TagsLeftView.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/ProductBigCatalog.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Classes/Catalog/CatalogText.h"

#include <algorithm>

TagsLeftView::TagsLeftView(gfx::Rect frame) : ui::View(frame) {
    tableView = std::make_shared<ui::TableView>(gfx::Rect{0, 0, frame.width(), frame.height()});
    tableView->setBackgroundColor(gfx::Color::clearColor());
    tableView->separatorStyle = ui::TableView::SeparatorStyle::None;
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    addSubview(tableView);
    fnd::NotificationCenter::defaultCenter().addObserver(this, CatalogNotifications::kDidSelectToFromNotification,
                                                         [this](const fnd::Notification& n) {
                                                             // A notification whose payload is not a std::string
                                                             // is ignored.
                                                             if (auto* name = std::any_cast<std::string>(&n.userInfo))
                                                                 selectTagNamed(*name);
                                                         });
}

// The observer's lambda holds a bare this, so it must be removed before the object goes.
TagsLeftView::~TagsLeftView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void TagsLeftView::setDataArray(const RecordList<vantorel_tag_entity>& tags) {
    dataArray_ = tags;
    // The old row number could mean another tag in the new list; at -1 resetData() does nothing
    // and a tap on any row is reported.
    selectRow = -1;
    sortDict_.clear();
    // A tag without a name is listed under the empty name.
    for (const auto& tag : tags) sortDict_[tag->tag_name.value_or("")] = tag;
    names_.clear();
    for (const auto& [name, tag] : sortDict_) names_.push_back(name); // std::map: plain byte order
}

std::shared_ptr<ui::TableViewCell> TagsLeftView::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) {
    auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<ProductBigCatalog>("Cell");
    const std::string& name = names_.at(std::size_t(ip.row));
    // Blanks are trimmed for display only; the lookup below needs the name as stored.
    cell->lbTitle->setText(catalog::trimmed(name));
    cell->setCount(int(sortDict_.at(name)->products.size()));
    return cell;
}

void TagsLeftView::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath ip) {
    // A tap on the row already selected does not call the delegate again.
    if (ip.row != selectRow) select(ip.row);
}

void TagsLeftView::select(int row) {
    if (row < 0 || row >= int(names_.size())) return;
    // Set before the delegate is called, so a delegate that reads selectRow sees the new row.
    selectRow = row;
    const auto& tag = sortDict_.at(names_[std::size_t(row)]);
    if (auto* d = delegate.get()) d->didSelectDelegate(tag->products, tag->tag_name.value_or(""));
}

void TagsLeftView::resetData() {
    if (selectRow >= 0) select(selectRow);
}

void TagsLeftView::selectFirstTag() {
    if (names_.empty()) return;
    tableView->selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableView::ScrollPosition::None);
    select(0);
}

void TagsLeftView::selectTagNamed(const std::string& name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end()) return;
    const int row = int(it - names_.begin());
    // Leaves the scroll position and the delegate alone when the tag is already selected.
    if (row == selectRow) return;
    tableView->selectRowAtIndexPath(ui::IndexPath{0, row}, false, ui::TableView::ScrollPosition::Top);
    select(row);
}
