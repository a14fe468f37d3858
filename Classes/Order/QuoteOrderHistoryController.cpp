/*
 * Lists the stored quote orders with a filter and a search, opens them in the editor, and deletes
 * or submits them. The list held in selectOrders_ is the shared ground: rows are filled from it,
 * and taps, alerts and deletions find their order by row number in it. Alerts carry a tag that
 * says which question was asked, and the answer is routed by that tag. Orders of customers made on
 * this device take a detour: the customer is uploaded first, and its acceptance starts the upload
 * of the orders.
 */
#include "Classes/Order/QuoteOrderHistoryController.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Order/QuoteOrderEditModel.h"
#include "Classes/Order/QuoteOrderViewController.h"
#include "Platform/UI/NavigationController.h"

namespace {

std::shared_ptr<ui::Label> centredLabel(gfx::Rect frame, int lines) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setNumberOfLines(lines);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

} // namespace

// ---- Row ----

QuoteOrderHistoryTableViewCell::QuoteOrderHistoryTableViewCell() : ui::TableViewCell(Style::Default, kReuseIdentifier) {
    selectionStyle = SelectionStyle::None;
    accessoryType = AccessoryType::DisclosureIndicator;
    lblOrderNum_ = centredLabel({10, 10, 200, 30}, 2);
    lblCustomer_ = centredLabel({220, 0, 150, 50}, 2);
    lblPrice_ = centredLabel({390, 10, 120, 30}, 1);
    lblPrice_->setTextAlignment(gfx::TextAlignment::Right);
    // A long price shrinks down to size 10 before it is cut, because the column is only 120 points
    // wide.
    lblPrice_->setAdjustsFontSizeToFitWidth(true);
    lblPrice_->setMinimumFontSize(10);
    lblOrderTime_ = std::make_shared<ui::Label>(gfx::Rect(540, 10, 120, 30));
    lblNote_ = centredLabel({680, 0, 150, 50}, 2);
    btnSubmit = std::make_shared<ui::Button>(gfx::Rect(860, 10, 90, 30));
    PublicFunction::initializeToButtonHeight30(btnSubmit.get());
    btnSubmit->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(14));
    btnSubmit->setTitle(Language::text("SUBMIT"));
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{lblOrderNum_, lblCustomer_, lblPrice_,
                                                                             lblOrderTime_, lblNote_, btnSubmit}) {
        contentView()->addSubview(view);
    }
}

// Also switches Submit by the name alone, so a caller with a fuller rule has to set the button
// after this call.
void QuoteOrderHistoryTableViewCell::setCustomer(const std::string& text) {
    lblCustomer_->setText(text);
    btnSubmit->setEnabled(!text.empty());
}

// The stored text is parsed and laid out anew: a time ending in 14:30:00 shows as 14:30, followed
// by the format that getFormateString gives. Text that does not parse leaves the column blank.
void QuoteOrderHistoryTableViewCell::setStrOrderTime(const std::string& storedTime) {
    auto time = DateText::timeFromString(storedTime, "MM/dd/yyyy HH:mm:ss");
    lblOrderTime_->setText(time ? DateText::stringFromTime(*time, "HH:mm " + PublicFunction::getFormateString()) : "");
}

// Puts the columns back after the base class has laid out the row. The frames repeat those of the
// constructor, so a moved column has to be changed in both places.
void QuoteOrderHistoryTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    lblOrderNum_->setFrame({10, 10, 200, 30});
    lblCustomer_->setFrame({220, 0, 150, 50});
    lblPrice_->setFrame({390, 10, 120, 30});
    lblOrderTime_->setFrame({540, 10, 120, 30});
    lblNote_->setFrame({680, 0, 150, 50});
    btnSubmit->setFrame({860, 10, 90, 30});
}

// ---- Screen ----

QuoteOrderHistoryController::~QuoteOrderHistoryController() = default;

void QuoteOrderHistoryController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    imgViewTitleBar_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, 1024, 44));
    imgViewTitleBar_->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    root->addSubview(imgViewTitleBar_);
    imgViewTitleBg_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 44, 1024, 60));
    imgViewTitleBg_->setImage(SkinManager::skinFromImageName(std::string("quote-topbar.png")));
    root->addSubview(imgViewTitleBg_);
    lblControllerTitle_ = centredLabel({446, 11, 132, 21}, 1);
    lblControllerTitle_->setTextColor(gfx::Color::whiteColor());
    lblControllerTitle_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    root->addSubview(lblControllerTitle_);

    btnNewOrder_ = std::make_shared<ui::Button>(gfx::Rect(911, 5, 105, 34));
    PublicFunction::initializeToForwardButtonHeight34(btnNewOrder_.get());
    btnNewOrder_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    btnNewOrder_->titleLabel()->setMinimumFontSize(10);
    btnNewOrder_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnNewOrderClick(); });
    root->addSubview(btnNewOrder_);

    // The three empty strings only create the segments; relabel gives them their titles.
    sortSegmentedCtrl_ =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"", "", ""}, gfx::Rect(15, 54, 340, 40));
    sortSegmentedCtrl_->setSelectedSegmentIndex(0);
    sortSegmentedCtrl_->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { Selectbutton(); });
    root->addSubview(sortSegmentedCtrl_);

    searchBar_ = std::make_shared<ui::SearchBar>(gfx::Rect(749, 54, 260, 34));
    searchBar_->setBackgroundImage(SkinManager::resourceImageNamed("bg_searchbar"));
    searchBar_->delegate = this;
    root->addSubview(searchBar_);

    tableHeader_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 104, 1024, 46));
    tableHeader_->setImage(SkinManager::skinFromImageName(std::string("titlebar.png")));
    // The Submit all button sits inside this image view and gets its taps only if the view takes
    // touches.
    tableHeader_->setUserInteractionEnabled(true);
    root->addSubview(tableHeader_);
    auto title = [&](gfx::Rect frame) {
        auto label = centredLabel(frame, 1);
        label->setFont(gfx::Font::boldSystemFontOfSize(16));
        tableHeader_->addSubview(label);
        return label;
    };
    lblOrderNumberTitle_ = title({60, 0, 120, 46});
    lblCustomerTitle_ = title({250, 0, 100, 46});
    lblPriceTitle_ = title({420, 0, 80, 46});
    lblOrderTimeTitle_ = title({550, 0, 100, 46});
    lblNoteTitle_ = title({710, 0, 80, 46});
    btnSubmitAll_ = std::make_shared<ui::Button>(gfx::Rect(860, 9, 90, 30));
    PublicFunction::initializeToButtonHeight30(btnSubmitAll_.get());
    btnSubmitAll_->titleLabel()->setFont(gfx::Font::boldSystemFontOfSize(14));
    btnSubmitAll_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnSubmitAllClick(); });
    tableHeader_->addSubview(btnSubmitAll_);

    historyOrderTable_ = std::make_shared<ui::TableView>(gfx::Rect(0, 152, 1024, 530));
    historyOrderTable_->separatorStyle = ui::TableView::SeparatorStyle::None;
    historyOrderTable_->rowHeight = 50;
    historyOrderTable_->setDataSource(this);
    historyOrderTable_->setDelegate(this);
    root->addSubview(historyOrderTable_);
    // Comes after all parts are built, since relabel dereferences each label, button and bar it
    // names.
    relabel();
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void QuoteOrderHistoryController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    // The screen draws a title bar of its own, so the navigation bar is hidden.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // The answer to a customer upload started from an alert arrives here and continues with the
    // orders.
    customerUpload_.listen([this](bool accepted) { uploadCustomerFinish(accepted); });
}

void QuoteOrderHistoryController::relabel() {
    lblControllerTitle_->setText(Language::text("ORDERLIST"));
    btnNewOrder_->setTitle(Language::text("NEWORDER"));
    // The order of these names is fixed by the filter: Selectbutton passes the segment's index, 0
    // to 2, on to the store.
    const char* segments[] = {"ALL", "SUBMITTED", "UNSUBMITTED"};
    for (int i = 0; i < 3; ++i) sortSegmentedCtrl_->setTitle(Language::text(segments[i]), i);
    searchBar_->setPlaceholder(Language::text("ORDERSEARCHPLACEHOLDER"));
    lblOrderNumberTitle_->setText(Language::text("ORDERNUMBER"));
    lblCustomerTitle_->setText(Language::text("CUSTOMER"));
    lblPriceTitle_->setText(Language::text("PRICE"));
    lblOrderTimeTitle_->setText(Language::text("ORDERTIME"));
    lblNoteTitle_->setText(Language::text("NOTE"));
    btnSubmitAll_->setTitle(Language::text("SUBMITALL"));
    // A row sets its button title only when it is constructed, so rows already on show need the
    // new text here.
    for (ui::TableViewCell* cell : historyOrderTable_->visibleCells()) {
        if (auto* row = dynamic_cast<QuoteOrderHistoryTableViewCell*>(cell))
            row->btnSubmit->setTitle(Language::text("SUBMIT"));
    }
}

void QuoteOrderHistoryController::updateLanguage(BaseViewController*) {
    if (isViewLoaded()) relabel();
}

void QuoteOrderHistoryController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // Taken at each appearance, so that the end of an upload is reported to this screen while it
    // is in front.
    store->setDelegate(this);
    refreshData();
    // A new order can be waiting in the store when this screen appears. It opens in the editor at
    // once, marked as changed, and the request is cleared first so that coming back does not open
    // another one.
    if (store->addQuoteOrder()) {
        auto order = store->createNewQuoteOrder();
        store->setAddQuoteOrder(nullptr);
        pushEditor(QuoteOrderViewController::NewOrder, order, true);
    }
}

// An empty search box means no search at all, not a search for empty text. The box is read on each
// fetch, so text typed earlier also applies when the segment changes.
std::vector<std::shared_ptr<QuoteOrderEntity>> QuoteOrderHistoryController::fetchSelectOrders() {
    std::optional<std::string> search;
    if (searchBar_ && !searchBar_->text().empty()) search = searchBar_->text();
    return QuoteOrderStore::sharedQuoteOrderStore()->fetchQuoteOrders(currentShowType_, search);
}

// An order needs lines, and a customer name as well while customers are on show. With customers
// switched off, an order with lines and no name can be submitted.
bool QuoteOrderHistoryController::isSubmittable(const QuoteOrderEntity& order) const {
    const bool named = order.customer && !order.customer->customer_name.value_or("").empty();
    return order.hasItems() && (!QuoteOrderStore::sharedQuoteOrderStore()->isCustomerOnShow() || named);
}

void QuoteOrderHistoryController::refreshData() {
    if (!isViewLoaded()) return;
    selectOrders_ = fetchSelectOrders();
    bool any = false;
    // Submit all appears only if the listed orders include one that is not uploaded and could be
    // submitted, so the filter and the search affect it.
    for (const auto& order : selectOrders_) any = any || (!order->isUploaded() && isSubmittable(*order));
    btnSubmitAll_->setHidden(!any);
    // The reload comes after the list is replaced, because the rows are filled from it.
    historyOrderTable_->reloadData();
}

std::shared_ptr<ui::TableViewCell> QuoteOrderHistoryController::cellForRowAtIndexPath(ui::TableView* table,
                                                                                      ui::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<QuoteOrderHistoryTableViewCell>(
        table->dequeueReusableCellWithIdentifier(QuoteOrderHistoryTableViewCell::kReuseIdentifier));
    if (!row) {
        row = std::make_shared<QuoteOrderHistoryTableViewCell>();
        // Attached once, when the row is made, and kept through reuse. The handler reads the
        // button's tag at the time of the tap, so a reused row acts on the order it shows now. Row
        // 3 carries kRowTag + 3, and btnSubmitClick takes kRowTag off again.
        row->btnSubmit->addTarget(ui::Control::Event::TouchUpInside,
                                  [this](ui::Control& button) { btnSubmitClick(button.tag()); });
    }
    if (indexPath.row >= int(selectOrders_.size())) return row;
    const auto& order = selectOrders_[std::size_t(indexPath.row)];
    row->setOderNumber(order->number.value_or(""));
    row->btnSubmit->setHidden(order->isUploaded());
    row->btnSubmit->setTag(kRowTag + indexPath.row);
    row->setStrOrderTime(order->mdate.value_or(""));
    row->setCustomer(order->customer ? order->customer->customer_name.value_or("") : "");
    // Has to follow setCustomer, which enables the button by name only; here the lines and the
    // customer setting count too.
    row->btnSubmit->setEnabled(isSubmittable(*order));
    // An order without lines loses its currency before the price text is made. This changes the
    // listed order itself, not a copy.
    if (!order->hasItems()) order->currency.reset();
    row->setStrPrice(order->strDiscount());
    row->setNote(order->customerNote());
    return row;
}

// The editor gets its links, state, order and changed flag before the push, so all of them are in
// place when it comes on screen.
void QuoteOrderHistoryController::pushEditor(int state, std::shared_ptr<QuoteOrderEntity> order, bool changed) {
    auto editor = std::make_shared<QuoteOrderViewController>();
    editor->links = links;
    editor->setState(state);
    editor->setQuoteOrder(std::move(order));
    editor->setIsOrderChanged(changed);
    if (auto* navigation = navigationController()) navigation->pushViewController(editor, true);
}

void QuoteOrderHistoryController::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    if (indexPath.row >= int(selectOrders_.size())) return;
    auto order = selectOrders_[std::size_t(indexPath.row)];
    // The editor receives the very object held in the list, so a flag left from an earlier visit
    // is cleared and the order opens out of edit.
    order->isInEdit = false;
    pushEditor(order->isUploaded() ? QuoteOrderViewController::UploadedOrder : QuoteOrderViewController::StoredOrder,
               order, false);
}

void QuoteOrderHistoryController::btnNewOrderClick() {
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    auto order = store->createNewQuoteOrder();
    // Clears a waiting request as well; otherwise the next appearance of this screen would open
    // one more new order.
    store->setAddQuoteOrder(nullptr);
    pushEditor(QuoteOrderViewController::NewOrder, order, false);
}

void QuoteOrderHistoryController::Selectbutton() {
    currentShowType_ = sortSegmentedCtrl_->selectedSegmentIndex();
    refreshData();
}

void QuoteOrderHistoryController::searchBarSearchButtonClicked(ui::SearchBar* bar) {
    if (!bar->text().empty()) refreshData();
    bar->resignFirstResponder();
}

// The tag tells clickedButtonAtIndex which question is being answered. Alerts that only inform use
// 0, which matches no question there. Button index 1 is the first entry of others.
void QuoteOrderHistoryController::showAlert(const std::string& message, int tag, const std::string& cancel,
                                            const std::vector<std::string>& others) {
    auto alert = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), message, this, cancel, others);
    alert->setTag(tag);
    alert->show();
}

// Answers true after showing the alert, so callers stop at once; outside the demo it has no
// effect.
bool QuoteOrderHistoryController::refusedInDemo() {
    if (LoginMode::sharedInstance()->loginType != LoginMode::Demo) return false;
    showAlert(Language::text("DEMOMODELOGIN"), kDemoAlertTag, Language::text("ISEE"), {Language::text("SIGNUPNOW")});
    return true;
}

// The customer's id decides the way. An id of 0 or more sends the order at once. A negative id
// that is still stored, say -3, first asks whether to upload the customer, and one no longer
// stored ends in an alert.
void QuoteOrderHistoryController::btnSubmitClick(int buttonTag) {
    if (refusedInDemo()) return;
    const int row = buttonTag - kRowTag;
    if (row < 0 || row >= int(selectOrders_.size())) return;
    auto order = selectOrders_[std::size_t(row)];
    // A customer made on this device and deleted since can be neither uploaded nor sent.
    if (order->customer->customer_id < 0 && !QuoteOrderEditModel::isStoredCustomer(order->customer->customer_id)) {
        showAlert(Language::text("CUSTOMERDELETED"), 0, Language::text("OK"), {});
        return;
    }
    if (order->customer->customer_id >= 0) {
        // The wait is ended by finishedUploadQuoteOrders, so each path that starts an upload here
        // relies on that call coming back.
        MessageBox::sharedInstance().BeginBlockWait(Language::text("SUBMITINGORDER"), 20);
        QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(order->serial);
        return;
    }
    // The alert carries only a tag, so the order is kept here for its answer and for the upload
    // that follows the customer's.
    curQuoteOrder_ = order;
    showAlert(Language::text("SUBMITORDERALERT"), kSubmitLocalAlertTag, Language::text("CANCEL"),
              {Language::text("SUBMIT")});
}

void QuoteOrderHistoryController::btnSubmitAllClick() {
    if (refusedInDemo()) return;
    // Hidden customers too: the customer list may not show them, their orders still wait for them.
    if (!QuoteOrderEditModel::localCustomersAwaitUpload()) {
        MessageBox::sharedInstance().BeginBlockWait(Language::text("SUBMITINGORDER"), 20);
        // Serial 0 stands for all orders, where btnSubmitClick passes the serial of one.
        QuoteOrderStore::sharedQuoteOrderStore()->startUploadQuoteOrder(0);
        return;
    }
    showAlert(Language::text("SUBMITALLORDERALERT"), kSubmitAllAlertTag, Language::text("CANCEL"),
              {Language::text("SUBMIT")});
}

void QuoteOrderHistoryController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    const int tag = alert->tag();
    auto customers = CustomerDataModel::sharedInstance();
    switch (tag) {
    case kSubmitAllAlertTag:
        if (buttonIndex != 1) return;
        // Recorded before the customers are sent, because uploadCustomerFinish reads it to choose
        // between all orders and the kept one.
        isSubmitAll_ = true;
        customerUpload_.send([&] { return customers->submitAllLocalCustomer(); });
        return;
    case kSubmitLocalAlertTag:
        if (buttonIndex != 1 || !curQuoteOrder_) {
            // Cancelling forgets the order, so that a later customer upload cannot send it.
            curQuoteOrder_.reset();
            return;
        }
        isSubmitAll_ = false;
        customerUpload_.send([&] { return customers->submitCustomer(curQuoteOrder_->customer->customer_id); });
        return;
    case kDemoAlertTag:
        if (buttonIndex == 1) {
            if (links.openSignUpPage) links.openSignUpPage();
        }
        return;
    case kLogoutAlertTag:
        if (buttonIndex == alert->firstOtherButtonIndex()) {
            // Uses a session only if one exists, and does nothing when there is none or no login
            // page is hooked up.
            const auto session = LoginMode::existingInstance();
            if (session && session->hooks.application.showLoginPage) session->hooks.application.showLoginPage();
        }
        return;
    default: break;
    }
    // Tags from kRowTag upward are delete questions, with the row number added: kRowTag + 4
    // confirmed deletes row 4.
    if (tag >= kRowTag && buttonIndex == 1) deleteOrderAtRow(tag - kRowTag);
}

void QuoteOrderHistoryController::commitEditingStyle(ui::TableView*, EditingStyle style, ui::IndexPath indexPath) {
    if (style != EditingStyle::Delete) return;
    // Nothing is deleted yet; the row travels in the tag until the person confirms.
    showAlert(Language::text("AREYOUSUREDELETEORDER"), kRowTag + indexPath.row, Language::text("CANCEL"),
              {Language::text("OK")});
}

std::string QuoteOrderHistoryController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*,
                                                                                           ui::IndexPath) {
    return Language::text("DELETE");
}

void QuoteOrderHistoryController::willBeginEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    // Submit is out of the way while the row is being edited, and didEndEditingRowAtIndexPath
    // brings it back for an order not yet uploaded.
    if (auto* row = dynamic_cast<QuoteOrderHistoryTableViewCell*>(table->cellForRowAtIndexPath(indexPath)))
        row->btnSubmit->setHidden(true);
}

void QuoteOrderHistoryController::didEndEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    auto* row = dynamic_cast<QuoteOrderHistoryTableViewCell*>(table->cellForRowAtIndexPath(indexPath));
    // Editing can end because the row was deleted, when the list is already shorter, so the index
    // is checked again.
    if (!row || indexPath.row < 0 || indexPath.row >= int(selectOrders_.size())) return;
    row->btnSubmit->setHidden(selectOrders_[std::size_t(indexPath.row)]->isUploaded());
}

// The store deletes first; if it refuses, list and table stay as they are. Then the list is
// fetched anew before the table removes its row, so that both agree on the number of rows.
void QuoteOrderHistoryController::deleteOrderAtRow(int row) {
    if (row < 0 || row >= int(selectOrders_.size())) return;
    if (!QuoteOrderStore::sharedQuoteOrderStore()->removeQuoteOrder(selectOrders_[std::size_t(row)]->serial)) {
        showAlert(Language::text("FAILED"), 0, Language::text("OK"), {});
        return;
    }
    selectOrders_ = fetchSelectOrders();
    historyOrderTable_->deleteRowsAtIndexPaths({{0, row}}, ui::TableView::RowAnimation::Fade);
    // The full reload also renews the button tags: after row 2 is deleted, the order below it
    // moves up to row 2 while its button still carries kRowTag + 3.
    refreshData();
}

void QuoteOrderHistoryController::finishedUploadQuoteOrders(const std::string& status, const std::string& message) {
    // The wait ends before anything else, whatever the result, so the alerts below are not blocked
    // by it.
    MessageBox::sharedInstance().EndBlockWait();
    curQuoteOrder_.reset();
    if (status == "200") {
        // Reloading hides Submit on the rows that are uploaded now.
        refreshData();
        showAlert(Language::text("SUCCESSFULLYSUBMIT"), 0, Language::text("OK"), {});
    } else if (message == Language::text("101")) {
        showAlert(message, kLogoutAlertTag, Language::text("CANCEL"), {Language::text("LOGOUTSETTINGS")});
    } else {
        showAlert(message, 0, Language::text("OK"), {});
    }
}

// Second half of a submit that began with a customer. A refused upload stops here and no order is
// sent; an accepted one sends all orders or the one kept when the question was asked.
void QuoteOrderHistoryController::uploadCustomerFinish(bool accepted) {
    if (!accepted) return;
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    if (isSubmitAll_) {
        store->startUploadQuoteOrder(0);
    } else if (curQuoteOrder_) {
        store->startUploadQuoteOrder(curQuoteOrder_->serial);
    }
}
