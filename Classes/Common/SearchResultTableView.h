#pragma once

#include "Database/CustomerPerson.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <vector>

class SearchResultTableDelegate : public ui::Referable {
public:
    virtual void didSelectCell(const std::shared_ptr<PersonInfo>&) {}
    virtual void didSelectCellByConatct(const std::shared_ptr<ContactMode>&) {}
};

// The matches of a customer search, shown in a popover while the user types.
// Holds customers, or contacts when byContact; the owner reloads after a change.
class SearchResultTableView : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void loadView() override;
    ui::TableView* tableView();

    void setArrResult(std::vector<std::shared_ptr<PersonInfo>> persons);
    void setArrResult(std::vector<std::shared_ptr<ContactMode>> contacts);
    const std::vector<std::shared_ptr<PersonInfo>>& arrResult() const { return persons_; }
    const std::vector<std::shared_ptr<ContactMode>>& contactResult() const { return contacts_; }
    // The number of matches of the kind byContact names.
    std::size_t resultCount() const { return byContact ? contacts_.size() : persons_.size(); }
    bool byContact = false;
    ui::WeakRef<SearchResultTableDelegate> delegate;
    void setDelegate(SearchResultTableDelegate* d) { delegate = d; }
    // Shows the results set last.
    void reloadData();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(resultCount()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    // The row's text: a customer's name, or "last  first" of a contact.
    std::string textOfRow(int row) const;

private:
    std::vector<std::shared_ptr<PersonInfo>> persons_;
    std::vector<std::shared_ptr<ContactMode>> contacts_;
};
