#pragma once

#include "Platform/UI/Button.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

class OrderingController;

class OrderingControllerDelegate : public ui::Referable {
public:
    // Another sort order was chosen: its position in the list.
    virtual void orderingDidSelected(std::size_t index) = 0;
};

// The list of sort orders inside the popover, a checkmark on the current one.
class OrderingTableViewController : public ui::TableViewController {
public:
    OrderingTableViewController();
    std::vector<std::string> orderingsArray; // localisation keys
    std::size_t currentOrderingIndex = 0;
    OrderingController* delegate = nullptr; // not owned: the control that owns this list

    int numberOfRowsInSection(ui::TableView*, int) override { return int(orderingsArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void viewWillAppear(bool animated) override;
};

// A sort button showing the current sort order; tapped, it opens a popover with
// every order. Choosing another renames the button, closes the popover and tells
// the owner. The names are localisation keys, so the control follows the language.
class OrderingController {
public:
    OrderingController(gfx::Rect orderButtonFrame, std::vector<std::string> orderingsNames,
                       OrderingControllerDelegate* delegate, ui::View* inView);
    ~OrderingController();
    OrderingController(const OrderingController&) = delete;
    OrderingController& operator=(const OrderingController&) = delete;

    std::shared_ptr<ui::Button> orderingButton;
    std::shared_ptr<OrderingTableViewController> orderingTableViewController;
    std::shared_ptr<ui::PopoverController> orderingPopoverController;
    ui::View* containingView = nullptr; // not owned
    ui::WeakRef<OrderingControllerDelegate> delegate;

    void setTableCurrentOrderingIndex(std::size_t index);
    std::size_t getTableCurrentOrderingIndex() const;
    void setTableOrderingsArray(std::vector<std::string> orderings);
    void updateLanguage();
    void orderingDidSelected(std::size_t index);
    void orderButtonDidTapped();

private:
    void renameButton();
};
