/*
 * Lets the user pick one of several sort orders from a popover opened by a button. A tap on the
 * button reloads the list and presents it; a tap on another row moves the checkmark, stores the
 * index and calls the control's orderingDidSelected(), which retitles the button, tells the owner
 * and closes the popover. The list holds the keys and the current index for both classes, and the
 * texts are looked up anew whenever a title or row is set.
 */
#include "Classes/Common/OrderingController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/Log.h"

namespace {
constexpr const char* kCellIdentifier = "OrderingTableViewCell";
}

// ---- the list ----

OrderingTableViewController::OrderingTableViewController() : ui::TableViewController(ui::TableView::Style::Plain) {}

void OrderingTableViewController::viewWillAppear(bool animated) {
    ui::TableViewController::viewWillAppear(animated);
    tableView()->reloadData();
}

std::shared_ptr<ui::TableViewCell> OrderingTableViewController::cellForRowAtIndexPath(ui::TableView* table,
                                                                                      ui::IndexPath indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Default, kCellIdentifier);
    // A reused cell still carries another row's text and checkmark, so both are set on every call.
    cell->textLabel()->setText(Language::text(orderingsArray[size_t(indexPath.row)]));
    cell->textLabel()->setFont(gfx::Font::boldSystemFontOfSize(15));
    cell->accessoryType = size_t(indexPath.row) == currentOrderingIndex ? ui::TableViewCell::AccessoryType::Checkmark
                                                                        : ui::TableViewCell::AccessoryType::None;
    return cell;
}

void OrderingTableViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    table->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row < 0 || size_t(indexPath.row) >= orderingsArray.size()) {
        fnd::Log("Error: indexPath.row = %d, self.orderingsArray.count = %d", indexPath.row,
                 int(orderingsArray.size()));
        return;
    }
    // Choosing the current order again tells nobody and leaves the popover open.
    if (size_t(indexPath.row) == currentOrderingIndex) return;
    // Only the two rows concerned are touched. Either cell may be absent; it gets the right mark
    // when the list next builds it.
    if (auto* old = table->cellForRowAtIndexPath({0, int(currentOrderingIndex)})) {
        old->accessoryType = ui::TableViewCell::AccessoryType::None;
        old->setNeedsLayout();
    }
    if (auto* chosen = table->cellForRowAtIndexPath(indexPath)) {
        chosen->accessoryType = ui::TableViewCell::AccessoryType::Checkmark;
        chosen->setNeedsLayout();
    }
    // Set before the delegate hears of it, so that getTableCurrentOrderingIndex() gives the new
    // order to an owner that asks during the call.
    currentOrderingIndex = size_t(indexPath.row);
    if (delegate) delegate->orderingDidSelected(currentOrderingIndex);
}

// ---- the control ----

OrderingController::OrderingController(gfx::Rect orderButtonFrame, std::vector<std::string> orderingsNames,
                                       OrderingControllerDelegate* owner, ui::View* inView)
    : containingView(inView), delegate(owner) {
    orderingTableViewController = std::make_shared<OrderingTableViewController>();
    auto* table = orderingTableViewController->tableView();
    table->contentInset = {1, 0, 0, 0};
    table->scrollEnabled = false;
    orderingTableViewController->orderingsArray = std::move(orderingsNames);
    orderingTableViewController->delegate = this;

    orderingPopoverController = std::make_shared<ui::PopoverController>(orderingTableViewController);
    // The table does not scroll, so the height must hold every row: 4 names at a row height of 44
    // give 176.
    orderingPopoverController->setPopoverContentSize(
        {orderButtonFrame.width() + 15, table->rowHeight * double(orderingTableViewController->orderingsArray.size())});

    orderingButton = std::make_shared<ui::Button>(orderButtonFrame);
    PublicFunction::initializeToButtonHeight34(orderingButton.get());
    orderingButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { orderButtonDidTapped(); });
    renameButton();
}

OrderingController::~OrderingController() {
    if (orderingPopoverController && orderingPopoverController->isPopoverVisible()) {
        orderingPopoverController->dismissPopoverAnimated(false);
    }
    // Button and list are shared pointers and may outlive this object; the list's plain pointer
    // and the button's handler both lead back here and must be cut.
    orderingTableViewController->delegate = nullptr;
    orderingButton->removeTargets(ui::Control::Event::TouchUpInside);
}

void OrderingController::renameButton() {
    const auto& keys = orderingTableViewController->orderingsArray;
    size_t index = orderingTableViewController->currentOrderingIndex;
    if (index < keys.size()) orderingButton->setTitle(Language::text(keys[index]));
}

void OrderingController::setTableCurrentOrderingIndex(std::size_t index) {
    auto& list = *orderingTableViewController;
    if (index >= list.orderingsArray.size()) {
        fnd::Log("Error: index = %d, self.orderingsArray.count = %d", int(index), int(list.orderingsArray.size()));
        return;
    }
    // The owner is not told of an order set from code, and the checkmark follows at the next
    // reload.
    list.currentOrderingIndex = index;
    renameButton();
}

std::size_t OrderingController::getTableCurrentOrderingIndex() const {
    return orderingTableViewController->currentOrderingIndex;
}

void OrderingController::setTableOrderingsArray(std::vector<std::string> orderings) {
    if (orderings.empty()) return;
    auto& list = *orderingTableViewController;
    list.orderingsArray = std::move(orderings);
    // An index past the end moves to the last order: 4 in a new list of 3 becomes 2. The empty
    // list was turned away above, as its size minus 1 would wrap round.
    if (list.currentOrderingIndex >= list.orderingsArray.size())
        list.currentOrderingIndex = list.orderingsArray.size() - 1;
    renameButton();
}

void OrderingController::updateLanguage() {
    renameButton();
    orderingTableViewController->tableView()->reloadData();
}

void OrderingController::orderButtonDidTapped() {
    // Index, names or language may have changed since the list was last shown.
    orderingTableViewController->tableView()->reloadData();
    orderingPopoverController->presentPopoverFromRect(orderingButton->frame(), containingView,
                                                      ui::PopoverController::Any, true);
}

void OrderingController::orderingDidSelected(std::size_t index) {
    if (index >= orderingTableViewController->orderingsArray.size()) return;
    orderingButton->setTitle(Language::text(orderingTableViewController->orderingsArray[index]));
    // The owner is told before the popover is dismissed, with the button's title already on the
    // new order.
    if (delegate) delegate->orderingDidSelected(index);
    orderingPopoverController->dismissPopoverAnimated(true);
}
