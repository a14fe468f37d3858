#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Customer/CustomerInfoView.h"
#include "Classes/Customer/CustomerListView.h"
#include "Classes/Common/SearchResultTableView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"

#include <memory>

// The root screen of the customer tab: the grouped list on the left, the
// customer editor on the right, the search results in a popover. It writes
// customers made on the device, deletes them, keeps the hidden mark and starts
// their upload.
class CustomerViewController : public BaseViewController,
                               public SearchResultTableDelegate,
                               public ui::PopoverControllerDelegate,
                               public CustomerListViewDelegate,
                               public CustomerInfoViewDelegate,
                               public ui::AlertViewDelegate {
public:
    static constexpr int kSubmitAlertTag = 1000;
    static constexpr int kDemoAlertTag = 1001;
    static constexpr int kDeleteAlertTag = 1002;
    static constexpr int kDeleteRefusedAlertTag = 1003;

    ~CustomerViewController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void loadByConfig();

    // Search results.
    void didSelectCell(const std::shared_ptr<PersonInfo>& person) override;
    void didSelectCellByConatct(const std::shared_ptr<ContactMode>& contact) override;
    // The list panel.
    void searchTextDidChange(const std::string& text) override;
    void searchTextDidChangeByContact(const std::string& text) override;
    void dismissPopoverController() override;
    void changedCustomer(const std::shared_ptr<PersonInfo>& person, const std::optional<std::string>& first,
                         const std::optional<std::string>& last) override;
    void addNewCustomer(ui::View* sender) override;
    void deleteLocalCustomer(int customerId) override;
    // The editor.
    void customerInfoViewCancel(ui::View* sender) override;
    bool customerInfoViewDone(ui::View* sender, const CustomerInfoGroupData& data, int editedId) override;
    void customerInfoViewHiddenChange(bool hidden) override;
    void submitCustomer(const std::shared_ptr<PersonInfo>& person) override;
    void customerInfoViewChangePrimary() override;
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

    const std::shared_ptr<PersonInfo>& curPersonInfo() const { return curPersonInfo_; }
    CustomerListView* customerList() const { return customerList_.get(); }
    CustomerInfoView* customerInfo() const { return customerInfo_.get(); }
    ui::PopoverController* popResult() const { return popResult_.get(); }
    SearchResultTableView* tableResult() const { return tableResult_.get(); }

private:
    void showResults();
    void reloadList();
    void uploadCustomerFinish(bool succeeded);
    void settingsSwitchChange();
    void deleteConfirmedCustomer(int customerId);

    std::shared_ptr<PersonInfo> curPersonInfo_;
    std::shared_ptr<PersonInfo> submitPerson_;
    std::shared_ptr<CustomerListView> customerList_;
    std::shared_ptr<CustomerInfoView> customerInfo_;
    std::shared_ptr<ui::PopoverController> popResult_;
    std::shared_ptr<SearchResultTableView> tableResult_;
    std::shared_ptr<ui::AlertView> alert_;
    // The local customer whose deletion the user is being asked to confirm; 0 when none.
    int deletingCustomerId_ = 0;
};
