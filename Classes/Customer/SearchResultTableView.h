/*
 * Declares the match list and the interface through which it reports a choice. The owner sets a
 * result list and the byContact flag, then calls reloadData; a tap comes back as the chosen person
 * or contact.
 */
#pragma once

#include "Classes/Customer/CustomerDataModel.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

// What the owner of a customer search list hears; both calls are optional.
class SearchResultTableDelegate : public ui::Referable {
public:
    virtual void didSelectCell(const std::shared_ptr<PersonInfo>& /*person*/) {}
    virtual void didSelectCellByConatct(const std::shared_ptr<ContactMode>& /*contact*/) {}
};

// The small list of customer matches shown in a popover while a search text is typed.
class SearchResultTableView : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    SearchResultTableView() = default;

    // Only replaces the stored list; the table shows it after reloadData.
    void setArrResult(std::vector<std::shared_ptr<PersonInfo>> people) { people_ = std::move(people); }
    const std::vector<std::shared_ptr<PersonInfo>>& arrResult() const { return people_; }
    void setContactResult(std::vector<std::shared_ptr<ContactMode>> contacts) { contacts_ = std::move(contacts); }
    // Selects which of the two lists is shown. The other stays stored untouched.
    bool byContact = false;
    void setByContact(bool value) { byContact = value; }
    // A weak reference: the list does not keep its owner alive, and a tap without a delegate does
    // nothing.
    ui::WeakRef<SearchResultTableDelegate> delegate;
    void setDelegate(SearchResultTableDelegate* d) { delegate = d; }

    ui::TableView* tableView();
    void reloadData();

    void loadView() override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

private:
    std::vector<std::shared_ptr<PersonInfo>> people_;
    std::vector<std::shared_ptr<ContactMode>> contacts_;
    // Empty until loadView has run, so reach it through tableView().
    std::shared_ptr<ui::TableView> table_;
};
