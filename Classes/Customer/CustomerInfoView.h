#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Classes/Customer/CustomerInfoGroupData.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>

class CustomerAttributeCellDelegate : public ui::Referable {
public:
    virtual void customerAttributeCellTextFieldBegin(ui::TextField*) {}
    virtual void customerAttributeCellTextFieldcEnd(const std::string&, int /*section*/, const std::string& /*label*/) {
    }
    virtual void customerAttributeCellSwitchViewAction(bool) {}
    virtual void customerAttributeCellShouldReturnWithSection(int /*section*/, int /*row*/) {}
    // Every change of a row's text, as it is typed: the row holds what the field shows.
    virtual void customerAttributeCellTextChanged(const std::string&, int /*section*/, int /*row*/) {}
};

// One labelled row of the editor: a text field while editing, a value label
// while viewing, a switch for the Active row, a red star on required rows.
class CustomerAttributeCell : public ui::TableViewCell, private ui::TextFieldDelegate {
public:
    explicit CustomerAttributeCell(const std::string& reuseIdentifier);

    std::shared_ptr<ui::Label> lblFiledName;
    std::shared_ptr<ui::TextField> txtAttributeValue;
    std::shared_ptr<ui::Label> lblAttributeValueDefaul;
    std::shared_ptr<ui::Switch> switchValue;
    std::shared_ptr<ui::Label> redStarFlag;
    int section = 0; // the table section - 1
    int row = 0;
    ui::WeakRef<CustomerAttributeCellDelegate> delegate;

private:
    void textFieldDidBeginEditing(ui::TextField*) override;
    void textFieldDidEndEditing(ui::TextField*) override;
    bool textFieldShouldReturn(ui::TextField*) override;
};

class CustomerInfoGroupViewDelegate : public ui::Referable {
public:
    virtual void groupViewClick(int /*indexId*/, int /*type*/) {}
    virtual void deleteSection(int /*indexId*/, int /*type*/) {}
};

// The header of one group: heading, default checkbox, delete button.
class CustomerInfoGroupView : public ui::View {
public:
    explicit CustomerInfoGroupView(gfx::Rect frame);
    void setIsSelect(bool isSelect);
    bool isSelect() const { return isSelect_; }
    void setSelectButtonHidden(bool hidden);
    bool selectButtonHidden() const { return btnSelect->isHidden(); }
    void click();
    void deleteSectionAction();

    std::shared_ptr<ui::Label> lblGroupName;
    std::shared_ptr<ui::Button> btnSelect;
    std::shared_ptr<ui::Button> deleteButton;
    int indexId = 0;
    int type = 0; // 0 base info, 1 address, 2 contact
    ui::WeakRef<CustomerInfoGroupViewDelegate> delegate;

private:
    bool isSelect_ = false;
};

class CustomerInfoViewHiddenCellDelegate : public ui::Referable {
public:
    virtual void switchViewAction(bool) {}
    virtual void submitAction(ui::View*) {}
};

// The editor's first header: the hidden switch and, for a local customer, SUBMIT.
class CustomerInfoViewHiddenCell : public ui::View {
public:
    explicit CustomerInfoViewHiddenCell(gfx::Rect frame = {45, 15, 570, 70});
    // SUBMIT stays inside the header when the table gives it less width.
    void layoutSubviews() override;
    std::shared_ptr<ui::Label> hiddenFromLabel;
    std::shared_ptr<ui::Switch> switchView;
    std::shared_ptr<ui::Button> submitButton;
    ui::WeakRef<CustomerInfoViewHiddenCellDelegate> delegate;
};

// What the editor tells the customer tab.
class CustomerInfoViewDelegate : public ui::Referable {
public:
    virtual void customerInfoViewCancel(ui::View*) {}
    // The required fields are filled; the tab stores the customer (editedId: the
    // local customer edited, 0 for a new one) and answers whether it was stored.
    virtual bool customerInfoViewDone(ui::View*, const CustomerInfoGroupData&, int /*editedId*/) { return false; }
    virtual void customerInfoViewHiddenChange(bool) {}
    virtual void submitCustomer(const std::shared_ptr<PersonInfo>&) {}
    virtual void customerInfoViewChangePrimary() {}
};

// The right panel of the customer tab: one customer as groups of labelled
// rows, an editing form for customers made on the device.
class CustomerInfoView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public CustomerInfoGroupViewDelegate,
                         public CustomerAttributeCellDelegate,
                         public CustomerInfoViewHiddenCellDelegate,
                         public LanguageManagerDelegate {
public:
    static constexpr double kWidth = 663, kHeight = 682;

    explicit CustomerInfoView(gfx::Rect frame);
    ~CustomerInfoView() override;

    void setPersonInfo(const std::shared_ptr<PersonInfo>& person);
    void setPersonInfoFromByContact(const std::shared_ptr<PersonInfo>& person, const std::string& first,
                                    const std::string& last);
    void setNewPersonInfo(const std::shared_ptr<PersonInfo>& person);
    void addNewCustomer();
    void customerHiddenNewCustomerViews();
    void deleteLocalCustomer(int customerId);
    const std::shared_ptr<PersonInfo>& personInfo() const { return personInfo_; }
    int customerType() const { return customerType_; }
    const CustomerInfoGroupData& customerInfoGroupData() const { return groups_; }

    // Button actions.
    void customerInfoViewCancel(ui::View* sender);
    void customerInfoViewDone(ui::View* sender);
    void customerInfoViewEdit(ui::View* sender);
    void addAddress();
    void addConctact();

    // Table.
    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView*, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView*, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView*, ui::IndexPath) override {
        return std::nullopt;
    }

    // Rows, headers.
    void customerAttributeCellTextFieldBegin(ui::TextField* field) override;
    void customerAttributeCellTextFieldcEnd(const std::string& text, int section, const std::string& label) override;
    void customerAttributeCellSwitchViewAction(bool on) override;
    void customerAttributeCellShouldReturnWithSection(int section, int row) override;
    void customerAttributeCellTextChanged(const std::string& text, int section, int row) override;
    // Tab and Shift+Tab walk the form's fields in its order, as Return does.
    bool keyDown(const ui::KeyEvent& event) override;
    void groupViewClick(int indexId, int type) override;
    void deleteSection(int indexId, int type) override;
    void switchViewAction(bool on) override;
    void submitAction(ui::View* sender) override;
    void notifiChangelanguage() override;

    ui::WeakRef<CustomerInfoViewDelegate> delegate;
    std::shared_ptr<ui::ImageView> titleBar;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::TableView> tableCustomerInfo;
    std::shared_ptr<ui::Button> cancelButton, doneButton, editButton;

    static gfx::Rect tableFrame() { return {0, 44, 663, 638}; }

private:
    bool editing() const { return customerType_ == 1; }
    // The group a table section shows and its type (1 address, 2 contact), or null.
    CustomerGroup groupOfSection(int section, int* type = nullptr) const;
    CustomerGroup groupOfCellSection(int cellSection) const;
    bool isLastRowOfForm(int cellSection, int row) const;
    // The rows of the editing form that hold a text field, in the form's order.
    std::vector<ui::IndexPath> textRowsOfForm() const;
    // The text row after (or before) the one at that table index path, if any.
    std::optional<ui::IndexPath> neighbourTextRow(ui::IndexPath from, bool forward) const;
    // The cell whose field has the caret, or null.
    CustomerAttributeCell* editingCell() const;
    // Ends the typing in the form, so that every typed character is in its row.
    void endTyping();
    void becomeFirstResponderAt(ui::IndexPath indexPath);
    void keyboardWasShown();
    void keyboardWasHidden();
    void uploadCustomerFinish(bool succeeded);
    void setTexts();
    void reload();

    std::shared_ptr<PersonInfo> personInfo_;
    CustomerInfoGroupData groups_;
    int customerType_ = 0;
    bool tableInputViewFocus_ = false;
    CustomerAttributeCell* curCell_ = nullptr;
};
