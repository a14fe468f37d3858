#pragma once

#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"

#include <memory>

namespace ui {

// A screen that is one table: the table fills the view, the controller is its
// data source and delegate, and it reloads the first time it is shown.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain);
    ~TableViewController() override;

    TableView* tableView();
    TableView::Style tableStyle() const { return style_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(TableView*, int) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView*, IndexPath) override { return nullptr; }

private:
    TableView::Style style_;
    std::shared_ptr<TableView> table_;
    bool shownOnce_ = false;
};

} // namespace ui
