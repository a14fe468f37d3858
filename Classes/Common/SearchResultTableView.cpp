/*
 * Feeds a table from one of two result lists and passes the tapped match to the delegate. The flag
 * byContact picks the list for the row count, text and selection alike, so it must match the list
 * set last before reloadData() is called.
 */
#include "Classes/Common/SearchResultTableView.h"

void SearchResultTableView::loadView() {
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 263, 200}, ui::TableView::Style::Plain);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

// The cast holds because loadView() installs a TableView as the view.
ui::TableView* SearchResultTableView::tableView() { return static_cast<ui::TableView*>(view()); }

void SearchResultTableView::reloadData() { tableView()->reloadData(); }

void SearchResultTableView::setArrResult(std::vector<std::shared_ptr<PersonInfo>> persons) {
    persons_ = std::move(persons);
    // Only one kind of result is kept at a time; byContact is not changed here.
    contacts_.clear();
}

void SearchResultTableView::setArrResult(std::vector<std::shared_ptr<ContactMode>> contacts) {
    contacts_ = std::move(contacts);
    persons_.clear();
}

std::string SearchResultTableView::textOfRow(int row) const {
    if (row < 0 || row >= int(resultCount())) return {};
    // A missing name part counts as empty, so a contact with only the first name "Ann" reads as
    // two spaces and "Ann".
    if (byContact) return contacts_[row]->lastName.value_or("") + "  " + contacts_[row]->fristName.value_or("");
    return persons_[row]->name;
}

std::shared_ptr<ui::TableViewCell> SearchResultTableView::cellForRowAtIndexPath(ui::TableView* table,
                                                                                ui::IndexPath indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, "Cell");
    cell->textLabel()->setTextColor(gfx::Color::blackColor());
    // Set on each call, since a reused cell still carries its former row's text.
    cell->textLabel()->setText(textOfRow(indexPath.row));
    return cell;
}

void SearchResultTableView::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    auto* d = delegate.get();
    if (!d || indexPath.row < 0 || indexPath.row >= int(resultCount())) return;
    if (byContact) d->didSelectCellByConatct(contacts_[indexPath.row]);
    else d->didSelectCell(persons_[indexPath.row]);
}
