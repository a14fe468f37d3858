/*
 * Creates a table as the controller's view, wires itself in as data source and delegate, and loads
 * the rows on first appearance.
 */
#include "Platform/UI/TableViewController.h"

namespace ui {

TableViewController::TableViewController(TableView::Style style) : style_(style) {}

// The table is shared and may outlive the controller, so its pointers back are cleared here.
TableViewController::~TableViewController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

TableView* TableViewController::tableView() {
    view();
    return table_.get();
}

void TableViewController::loadView() {
    table_ = std::make_shared<TableView>(gfx::Rect{0, 0, 320, 480}, style_);
    table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    table_->setDataSource(this);
    table_->setDelegate(this);
    setView(table_);
}

void TableViewController::viewWillAppear(bool) {
    if (!shownOnce_) {
        shownOnce_ = true;
        table_->reloadData();
    }
}

} // namespace ui
