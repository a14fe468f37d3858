/*
 * Runs the customer tab: a list panel, a detail panel that is also the editor, and a popover of
 * search results. A choice in the list arrives in changedCustomer, which remembers the person and
 * fills the detail panel. Edits, deletions and uploads go to the data layer first; then the
 * customer cache is reloaded and handed to the list. Questions to the user are split in two: one
 * method parks the id or person in a member and shows an alert, and clickedButtonAtIndex finishes
 * the work by the alert's tag. The panels are created in viewDidLoad, so the methods that use them
 * need it to have run.
 */
#include "Classes/Customer/CustomerViewController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Customer/CustomerWriter.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"

#include <any>
#include <utility>

namespace {

// Both strings are matched as text with their users elsewhere, so the odd spelling has to stay as
// it is.
constexpr const char* kSettingsSwitchChange = "SETTINGS_SWITCH_CHANGE_NOTIFATION";
constexpr const char* kNeedReloadCustomer = "Needreloadcustomer";

// Cuts blanks, tabs and line ends from both ends and keeps those inside. For "  Li " the first
// kept position is 2 and the last 3, so 3 - 2 + 1 = 2 characters remain.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone gives an empty string; without this return, substr would throw on npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

CustomerViewController::~CustomerViewController() {
    // The observers registered in viewDidLoad capture this, so they must not outlive the
    // controller.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The popover is null when the view was never loaded.
    if (popResult_ && popResult_->isPopoverVisible()) popResult_->dismissPopoverAnimated(false);
}

void CustomerViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kUploadCustomerRespond, [this](const fnd::Notification& n) {
        // The pointer form of any_cast yields null instead of throwing, so a reply that carries no
        // bool counts as a failed upload.
        const bool* ok = std::any_cast<bool>(&n.userInfo);
        uploadCustomerFinish(ok && *ok);
    });
    center.addObserver(this, kSettingsSwitchChange, [this](const fnd::Notification&) { settingsSwitchChange(); });
    // The panels fill the tab from its top: the tab's navigation bar stays hidden.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    view()->setBackgroundColor(gfx::Color::blackColor());

    // The panels stand side by side: the list covers x from 0 to 360, and the detail panel the
    // next 663, up to 1023.
    customerList_ = std::make_shared<CustomerListView>(gfx::Rect{0, 0, 360, 682});
    customerList_->delegate = this;
    view()->addSubview(customerList_);
    customerList_->setAllCustomerdic(CustomerDataModel::sharedInstance()->customerInfoDic());
    customerInfo_ = std::make_shared<CustomerInfoView>(gfx::Rect{360, 0, 663, 682});
    customerInfo_->delegate = this;
    view()->addSubview(customerInfo_);

    tableResult_ = std::make_shared<SearchResultTableView>();
    tableResult_->delegate = this;
    // The results table has to exist before the popover that wraps it, and the list before its
    // search bar can be let through below.
    popResult_ = std::make_shared<ui::PopoverController>(tableResult_);
    popResult_->delegate = this;
    popResult_->setPopoverContentSize({263, 200});
    // Typing goes on while the results are shown.
    popResult_->passthroughViews.push_back(customerList_->searchBar);
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void CustomerViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    auto flag = flags.find(kNeedReloadCustomer);
    // Looked up with find, so a missing key is not added and counts as no reload. Just the exact
    // text "YES" triggers it.
    if (flag != flags.end() && flag->second == "YES") {
        // Fresh customers: nothing stays chosen, or the list would show the old choice again.
        customerList_->tableCustomer->setSelectedPID(0);
        // Takes the cache as it stands; unlike reloadList, nothing is reloaded here.
        customerList_->setAllCustomerdic(CustomerDataModel::sharedInstance()->customerInfoDic());
        customerInfo_->setPersonInfo(nullptr);
        // The flag is a reference into the shared settings, so this uses up the request and the
        // next appearance does not clear the choice again.
        flags[kNeedReloadCustomer] = "NO";
    }
}

void CustomerViewController::viewDidAppear(bool animated) { BaseViewController::viewDidAppear(animated); }

void CustomerViewController::loadByConfig() {
    QuoteOrderStore::sharedQuoteOrderStore()->setIsCustomerOnShow(
        ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customer));
}

// The cache must be reloaded before it is handed over, or the list would get the old groups. The
// detail panel is not touched, so callers that remove or hide a customer update it themselves.
void CustomerViewController::reloadList() {
    auto cache = CustomerDataModel::sharedInstance();
    cache->reloadCustomerData();
    customerList_->setAllCustomerdic(cache->customerInfoDic());
}

// ---- Search ----

void CustomerViewController::showResults() {
    // Runs for each change of the search text, and shows the popover for an empty result too.
    tableResult_->tableView()->reloadData();
    popResult_->presentPopoverFromRect({150, 80, 10, 45}, view(), ui::PopoverController::Any, true);
}

void CustomerViewController::searchTextDidChange(const std::string& text) {
    // Records which kind of result the table holds; dismissPopoverController reads it later to
    // pick the matching list.
    tableResult_->byContact = false;
    tableResult_->setArrResult(CustomerDataModel::sharedInstance()->customerSearch(trimmed(text)));
    showResults();
}

void CustomerViewController::searchTextDidChangeByContact(const std::string& text) {
    tableResult_->byContact = true;
    tableResult_->setArrResult(CustomerDataModel::sharedInstance()->customerSearchByContact(trimmed(text)));
    showResults();
}

// Closing the search with exactly one hit chooses that hit; with none or several it just closes.
// Taking front() relies on resultCount() counting the same list that byContact points to.
void CustomerViewController::dismissPopoverController() {
    if (tableResult_->resultCount() == 1) {
        if (tableResult_->byContact) didSelectCellByConatct(tableResult_->contactResult().front());
        else didSelectCell(tableResult_->arrResult().front());
    }
    popResult_->dismissPopoverAnimated(false);
}

// Selects by id in the list and leaves the detail panel's person alone; that is set in
// changedCustomer.
void CustomerViewController::didSelectCell(const std::shared_ptr<PersonInfo>& person) {
    popResult_->dismissPopoverAnimated(false);
    if (!person) return;
    customerList_->selectedCustomer(person->pid);
    customerInfo_->customerHiddenNewCustomerViews();
    customerList_->customerListViewCancle(nullptr);
}

// Passes the whole contact rather than the customer's id, so the list can look for the contact's
// own row.
void CustomerViewController::didSelectCellByConatct(const std::shared_ptr<ContactMode>& contact) {
    popResult_->dismissPopoverAnimated(false);
    if (!contact) return;
    customerInfo_->customerHiddenNewCustomerViews();
    customerList_->customerListViewCancle(nullptr);
    customerList_->selectedCustomerByConatct(*contact);
}

// ---- The list ----

void CustomerViewController::changedCustomer(const std::shared_ptr<PersonInfo>& person,
                                             const std::optional<std::string>& first,
                                             const std::optional<std::string>& last) {
    // May be null when the choice was cleared; later code tests for that.
    curPersonInfo_ = person;
    // Both names must be present and not empty. With first "Ann" and last "" the customer is shown
    // the plain way, as in the other groupings.
    if (first && !first->empty() && last && !last->empty()) {
        customerInfo_->setPersonInfoFromByContact(person, *first, *last);
    } else {
        customerInfo_->setPersonInfo(person);
    }
    customerInfo_->customerHiddenNewCustomerViews();
    // Choosing a customer abandons a new one being entered.
    if (customerList_->isEditType()) customerList_->customerListViewCancle(nullptr);
}

void CustomerViewController::addNewCustomer(ui::View*) {
    customerInfo_->addNewCustomer();
    auto person = std::make_shared<PersonInfo>();
    for (const auto& field : CustomerDataModel::sharedInstance()->allAttributes()) {
        // Each field is copied before its value is cleared; clearing it through the shared pointer
        // would change the model's own attribute. The new person thus has every field, with no
        // values.
        auto cell = std::make_shared<customer_attribute_cell_Entity>(*field);
        cell->attributeValue.reset();
        person->attribute.push_back(cell);
    }
    customerInfo_->setNewPersonInfo(person);
}

void CustomerViewController::deleteLocalCustomer(int customerId) {
    // Local customers have negative ids: -3 goes on, while 0 and 12 are ignored.
    if (customerId >= 0) return;
    // Quote orders that still wait to be sent would lose their customer: they go first.
    if (DataAccessManager::sharedDataModel()->isInUnsubmitOrder(customerId)) {
        alert_ = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("CUSTOMERHASORDERS"),
                                                 this, Language::text("OK"));
        // clickedButtonAtIndex has no branch for this tag, so OK has no further effect.
        alert_->setTag(kDeleteRefusedAlertTag);
        alert_->show();
        return;
    }
    // Kept until the alert is answered; 0 stands for no pending deletion.
    deletingCustomerId_ = customerId;
    alert_ = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("AREYOUSUREWANTTODELETE"),
                                             this, Language::text("CANCEL"),
                                             std::vector<std::string>{Language::text("DELETE")});
    alert_->setTag(kDeleteAlertTag);
    alert_->show();
}

// Checks the sign again, which also drops the 0 of an answer with nothing pending. The record goes
// first, so the reloaded list no longer finds it.
void CustomerViewController::deleteConfirmedCustomer(int customerId) {
    if (customerId >= 0) return;
    DataAccessManager::sharedDataModel()->deleteCustomerTableWithID(customerId);
    customerInfo_->deleteLocalCustomer(customerId);
    reloadList();
}

// ---- The editor ----

void CustomerViewController::customerInfoViewCancel(ui::View* sender) { customerList_->customerListViewCancle(sender); }

// Returns false when storing failed, with 0 as the sign of failure; the list is then neither
// reloaded nor told that editing is done.
bool CustomerViewController::customerInfoViewDone(ui::View* sender, const CustomerInfoGroupData& data, int editedId) {
    const int stored = storeCustomerFromGroups(editedId, data, CustomerDataModel::sharedInstance()->allAttributes());
    if (stored == 0) {
        fnd::Log("customer not stored; the stored customer is unchanged");
        return false;
    }
    customerList_->customerListViewDone(sender);
    reloadList();
    // Selects by the id the store returned, not by editedId, and after the reload so that the row
    // is looked up in the new data.
    customerList_->selectedCustomer(stored);
    // The list shows nothing when the stored customer is hidden and hidden ones are not shown.
    if (!customerInfo_->personInfo() || customerInfo_->personInfo()->pid != stored) {
        customerInfo_->setPersonInfo(nullptr);
        customerInfo_->customerHiddenNewCustomerViews();
    }
    return true;
}

// Updates the person in memory and its entry in the list. When hidden customers are not shown, the
// list is also rebuilt and the detail panel emptied, whichever way the switch went.
void CustomerViewController::customerInfoViewHiddenChange(bool hidden) {
    const bool showAll = ConfigManager::sharedInstance()->isShowAllCustomer();
    if (curPersonInfo_) {
        curPersonInfo_->hidden = hidden;
        customerList_->updateCustomerInfoDic(curPersonInfo_->pid, hidden ? 1 : 0);
    }
    if (!showAll) {
        reloadList();
        customerInfo_->setPersonInfo(nullptr);
    }
}

void CustomerViewController::customerInfoViewChangePrimary() { reloadList(); }

void CustomerViewController::submitCustomer(const std::shared_ptr<PersonInfo>& person) {
    if (!person) return;
    // A demo login is offered the sign-up page instead, and no person is parked for upload.
    if (LoginMode::sharedInstance()->loginType == LoginMode::Demo) {
        alert_ = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("DEMOMODELOGIN"), this,
                                                 Language::text("ISEE"),
                                                 std::vector<std::string>{Language::text("SIGNUPNOW")});
        alert_->setTag(kDemoAlertTag);
    } else {
        submitPerson_ = person;
        alert_ = std::make_shared<ui::AlertView>(Language::text("NOTIFICATION"), Language::text("CUSTOMERSUBMIT"), this,
                                                 Language::text("CANCEL"),
                                                 std::vector<std::string>{Language::text("SUBMIT")});
        alert_->setTag(kSubmitAlertTag);
    }
    alert_->show();
}

// Button 0 is the cancelling one and button 1 the action, in the order the alerts were built.
void CustomerViewController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    if (alert->tag() == kSubmitAlertTag) {
        if (buttonIndex == 1 && submitPerson_) {
            // The same wait box the cache closes when the reply comes.
            const auto session = LoginMode::existingInstance();
            // Without a session the hooks are empty, and the shared message box is used instead.
            const WaitBoxHooks box = session ? session->hooks.waitBox : WaitBoxHooks{};
            if (box.BeginBlockWait) box.BeginBlockWait(Language::text("UPLOADCUSTOMER"), 300);
            else MessageBox::sharedInstance().BeginBlockWait(Language::text("UPLOADCUSTOMER"), 300);
            if (!CustomerDataModel::sharedInstance()->submitCustomer(submitPerson_->pid)) {
                // Refused (already uploading, or no such customer): nothing will close it.
                if (box.EndBlockWait) box.EndBlockWait();
                else MessageBox::sharedInstance().EndBlockWait();
            }
        }
        // Cleared after Cancel as well, so a parked person never carries over to a later answer.
        submitPerson_ = nullptr;
    } else if (alert->tag() == kDeleteAlertTag) {
        // Takes the id and resets it in one step, before any deletion and also on Cancel.
        const int customerId = std::exchange(deletingCustomerId_, 0);
        if (buttonIndex == 1) deleteConfirmedCustomer(customerId);
    } else if (alert->tag() == kDemoAlertTag && buttonIndex == 1) {
        // No browser can be opened from here yet; the address is logged for the user's support.
        fnd::Log("sign-up page: %s", Language::text(ServerInfo::kSignUpPageAddress).c_str());
    }
}

// A failed upload leaves the list as it is.
void CustomerViewController::uploadCustomerFinish(bool succeeded) {
    if (succeeded) reloadList();
}

void CustomerViewController::settingsSwitchChange() {
    const bool showAll = ConfigManager::sharedInstance()->isShowAllCustomer();
    CustomerDataModel::sharedInstance()->reloadCustomerData();
    // The remembered person is still the object from before the reload, kept alive by its shared
    // pointer. The detail panel is emptied if that person is hidden and hidden customers are no
    // longer shown.
    if (!showAll && curPersonInfo_ && curPersonInfo_->hidden) customerInfo_->setPersonInfo(nullptr);
    customerList_->setAllCustomerdic(CustomerDataModel::sharedInstance()->customerInfoDic());
}
