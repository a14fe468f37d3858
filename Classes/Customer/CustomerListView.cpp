/*
 * Builds the left panel of the customer tab and passes events between its controls, the grouped
 * list it holds and the tab. Customers come in through setAllCustomerdic, which keeps a copy and
 * hands them to the table; choices and deletions made in the table come back through delegate
 * methods and go on to the panel's own delegate. Typed search text goes to that delegate as well,
 * while an emptied search bar restores the kept copy. addNewCustomer starts the state with the
 * placeholder row, and customerListViewCancle or customerListViewDone ends it.
 */
#include "Classes/Customer/CustomerListView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Customer/PanelTitleBar.h"

namespace {

const gfx::Rect kListFrame{0, 133, 360, 549};
// The list gives up the 60 points of the placeholder row at its top, so its bottom edge stays at
// 682: 133 + 549 and 193 + 489.
const gfx::Rect kListFrameBelowNewRow{0, 193, 360, 489};

// The panel's one slide: "move", ease-out, 0.3 s.
void move(const std::function<void()>& changes) { ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, changes); }

} // namespace

CustomerListView::CustomerListView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::rgb255(225, 228, 233));
    PanelTitleBar title(*this, "topbar-left-bg.png", {100, 7, 160, 30});
    titleBar = title.bar;
    lblCustomer = title.title;
    addNewCustomerButton = std::make_shared<ui::Button>(gfx::Rect{290, 5, 60, 34});
    PublicFunction::initializeToButtonHeight34(addNewCustomerButton.get());
    addNewCustomerButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { addNewCustomer(&c); });
    addSubview(addNewCustomerButton);

    sortSegmentedCtrl =
        std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"", "", ""}, gfx::Rect{10, 50, 340, 40});
    // The segment index is also the grouping mode; 0 matches the initial selectedRow_.
    sortSegmentedCtrl->setSelectedSegmentIndex(0);
    sortSegmentedCtrl->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { Selectbutton(); });
    addSubview(sortSegmentedCtrl);

    searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{10, 94, 270, 34});
    searchBar->setBackgroundColor(gfx::Color::clearColor());
    searchBar->setBackgroundImage(SkinManager::resourceImageNamed("bg_searchbar"));
    searchBar->delegate = this;
    addSubview(searchBar);

    newCustomerCell = std::make_shared<ui::Button>(gfx::Rect{0, 133, 360, 60});
    newCustomerCell->titleLabel()->setFont(gfx::Font::italicSystemFontOfSize(20));
    newCustomerCell->setContentHorizontalAlignment(ui::Button::ContentHorizontalAlignment::Left);
    newCustomerCell->setContentEdgeInsets({0, 15, 0, 0}); // the title keeps its whole width
    newCustomerCell->setBackgroundColor(gfx::Color::rgb255(53, 107, 168));
    newCustomerCell->setHidden(true);
    addSubview(newCustomerCell);

    tableCustomer = std::make_shared<CustomerTable>();
    tableCustomer->delegate = this;
    tableCustomer->view()->setFrame(kListFrame);
    addSubview(tableCustomer->viewPtr());

    setTexts();
    // The manager is given a bare pointer to this view, so the destructor has to unregister it.
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

CustomerListView::~CustomerListView() { LanguageManager::sharedInstance().unRegisterLanugageNotification(this); }

void CustomerListView::setTexts() {
    lblCustomer->setText(Language::text("CUSTOMER"));
    addNewCustomerButton->setTitle(Language::text("NEW"));
    // The position of a key is the mode that Selectbutton hands to the table, so the order must
    // follow CustomerGrouping.
    const char* segments[] = {"BYNAME", "BYCONTACT", "BYSTATE"};
    for (int i = 0; i < 3; ++i) sortSegmentedCtrl->setTitle(Language::text(segments[i]), i);
    searchBar->setPlaceholder(Language::text("CUSTOMERSEARCHHOLD"));
    newCustomerCell->setTitle(Language::text("NEWCUSTOMER"));
}

void CustomerListView::setAllCustomerdic(const CustomerListStructure& customers) {
    allCustomerdic_ = customers;
    // The table only stores the dictionary here; RefrashByType builds the rows from it, in the
    // grouping now chosen.
    tableCustomer->setAllcustomerdic(allCustomerdic_);
    tableCustomer->RefrashByType(selectedRow_);
}

void CustomerListView::selectedCustomer(int customerId) {
    searchBar->resignFirstResponder();
    tableCustomer->focuseCustomerName(customerId);
}

void CustomerListView::selectedCustomerByConatct(const ContactMode& contact) {
    tableCustomer->selectedCustomerByConatct(contact);
}

void CustomerListView::updateCustomerInfoDic(int customerId, int hidden) {
    tableCustomer->updateCustomerInfoDic(customerId, hidden);
    // The kept copy is changed too, because the list is rebuilt from it when the search bar is
    // emptied. An unknown id changes nothing.
    auto entry = allCustomerdic_.find(customerId);
    if (entry != allCustomerdic_.end()) entry->second->hidden = hidden != 0;
}

void CustomerListView::leaveNewCustomerState() {
    isEditType_ = false;
    move([this] {
        addNewCustomerButton->setHidden(false);
        newCustomerCell->setHidden(true);
        tableCustomer->view()->setFrame(kListFrame);
    });
}

void CustomerListView::customerListViewCancle(ui::View*) {
    leaveNewCustomerState();
    // Starting the new customer took the highlight away but left the chosen id in the table, so
    // the former customer can be selected and reported again.
    tableCustomer->refreshFocus();
}

void CustomerListView::customerListViewDone(ui::View*) { leaveNewCustomerState(); }

void CustomerListView::addNewCustomer(ui::View* sender) {
    // Checked before anything changes: without a delegate to take the request, the panel must not
    // enter the new customer state.
    if (!sender || !delegate) return;
    if (CustomerDataModel::sharedInstance()->allAttributes().empty()) {
        // No customer can be entered before the attribute fields were synced.
        std::make_shared<UIToast>()->show(Language::text("NOTEUPDATECUSTOMER"));
        return;
    }
    isEditType_ = true;
    move([this] {
        addNewCustomerButton->setHidden(true);
        newCustomerCell->setHidden(false);
        tableCustomer->view()->setFrame(kListFrameBelowNewRow);
    });
    tableCustomer->desSelected();
    if (auto* d = delegate.get()) d->addNewCustomer(sender);
}

void CustomerListView::Selectbutton() {
    const int mode = sortSegmentedCtrl->selectedSegmentIndex();
    // selectedRow_ still holds the former mode while the table regroups, so a changedCustomer call
    // made from there finds the old selectedRow().
    tableCustomer->groupPersonsBy(mode);
    selectedRow_ = mode;
}

void CustomerListView::textDidChange(ui::SearchBar*, const std::string& searchText) {
    if (!searchText.empty()) {
        auto* d = delegate.get();
        if (!d) return;
        if (selectedRow_ == int(CustomerGrouping::ByContact)) d->searchTextDidChangeByContact(searchText);
        else d->searchTextDidChange(searchText);
        return;
    }
    tableCustomer->setAllcustomerdic(allCustomerdic_);
    tableCustomer->RefrashByType(selectedRow_);
    tableCustomer->tableView()->reloadData();
    tableCustomer->refreshFocus();
}

void CustomerListView::searchBarSearchButtonClicked(ui::SearchBar*) {
    searchBar->resignFirstResponder();
    if (auto* d = delegate.get()) d->dismissPopoverController();
}

// The table sends a null person when no contact is chosen yet; it gives names only while it is
// grouped by contact.
void CustomerListView::changedCustomer(const std::shared_ptr<PersonInfo>& person,
                                       const std::optional<std::string>& first,
                                       const std::optional<std::string>& last) {
    if (auto* d = delegate.get()) d->changedCustomer(person, first, last);
}

void CustomerListView::deleteLocalCustomer(int customerId) {
    if (auto* d = delegate.get()) d->deleteLocalCustomer(customerId);
}

void CustomerListView::notifiChangelanguage() {
    setTexts();
    // The LOCAL badge takes its text when a cell is filled, so the rows are reloaded; the chosen
    // customer is then selected again.
    tableCustomer->tableView()->reloadData();
    tableCustomer->refreshFocus();
}
