/*
 * Feeds the match table from either the people or the contacts, as byContact says, and passes a
 * tapped row's object to the delegate. Row count, cell text and selection all read the same flag,
 * so a change of flag or list needs a reloadData to keep the rows shown in step.
 */
#include "Classes/Customer/SearchResultTableView.h"

#include "Platform/UI/TableViewCell.h"

void SearchResultTableView::loadView() {
    table_ = std::make_shared<ui::TableView>(gfx::Rect(0, 0, 263, 200));
    table_->setDataSource(this);
    table_->setDelegate(this);
    setView(table_);
}

ui::TableView* SearchResultTableView::tableView() {
    // Asking for the view first lets loadView create the table.
    view();
    return table_.get();
}

void SearchResultTableView::reloadData() { tableView()->reloadData(); }

int SearchResultTableView::numberOfRowsInSection(ui::TableView*, int) {
    return int(byContact ? contacts_.size() : people_.size());
}

std::shared_ptr<ui::TableViewCell> SearchResultTableView::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "Cell");
    std::string text;
    // A negative row turns into a huge unsigned number and fails the bounds checks below.
    const auto row = std::size_t(indexPath.row);
    if (byContact && row < contacts_.size()) {
        text = contacts_[row]->lastName.value_or("") + "  " + contacts_[row]->fristName.value_or("");
    } else if (!byContact && row < people_.size()) {
        text = people_[row]->name;
    }
    // Set even when empty, so a reused cell does not keep its earlier name.
    cell->textLabel()->setText(text);
    cell->textLabel()->setTextColor(gfx::Color::blackColor());
    return cell;
}

void SearchResultTableView::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    if (!delegate) return;
    const auto row = std::size_t(indexPath.row);
    if (byContact) {
        if (row < contacts_.size()) delegate->didSelectCellByConatct(contacts_[row]);
    } else if (row < people_.size()) {
        delegate->didSelectCell(people_[row]);
    }
}
