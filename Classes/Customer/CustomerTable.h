#pragma once

#include "Classes/Customer/CustomerInfoList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the grouped list tells its owner.
class CustomerListControllerDelegate : public ui::Referable {
public:
    // A row was chosen (with the contact's names in contact grouping); nothing
    // at all when the choice was cleared.
    virtual void changedCustomer(const std::shared_ptr<PersonInfo>& person, const std::optional<std::string>& first,
                                 const std::optional<std::string>& last) = 0;
    virtual void deleteLocalCustomer(int customerId) = 0;
};

class SectionHeaderView;

class SectionHeaderViewDelegate : public ui::Referable {
public:
    virtual void sectionHeaderViewSectionOpened(SectionHeaderView*, int /*section*/) {}
    virtual void sectionHeaderViewSectionClosed(SectionHeaderView*, int /*section*/) {}
};

// The header of one group: its key in capitals; a tap folds or unfolds it.
class SectionHeaderView : public ui::View {
public:
    SectionHeaderView(gfx::Rect frame, const std::string& title, int section, bool opened,
                      SectionHeaderViewDelegate* delegate);
    void toggleAction();

    std::shared_ptr<ui::Label> titleLabel;
    // Holds the open state only: selected means open.
    std::shared_ptr<ui::Button> disclosureButton;
    std::shared_ptr<ui::ImageView> sectionbg;
    ui::WeakRef<SectionHeaderViewDelegate> delegate;
    int section = 0;
    bool opened = true;
};

// One row: a customer name, or a contact's first and last name, and the LOCAL badge.
class CustomerListCell : public ui::TableViewCell {
public:
    explicit CustomerListCell(const std::string& reuseIdentifier);
    void setCellValue(const std::string& name);
    void setFristName(const std::string& first, const std::string& last);
    void setFristNameLastNameColor(const gfx::Color& color);
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    std::shared_ptr<ui::Label> lbcustomer_name;
    std::shared_ptr<ui::Button> tagLocal;
    std::shared_ptr<ui::Label> lbFirstName;
    std::shared_ptr<ui::Label> lbLastName;
    gfx::Color normalColor;

    static gfx::Rect localBadgeFrame() { return {280, 17, 68, 30}; }
    // Where the badge moves while the row's delete button is shown.
    static gfx::Rect localBadgeFrameBesideDelete() { return {180, 17, 68, 30}; }
};

// The grouped customer list of the customer tab: by name, contact or state,
// foldable groups, local customers marked and deletable by swiping.
class CustomerTable : public ui::ViewController,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public SectionHeaderViewDelegate {
public:
    static constexpr double kHeaderHeight = 50;
    static constexpr double kRowHeight = 60;
    static gfx::Color nameColor() { return gfx::Color::rgb255(53, 107, 168); }

    void loadView() override;
    ui::TableView* tableView() const;

    void setAllcustomerdic(const CustomerListStructure& customers);
    const CustomerListStructure& allcustomerdic() const { return allcustomerdic_; }
    void RefrashByType(int mode);
    void groupPersonsBy(int mode);
    void refreshFocus();
    void focuseCustomerName(int customerId);
    void selectedCustomerByConatct(const ContactMode& contact);
    void desSelected();
    void updateCustomerInfoDic(int customerId, int hidden);

    int selectedPID() const { return selectedPID_; }
    void setSelectedPID(int id) { selectedPID_ = id; }
    int currentSoryByType() const { return currentSoryByType_; }
    void setCurrentSoryByType(int mode) { currentSoryByType_ = mode; }
    const std::vector<std::shared_ptr<CustomerInfoList>>& customerlist() const { return customerlist_; }
    const std::vector<std::shared_ptr<PersonInfo>>& arraypersons() const { return arraypersons_; }
    ui::WeakRef<CustomerListControllerDelegate> delegate;

    // Table data and events.
    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView*, EditingStyle style, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(ui::TableView*, int) override { return kHeaderHeight; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView*, int section) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void willBeginEditingRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didEndEditingRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void sectionHeaderViewSectionOpened(SectionHeaderView* header, int section) override;
    void sectionHeaderViewSectionClosed(SectionHeaderView* header, int section) override;

private:
    bool byContact() const { return currentSoryByType_ == int(CustomerGrouping::ByContact); }
    const ContactMode* rowAt(ui::IndexPath indexPath) const;
    gfx::Color restingColor(const ContactMode& row) const;
    void recolour(ui::IndexPath indexPath, const gfx::Color& color);
    void choose(ui::IndexPath indexPath);
    void unfold(int section);
    void forgetChoice();

    CustomerListStructure allcustomerdic_;
    std::vector<std::shared_ptr<PersonInfo>> arraypersons_;
    std::vector<std::shared_ptr<CustomerInfoList>> customerlist_;
    int selectedPID_ = 0;
    int currentSoryByType_ = 0;
    std::optional<ui::IndexPath> chosen_;        // the chosen row
    std::optional<ui::IndexPath> chosenContact_; // the chosen row of contact grouping
};
