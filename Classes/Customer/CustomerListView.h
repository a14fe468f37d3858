/*
 * Declares the left panel of the customer tab and the delegate through which it reports. The panel
 * stands between the tab and CustomerTable: it is the table's delegate and passes the table's
 * choices and deletions on to its own. It keeps its own customer dictionary besides the table's,
 * along with the grouping mode and the new customer state.
 */
#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Classes/Customer/CustomerTable.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

// What the list panel tells the customer tab; every call is optional.
class CustomerListViewDelegate : public ui::Referable {
public:
    // Not called for an empty text, which the panel handles itself by showing its kept list again.
    virtual void searchTextDidChange(const std::string&) {}
    virtual void searchTextDidChangeByContact(const std::string&) {}
    virtual void dismissPopoverController() {}
    // The person is null when the list has just been grouped by contact and no contact is chosen.
    virtual void changedCustomer(const std::shared_ptr<PersonInfo>&, const std::optional<std::string>&,
                                 const std::optional<std::string>&) {}
    virtual void addNewCustomer(ui::View* /*sender*/) {}
    virtual void deleteLocalCustomer(int /*customerId*/) {}
};

// The left panel of the customer tab: title bar with NEW, the grouping
// segments, the search bar and the grouped list; a placeholder row while a new
// customer is being entered.
class CustomerListView : public ui::View,
                         public CustomerListControllerDelegate,
                         public ui::SearchBarDelegate,
                         public LanguageManagerDelegate {
public:
    static constexpr double kWidth = 360, kHeight = 682;

    explicit CustomerListView(gfx::Rect frame);
    ~CustomerListView() override;

    void setAllCustomerdic(const CustomerListStructure& customers);
    const CustomerListStructure& allCustomerdic() const { return allCustomerdic_; }
    void selectedCustomer(int customerId);
    void selectedCustomerByConatct(const ContactMode& contact);
    // Any value of hidden other than 0 marks the customer as hidden.
    void updateCustomerInfoDic(int customerId, int hidden);
    void customerListViewCancle(ui::View* sender);
    void customerListViewDone(ui::View* sender);
    bool isEditType() const { return isEditType_; }
    int selectedRow() const { return selectedRow_; }

    // Control actions.
    void addNewCustomer(ui::View* sender);
    void Selectbutton();

    // Search bar.
    void textDidChange(ui::SearchBar*, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar*) override;
    // The list.
    void changedCustomer(const std::shared_ptr<PersonInfo>& person, const std::optional<std::string>& first,
                         const std::optional<std::string>& last) override;
    void deleteLocalCustomer(int customerId) override;
    void notifiChangelanguage() override;

    // Held weakly, so it is fetched again and tested before each call.
    ui::WeakRef<CustomerListViewDelegate> delegate;
    std::shared_ptr<ui::ImageView> titleBar;
    std::shared_ptr<ui::Label> lblCustomer;
    std::shared_ptr<ui::SegmentedControl> sortSegmentedCtrl;
    std::shared_ptr<ui::SearchBar> searchBar;
    std::shared_ptr<CustomerTable> tableCustomer;
    std::shared_ptr<ui::Button> addNewCustomerButton;
    std::shared_ptr<ui::Button> newCustomerCell;

private:
    void leaveNewCustomerState();
    void setTexts();

    // Replaced as a whole by setAllCustomerdic; otherwise only hidden flags in it change.
    CustomerListStructure allCustomerdic_;
    // The index of the chosen segment, which is the table's grouping mode.
    int selectedRow_ = 0;
    // True from addNewCustomer until the entry is cancelled or done.
    bool isEditType_ = false;
};
