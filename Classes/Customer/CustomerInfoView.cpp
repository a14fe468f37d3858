/*
 * Shows one customer as a table of labelled rows and turns the same table into an entry form. The
 * view keeps its own copy of the person, and groups_ answers for the sections, rows and headers
 * built from it. Cells report typing, Return and switch changes by section and row, and the view
 * writes them into groups_, not into the person. Done checks the groups and hands them to the
 * delegate; Cancel rebuilds or clears them. Section numbers depend on both groups_ and
 * customerType_, so a change to either has to be followed by a reload.
 */
#include "Classes/Customer/CustomerInfoView.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Classes/Customer/PanelTitleBar.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <any>

namespace {

const gfx::Color kRowGrey = gfx::Color::rgb255(70, 70, 70);
const gfx::Color kChosen = gfx::Color::rgb255(53, 107, 168);
const gfx::Color kHeading = gfx::Color::rgb255(65, 93, 128);

gfx::Font rowFont() { return gfx::Font::boldSystemFontOfSize(17); }

// Measures within a height of 250, the same cap cellForRowAtIndexPath puts on its labels. The
// width passed in has to be the width of the label that will show the text, 200 for the name and
// 340 for the value, or row height and label height drift apart.
double fittedHeight(const std::string& text, double width) {
    return gfx::sizeWithFont(text, rowFont(), {width, 250}).height;
}

// The tall flag selects the 34 point styling and otherwise the 30 point one, so the frame passed
// in should have the matching height, as the callers here do.
std::shared_ptr<ui::Button> skinnedButton(gfx::Rect frame, bool tall) {
    auto b = std::make_shared<ui::Button>(frame);
    if (tall) PublicFunction::initializeToButtonHeight34(b.get());
    else PublicFunction::initializeToButtonHeight30(b.get());
    return b;
}

// Decides only which rows carry the red star. The check that stops an empty value is written
// separately in customerInfoViewDone, so a key added here is marked but not enforced.
bool isRequiredKey(const std::string& key) { return key == "NAME" || key == "FIRSTNAME" || key == "LASTNAME"; }

} // namespace

// ---- CustomerAttributeCell ----

CustomerAttributeCell::CustomerAttributeCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {
    // The text field, the value label and the switch occupy nearly the same place in the cell.
    // cellForRowAtIndexPath shows one of them per row, which is why the label and the switch start
    // hidden.
    selectionStyle = SelectionStyle::None;
    redStarFlag = std::make_shared<ui::Label>(gfx::Rect{100, 12, 20, 25});
    redStarFlag->setText("*");
    redStarFlag->setTextColor(gfx::Color::rgb255(255, 0, 0));
    redStarFlag->setFont(gfx::Font::boldSystemFontOfSize(25));
    redStarFlag->setBackgroundColor(gfx::Color::clearColor());
    redStarFlag->setHidden(true);
    lblFiledName = std::make_shared<ui::Label>(gfx::Rect{50, 10, 200, 25});
    lblFiledName->setFont(rowFont());
    lblFiledName->setTextAlignment(gfx::TextAlignment::Right);
    lblFiledName->setTextColor(kRowGrey);
    // Zero lines means no limit, so a long field name wraps; its frame is made taller to fit in
    // cellForRowAtIndexPath.
    lblFiledName->setNumberOfLines(0);
    lblFiledName->setBackgroundColor(gfx::Color::clearColor());
    txtAttributeValue = std::make_shared<ui::TextField>(gfx::Rect{270, 10, 340, 25});
    txtAttributeValue->setFont(rowFont());
    txtAttributeValue->setTextColor(kRowGrey);
    txtAttributeValue->setBackgroundColor(gfx::Color::clearColor());
    txtAttributeValue->returnKeyType = ui::TextField::ReturnKeyType::Next;
    txtAttributeValue->delegate = this;
    // Section and row are read when the event fires, not when the handler is made, so a recycled
    // cell reports the place it holds now.
    txtAttributeValue->addTarget(ui::Control::Event::EditingChanged, [this](ui::Control&) {
        if (auto* d = delegate.get()) d->customerAttributeCellTextChanged(txtAttributeValue->text(), section, row);
    });
    lblAttributeValueDefaul = std::make_shared<ui::Label>(gfx::Rect{270, 10, 340, 25});
    lblAttributeValueDefaul->setFont(rowFont());
    lblAttributeValueDefaul->setTextColor(kRowGrey);
    lblAttributeValueDefaul->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    lblAttributeValueDefaul->setNumberOfLines(0);
    lblAttributeValueDefaul->setHidden(true);
    switchValue = std::make_shared<ui::Switch>(gfx::Rect{290, 8, 340, 25});
    switchValue->setOn(true);
    switchValue->setHidden(true);
    switchValue->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) {
        if (auto* d = delegate.get()) d->customerAttributeCellSwitchViewAction(switchValue->isOn());
    });
    for (auto v : std::initializer_list<std::shared_ptr<ui::View>>{lblFiledName, redStarFlag, txtAttributeValue,
                                                                   lblAttributeValueDefaul, switchValue}) {
        contentView()->addSubview(v);
    }
}

void CustomerAttributeCell::textFieldDidBeginEditing(ui::TextField* field) {
    if (auto* d = delegate.get()) d->customerAttributeCellTextFieldBegin(field);
}

// The final text is sent once more before the end of editing is announced, so a listener has the
// value in its row by the time it hears that the field is closed.
void CustomerAttributeCell::textFieldDidEndEditing(ui::TextField* field) {
    if (auto* d = delegate.get()) {
        d->customerAttributeCellTextChanged(field->text(), section, row);
        d->customerAttributeCellTextFieldcEnd(field->text(), section, lblFiledName->text());
    }
}

// Return is handed to the view, which moves to the next field or finishes the form.
bool CustomerAttributeCell::textFieldShouldReturn(ui::TextField*) {
    if (auto* d = delegate.get()) d->customerAttributeCellShouldReturnWithSection(section, row);
    return false; // the return never goes into the text
}

// ---- CustomerInfoGroupView ----

CustomerInfoGroupView::CustomerInfoGroupView(gfx::Rect frame) : ui::View(frame) {
    lblGroupName = std::make_shared<ui::Label>(gfx::Rect{45, 15, 190, 25});
    lblGroupName->setFont(gfx::Font::boldSystemFontOfSize(18));
    lblGroupName->setTextColor(kHeading);
    lblGroupName->setBackgroundColor(gfx::Color::clearColor());
    addSubview(lblGroupName);
    btnSelect = std::make_shared<ui::Button>(gfx::Rect{205, 7, 40, 40});
    btnSelect->setBackgroundColor(gfx::Color::clearColor());
    btnSelect->setImage(SkinManager::skinFromImageName(std::string("checkbox-off.png")), ui::Control::Normal);
    // The "on" picture belongs to the disabled state, so disabling the button is all setIsSelect
    // needs to do to show the mark.
    btnSelect->setImage(SkinManager::skinFromImageName(std::string("checkbox-on.png")), ui::Control::Disabled);
    btnSelect->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { click(); });
    addSubview(btnSelect);
    deleteButton = std::make_shared<ui::Button>(gfx::Rect{405, 7, 40, 40});
    deleteButton->setImage(SkinManager::skinFromImageName(std::string("file-del.png")));
    deleteButton->setBackgroundColor(gfx::Color::clearColor());
    deleteButton->setHidden(true);
    deleteButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { deleteSectionAction(); });
    addSubview(deleteButton);
}

void CustomerInfoGroupView::setIsSelect(bool isSelect) {
    isSelect_ = isSelect;
    // A default group shows the "on" look and cannot be chosen again.
    btnSelect->setEnabled(!isSelect);
}

void CustomerInfoGroupView::setSelectButtonHidden(bool hidden) { btnSelect->setHidden(hidden); }

// The mark is set at once for feedback, but the lasting state comes from the group: the delegate
// changes isDefault and the reload builds new headers from it. indexId and type together name the
// group, because an id is looked up only within the list the type selects.
void CustomerInfoGroupView::click() {
    if (isSelect_) return;
    btnSelect->setSelected(true);
    if (auto* d = delegate.get()) d->groupViewClick(indexId, type);
}

void CustomerInfoGroupView::deleteSectionAction() {
    if (auto* d = delegate.get()) d->deleteSection(indexId, type);
}

// ---- CustomerInfoViewHiddenCell ----

CustomerInfoViewHiddenCell::CustomerInfoViewHiddenCell(gfx::Rect frame) : ui::View(frame) {
    hiddenFromLabel = std::make_shared<ui::Label>(gfx::Rect{45, 15, 80, 35});
    hiddenFromLabel->setText(Language::text("HIDE"));
    hiddenFromLabel->setFont(gfx::Font::boldSystemFontOfSize(18));
    hiddenFromLabel->setTextColor(kHeading);
    hiddenFromLabel->setBackgroundColor(gfx::Color::clearColor());
    addSubview(hiddenFromLabel);
    switchView = std::make_shared<ui::Switch>(gfx::Rect{150, 19, 80, 35});
    switchView->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) {
        if (auto* d = delegate.get()) d->switchViewAction(switchView->isOn());
    });
    addSubview(switchView);
    submitButton = skinnedButton({543, 50, 70, 30}, false);
    submitButton->setTitle(Language::text("SUBMIT"));
    submitButton->setHidden(true);
    submitButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) {
        if (auto* d = delegate.get()) d->submitAction(&c);
    });
    addSubview(submitButton);
}

// Keeps the button inside a header smaller than its preferred place. With a button of 70 by 30 in
// bounds of 600 by 70, x becomes min(543, 530) = 530 and y becomes min(50, 40) = 40.
void CustomerInfoViewHiddenCell::layoutSubviews() {
    auto frame = submitButton->frame();
    frame.origin.x = std::min(543.0, bounds().size.width - frame.size.width);
    frame.origin.y = std::min(50.0, bounds().size.height - frame.size.height);
    submitButton->setFrame(frame);
}

// ---- CustomerInfoView ----

CustomerInfoView::CustomerInfoView(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::rgb255(225, 228, 233));
    PanelTitleBar title(*this, "topbar-right-bg.png", {231, 7, 200, 30});
    titleBar = title.bar;
    titleLabel = title.title;
    cancelButton = skinnedButton({15, 5, 60, 34}, true);
    cancelButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { customerInfoViewCancel(&c); });
    doneButton = skinnedButton({588, 5, 60, 34}, true);
    doneButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { customerInfoViewDone(&c); });
    // Edit and Done have the same frame, so at most one of them may be visible. Code that shows
    // one has to see that the other is hidden.
    editButton = skinnedButton({588, 5, 60, 34}, true);
    editButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { customerInfoViewEdit(&c); });
    for (auto* b : {cancelButton.get(), doneButton.get(), editButton.get()}) b->setHidden(true);
    addSubview(cancelButton);
    addSubview(doneButton);
    addSubview(editButton);
    tableCustomerInfo = std::make_shared<ui::TableView>(tableFrame(), ui::TableView::Style::Grouped);
    tableCustomerInfo->setDataSource(this);
    tableCustomerInfo->setDelegate(this);
    addSubview(tableCustomerInfo);
    // Needs the title label and the three buttons to exist already, as it sets the text of each.
    setTexts();

    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kUploadCustomerRespond, [this](const fnd::Notification& n) {
        // The pointer form of any_cast gives null when the notification carries something other
        // than a bool, and that counts as a failed upload instead of throwing.
        const bool* ok = std::any_cast<bool>(&n.userInfo);
        uploadCustomerFinish(ok && *ok);
    });
    // The keyboard is up once the field that called it has begun editing.
    center.addObserver(this, ui::KeyboardDidShowNotification, [this](const fnd::Notification&) {
        // Passing this as the owner lets the destructor cancel the call if the view goes away
        // before the run loop gets to it.
        fnd::RunLoop::main().performAfter(
            0, [this] { keyboardWasShown(); }, this);
    });
    center.addObserver(this, ui::KeyboardWillHideNotification,
                       [this](const fnd::Notification&) { keyboardWasHidden(); });
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

// The observers and the delayed call capture this, so each registration made in the constructor is
// undone here; one left behind would call into a destroyed view.
CustomerInfoView::~CustomerInfoView() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    fnd::RunLoop::main().cancelAll(this);
    LanguageManager::sharedInstance().unRegisterLanugageNotification(this);
}

void CustomerInfoView::setTexts() {
    titleLabel->setText(Language::text("CUSTOMERDETAIL"));
    cancelButton->setTitle(Language::text("CANCEL"));
    doneButton->setTitle(Language::text("DONE"));
    editButton->setTitle(Language::text("EDIT"));
}

void CustomerInfoView::reload() { tableCustomerInfo->reloadData(); }

// Works on a copy, so a later change such as the hidden flag does not reach the caller's person
// through this view. A negative pid is what makes Edit available; with null or any other pid the
// button is hidden. The remembered cell is dropped because the reload may give it to another row.
void CustomerInfoView::setPersonInfo(const std::shared_ptr<PersonInfo>& person) {
    personInfo_ = person ? std::make_shared<PersonInfo>(*person) : nullptr;
    customerType_ = 0;
    curCell_ = nullptr;
    editButton->setHidden(!(personInfo_ && personInfo_->pid < 0));
    groups_.updateCustomerInfoData(personInfo_);
    reload();
}

void CustomerInfoView::setPersonInfoFromByContact(const std::shared_ptr<PersonInfo>& person, const std::string& first,
                                                  const std::string& last) {
    // Has to come first: it sets the viewing layout and reloads, and the section computed below
    // holds only for that layout.
    setPersonInfo(person);
    if (!personInfo_ || personInfo_->contact.empty()) return;
    const auto& contacts = personInfo_->contact;
    auto match = std::find_if(contacts.begin(), contacts.end(), [&](const auto& c) {
        return c->first_name.value_or("") == first && c->last_name.value_or("") == last;
    });
    // Without a contact of that exact first and last name, the first contact is shown. Absent
    // names compare as empty text.
    const int i = match == contacts.end() ? 0 : int(match - contacts.begin());
    // Before the contacts come section 0, base info, the primary address and one section per entry
    // of address, hence the 3. With one further address the second contact is at 1 + 3 + 1 = 5.
    const int section = int(personInfo_->address.size()) + 3 + i;
    // A section that does not exist or has no rows offers nothing to scroll to, so the table then
    // stays where it is.
    if (section < tableCustomerInfo->numberOfSections() && tableCustomerInfo->numberOfRowsInSection(section) > 0) {
        tableCustomerInfo->scrollToRowAtIndexPath({section, 0}, ui::TableView::ScrollPosition::Middle, true);
    }
}

// Opens the form directly in entry mode. It hides Edit but does not show Cancel and Done;
// addNewCustomer does that.
void CustomerInfoView::setNewPersonInfo(const std::shared_ptr<PersonInfo>& person) {
    personInfo_ = person ? std::make_shared<PersonInfo>(*person) : nullptr;
    customerType_ = 1;
    editButton->setHidden(true);
    groups_.updateCustomerInfoData(personInfo_);
    reload();
}

void CustomerInfoView::addNewCustomer() {
    cancelButton->setHidden(false);
    doneButton->setHidden(false);
}

void CustomerInfoView::customerHiddenNewCustomerViews() {
    cancelButton->setHidden(true);
    doneButton->setHidden(true);
}

// Acts only when the deleted customer is the one on display. Clearing the person hides Edit alone,
// so Cancel and Done are hidden here as well in case an edit was open.
void CustomerInfoView::deleteLocalCustomer(int customerId) {
    if (!personInfo_ || personInfo_->pid != customerId) return;
    setPersonInfo(nullptr);
    for (auto* b : {editButton.get(), doneButton.get(), cancelButton.get()}) b->setHidden(true);
    groups_.removeAllObjects();
    reload();
}

// Typing ends while the form is still in entry mode; after that the layout goes back to viewing. A
// customer with pid 0, or none at all, has nothing to fall back on, so its groups are emptied and
// the table shows no sections.
void CustomerInfoView::customerInfoViewCancel(ui::View* sender) {
    tableCustomerInfo->endEditing(true);
    customerHiddenNewCustomerViews();
    customerType_ = 0;
    if (personInfo_ && personInfo_->pid != 0) {
        editButton->setHidden(false);
        // Nothing of the edit was stored: show the customer as it is stored.
        groups_.updateCustomerInfoData(personInfo_);
    } else {
        groups_.removeAllObjects();
    }
    reload();
    if (auto* d = delegate.get()) d->customerInfoViewCancel(sender);
}

// Checks the form and passes the groups on; it does not close the form itself. The sender is null
// when the call comes from Return in the last field.
void CustomerInfoView::customerInfoViewDone(ui::View* sender) {
    tableCustomerInfo->endEditing(true);
    const auto& company = groups_.customerCompanyData;
    // The first row of the first group is taken to be the customer's name by its position, not by
    // its key, so that row has to stay first in the base info.
    if (company.empty() || company.front()->customerAttributes.empty() ||
        company.front()->customerAttributes.front()->value().empty()) {
        std::make_shared<UIToast>()->show(Language::text("NEEDINPUTNAME"));
        return;
    }
    for (const auto& group : groups_.customerContactData) {
        for (const auto& row : group->customerAttributes) {
            // Applies to each contact group, so an added contact left blank also stops Done until
            // its names are filled in or the group is deleted.
            if ((row->labelKey == "FIRSTNAME" || row->labelKey == "LASTNAME") && row->value().empty()) {
                std::make_shared<UIToast>()->show(Language::text("NEEDINPUTCONTACTNAME"));
                return;
            }
        }
    }
    auto* d = delegate.get();
    if (!d) return;
    // Only a negative pid is passed on as the customer being edited: pid -3 gives -3, while pid 12
    // or no person gives 0.
    const int editedId = personInfo_ && personInfo_->pid < 0 ? personInfo_->pid : 0;
    if (!d->customerInfoViewDone(sender, groups_, editedId)) {
        // Nothing was stored: the form stays open as it is.
        std::make_shared<UIToast>()->show(Language::text("FAILED"));
    }
}

// The groups already hold the customer, so only the mode changes; the reload then brings in the
// add-button sections and the text fields.
void CustomerInfoView::customerInfoViewEdit(ui::View*) {
    customerType_ = 1;
    cancelButton->setHidden(false);
    doneButton->setHidden(false);
    editButton->setHidden(true);
    reload();
}

void CustomerInfoView::addAddress() {
    tableCustomerInfo->endEditing(true);
    // The new group's id is the list size before it is appended: with base info, the primary
    // address and one further address it becomes 3.
    groups_.customerCompanyData.push_back(
        CustomerInfoGroupData::newAddressGroup(int(groups_.customerCompanyData.size())));
    groups_.keepAnAddressDefault();
    reload();
}

void CustomerInfoView::addConctact() {
    tableCustomerInfo->endEditing(true);
    groups_.customerContactData.push_back(
        CustomerInfoGroupData::newContactGroup(int(groups_.customerContactData.size())));
    groups_.setFirstContactToPromary();
    reload();
}

// While viewing there is section 0 plus one per group; entry mode adds a section for each of the
// two add buttons. With 2 company groups and 1 contact that makes 4 or 6. No groups means no
// sections at all, not even the header with the hide switch.
int CustomerInfoView::numberOfSectionsInTableView(ui::TableView*) {
    const int n = int(groups_.customerCompanyData.size()), m = int(groups_.customerContactData.size());
    if (!personInfo_ && !editing()) return 0;
    if (n + m == 0) return 0;
    return editing() ? n + m + 3 : n + m + 1;
}

// Maps a table section to its group in either mode and gives null for section 0 and the add-button
// sections. With n = 2 and m = 1, section 3 is the contact when viewing; in entry mode section 3
// is the add-address button and section 4 the contact. The type is 0 for base info, 1 for an
// address and 2 for a contact, and is left untouched when null is returned.
CustomerGroup CustomerInfoView::groupOfSection(int section, int* type) const {
    const int n = int(groups_.customerCompanyData.size()), m = int(groups_.customerContactData.size());
    if (section >= 1 && section <= n) {
        if (type) *type = section == 1 ? 0 : 1;
        return groups_.customerCompanyData[section - 1];
    }
    const int contact = editing() ? section - n - 2 : section - n - 1;
    if (contact >= 0 && contact < m) {
        if (type) *type = 2;
        return groups_.customerContactData[contact];
    }
    return nullptr;
}

// Takes the section number stored in a cell, one less than the table's, and fits the entry layout
// only. With n = 2, cell section 3 is table section 4, and 3 - 2 - 1 = 0 gives the first contact.
// For the viewing layout use groupOfSection.
CustomerGroup CustomerInfoView::groupOfCellSection(int cellSection) const {
    const int n = int(groups_.customerCompanyData.size()), m = int(groups_.customerContactData.size());
    if (cellSection >= 0 && cellSection < n) return groups_.customerCompanyData[cellSection];
    const int contact = cellSection - n - 1;
    if (contact >= 0 && contact < m) return groups_.customerContactData[contact];
    return nullptr;
}

int CustomerInfoView::numberOfRowsInSection(ui::TableView*, int section) {
    if (editing()) return groups_.numberOfRowsInSection(section);
    auto group = groupOfSection(section);
    return group ? int(group->customerAttributes.size()) : 0;
}

std::optional<double> CustomerInfoView::heightForHeaderInSection(ui::TableView*, int section) {
    return section == 0 ? 70.0 : 50.0;
}

// The taller text sets the height, with 20 points of margin. A label of 44 beside a value of 22
// gives 64. When the value is at least as tall as the label, entry mode uses a fixed 37, as its
// text field has one line, and viewing uses the value's height plus 20.
std::optional<double> CustomerInfoView::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    auto group = groupOfSection(indexPath.section);
    if (!group || indexPath.row >= int(group->customerAttributes.size())) return 37.0;
    const auto& row = *group->customerAttributes[indexPath.row];
    const double label = fittedHeight(row.fieldName.value_or(""), 200);
    const double value = fittedHeight(row.value(), 340);
    if (value < label) return label + 20;
    return editing() ? 37.0 : value + 20;
}

// Only picks the caption of the Return key. What Return really does is settled by
// neighbourTextRow, so a change to the order of the fields has to be made in both.
bool CustomerInfoView::isLastRowOfForm(int cellSection, int row) const {
    // The last group that has rows: the last contact, else the last company group.
    const auto& groups =
        groups_.customerContactData.empty() ? groups_.customerCompanyData : groups_.customerContactData;
    // Groups without rows are passed over from the end, so an empty last group does not hide the
    // real last row.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if ((*it)->customerAttributes.empty()) continue;
        return groupOfCellSection(cellSection) == *it && row + 1 == int((*it)->customerAttributes.size());
    }
    return false;
}

std::shared_ptr<ui::TableViewCell> CustomerInfoView::cellForRowAtIndexPath(ui::TableView* table,
                                                                           ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomerAttributeCell>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<CustomerAttributeCell>("Cell");
    cell->delegate = this;
    cell->row = indexPath.row;
    // Stored one lower than the table's section. Whoever turns it back into an index path has to
    // add the 1 again, as textFieldBegin, keyDown and Return handling do.
    cell->section = indexPath.section - 1;
    auto group = groupOfSection(indexPath.section);
    if (!group || indexPath.row >= int(group->customerAttributes.size())) return cell;
    const auto& row = *group->customerAttributes[indexPath.row];
    cell->lblFiledName->setText(row.fieldName.value_or(""));
    auto labelFrame = cell->lblFiledName->frame();
    labelFrame.size.height = std::min(250.0, std::max(25.0, fittedHeight(row.fieldName.value_or(""), 200)));
    cell->lblFiledName->setFrame(labelFrame);
    // Base info and the group marked as default are drawn in the chosen colour, in both modes.
    const gfx::Color colour = indexPath.section == 1 || group->isDefault ? kChosen : kRowGrey;
    cell->txtAttributeValue->setTextColor(colour);
    cell->lblAttributeValueDefaul->setTextColor(colour);
    // A cell may come back from another row or mode, so both branches set the visibility of each
    // value view and of the star; a setting left out of one would show what the previous row had.
    if (editing()) {
        const bool active = row.labelKey == "ACTIVE";
        cell->txtAttributeValue->setFrame({270, 10, 340, 25});
        cell->txtAttributeValue->setText(row.value());
        cell->txtAttributeValue->setEnabled(!active);
        cell->txtAttributeValue->setHidden(active);
        cell->txtAttributeValue->returnKeyType = isLastRowOfForm(cell->section, cell->row)
                                                     ? ui::TextField::ReturnKeyType::Done
                                                     : ui::TextField::ReturnKeyType::Next;
        cell->switchValue->setHidden(!active);
        // Only the exact text "YES" turns the switch on; any other value, empty included, shows it
        // off.
        if (active) cell->switchValue->setOn(row.value() == "YES");
        cell->lblAttributeValueDefaul->setHidden(true);
        cell->redStarFlag->setHidden(!isRequiredKey(row.labelKey));
    } else {
        cell->switchValue->setHidden(true);
        cell->redStarFlag->setHidden(true);
        cell->txtAttributeValue->setHidden(true);
        cell->txtAttributeValue->setEnabled(false);
        cell->lblAttributeValueDefaul->setHidden(false);
        cell->lblAttributeValueDefaul->setText(row.value());
        auto frame = cell->lblAttributeValueDefaul->frame();
        // The height follows the text but stays between 25 and 250; the second limit is the one
        // fittedHeight measures within.
        frame.size.height = std::min(250.0, std::max(25.0, fittedHeight(row.value(), 340)));
        cell->lblAttributeValueDefaul->setFrame(frame);
    }
    return cell;
}

std::shared_ptr<ui::View> CustomerInfoView::viewForHeaderInSection(ui::TableView* table, int section) {
    const int n = int(groups_.customerCompanyData.size()), m = int(groups_.customerContactData.size());
    if (section == 0) {
        auto header = std::make_shared<CustomerInfoViewHiddenCell>();
        header->delegate = this;
        // The header is built anew on each request, so the switch takes its state from the person.
        // That is why switchViewAction also has to update personInfo_.
        if (personInfo_) header->switchView->setOn(personInfo_->hidden);
        header->submitButton->setHidden(!(personInfo_ && personInfo_->pid < 0));
        return header;
    }
    // These are the two sections without a group. With n = 2 and m = 1 the add-address button is
    // the header of section 3 and the add-contact button that of section 5.
    if (editing() && (section == n + 1 || section == n + m + 2)) {
        const bool address = section == n + 1;
        auto plain = std::make_shared<ui::View>(gfx::Rect{0, 0, table->bounds().size.width, 50});
        auto button = skinnedButton({45, 15, 120, 30}, false);
        button->setTitle(Language::text(address ? "ADDADDRESS" : "ADDCONTACTS"));
        button->addTarget(ui::Control::Event::TouchUpInside, [this, address](ui::Control&) {
            if (address) addAddress();
            else addConctact();
        });
        plain->addSubview(button);
        return plain;
    }
    int type = 0;
    auto group = groupOfSection(section, &type);
    if (!group) return nullptr;
    auto header = std::make_shared<CustomerInfoGroupView>(gfx::Rect{0, 0, table->bounds().size.width, 50});
    header->type = type;
    header->lblGroupName->setText(group->groupName);
    header->indexId = group->indexId;
    header->setIsSelect(group->isDefault);
    header->setSelectButtonHidden(section == 1);
    // Deleting is offered in entry mode only, and not for base info or the primary address, which
    // are sections 1 and 2.
    header->deleteButton->setHidden(!editing() || section == 1 || section == 2);
    header->delegate = this;
    return header;
}

// Finds the cell that owns the field among the visible ones, brings its row into view and
// remembers it for keyboardWasShown, which runs later and has no field to go by.
void CustomerInfoView::customerAttributeCellTextFieldBegin(ui::TextField* field) {
    tableInputViewFocus_ = true;
    for (auto* cell : tableCustomerInfo->visibleCells()) {
        auto* c = dynamic_cast<CustomerAttributeCell*>(cell);
        if (!c || c->txtAttributeValue.get() != field) continue;
        // Only as far as needed and at once: the row stays under the pointer that chose it.
        tableCustomerInfo->scrollToRowAtIndexPath({c->section + 1, c->row}, ui::TableView::ScrollPosition::None,
                                                  false);
        curCell_ = c;
        field->returnKeyType = isLastRowOfForm(c->section, c->row) ? ui::TextField::ReturnKeyType::Done
                                                                   : ui::TextField::ReturnKeyType::Next;
        break;
    }
}

void CustomerInfoView::customerAttributeCellTextFieldcEnd(const std::string&, int, const std::string&) {
    // The row took each change as it was typed (customerAttributeCellTextChanged), by its
    // place: two rows may carry the same label.
    tableInputViewFocus_ = false;
}

void CustomerInfoView::customerAttributeCellTextChanged(const std::string& text, int section, int row) {
    // Outside entry mode the cell's section would be read with the wrong layout, so a late report
    // is dropped. The range check below does the same for a row whose group has since gone.
    if (!editing()) return;
    auto group = groupOfCellSection(section);
    if (!group || row < 0 || row >= int(group->customerAttributes.size())) return;
    auto& cell = *group->customerAttributes[row];
    if (cell.labelKey == "ACTIVE") return; // the switch sets it
    cell.attributeValue = text;
}

CustomerAttributeCell* CustomerInfoView::editingCell() const {
    for (auto* cell : tableCustomerInfo->visibleCells()) {
        auto* c = dynamic_cast<CustomerAttributeCell*>(cell);
        if (c && c->txtAttributeValue->isFirstResponder()) return c;
    }
    return nullptr;
}

void CustomerInfoView::endTyping() { tableCustomerInfo->endEditing(true); }

// Lists the rows that have a text field, in display order. It is the one source for Tab and
// Return, so leaving a row out here takes it out of both walks.
std::vector<ui::IndexPath> CustomerInfoView::textRowsOfForm() const {
    std::vector<ui::IndexPath> rows;
    if (!editing()) return rows;
    // The cast is needed only because the table's callback is not const; the call changes nothing.
    const int sections = const_cast<CustomerInfoView*>(this)->numberOfSectionsInTableView(tableCustomerInfo.get());
    for (int section = 1; section < sections; ++section) {
        auto group = groupOfSection(section);
        if (!group) continue;
        for (int r = 0; r < int(group->customerAttributes.size()); ++r) {
            if (group->customerAttributes[r]->labelKey != "ACTIVE") rows.push_back({section, r});
        }
    }
    return rows;
}

// Gives nothing at either end of the form and also for a row that is not in the list. Callers
// treat both alike: Tab wraps round and Return finishes the form.
std::optional<ui::IndexPath> CustomerInfoView::neighbourTextRow(ui::IndexPath from, bool forward) const {
    const auto rows = textRowsOfForm();
    auto at = std::find(rows.begin(), rows.end(), from);
    if (at == rows.end()) return std::nullopt;
    if (forward) return at + 1 == rows.end() ? std::nullopt : std::optional<ui::IndexPath>(*(at + 1));
    return at == rows.begin() ? std::nullopt : std::optional<ui::IndexPath>(*(at - 1));
}

// Handles Tab and Shift+Tab while a field of the form is being edited and leaves other keys to the
// base view. With text rows {1,0}, {1,1} and {4,0}, Tab from {4,0} goes to {1,0} and Shift+Tab
// from {1,0} goes to {4,0}.
bool CustomerInfoView::keyDown(const ui::KeyEvent& event) {
    if (event.key != ui::KeyEvent::Key::Tab || event.control() || event.alt() || !editing()) {
        return ui::View::keyDown(event);
    }
    auto* cell = editingCell();
    if (!cell) return ui::View::keyDown(event);
    const bool forward = !event.shift();
    auto target = neighbourTextRow({cell->section + 1, cell->row}, forward);
    if (!target) {
        // Past either end the walk starts again at the other.
        const auto rows = textRowsOfForm();
        if (rows.empty()) return true;
        target = forward ? rows.front() : rows.back();
    }
    becomeFirstResponderAt(*target);
    return true;
}

void CustomerInfoView::customerAttributeCellSwitchViewAction(bool on) { groups_.switchActivi(on); }

void CustomerInfoView::customerAttributeCellShouldReturnWithSection(int section, int row) {
    // The next field of the form, over the Active switch and the sections without
    // fields (an empty primary address, the add buttons); the last field ends the form.
    auto target = neighbourTextRow({section + 1, row}, true);
    if (!target) {
        customerInfoViewDone(nullptr);
        return;
    }
    // At once, not after the scrolling: keys typed right after Return go to the next field.
    becomeFirstResponderAt(*target);
}

// Scrolling without animation and laying out at once come first, so that a row that was out of
// sight has its cell when it is asked for. If the table still gives none, the focus stays where it
// is.
void CustomerInfoView::becomeFirstResponderAt(ui::IndexPath indexPath) {
    tableCustomerInfo->scrollToRowAtIndexPath(indexPath, ui::TableView::ScrollPosition::None, false);
    tableCustomerInfo->layoutIfNeeded();
    if (auto* cell = dynamic_cast<CustomerAttributeCell*>(tableCustomerInfo->cellForRowAtIndexPath(indexPath))) {
        cell->txtAttributeValue->becomeFirstResponder();
    }
}

void CustomerInfoView::keyboardWasShown() {
    // No keyboard covers the form on a desktop: it keeps its whole height, so every
    // row stays within reach, and the edited row is only brought into view.
    if (!tableInputViewFocus_) return;
    if (curCell_) {
        if (auto path = tableCustomerInfo->indexPathForCell(curCell_)) {
            tableCustomerInfo->scrollToRowAtIndexPath(*path, ui::TableView::ScrollPosition::None, false);
        }
        curCell_ = nullptr;
    }
}

void CustomerInfoView::keyboardWasHidden() { tableCustomerInfo->setFrame(tableFrame()); }

void CustomerInfoView::groupViewClick(int indexId, int type) {
    endTyping();
    auto& groups = type == 2 ? groups_.customerContactData : groups_.customerCompanyData;
    // Exactly the groups with this id are marked and the others in the list unmarked. Base info
    // and the primary address both have id 0, so choosing the primary address marks the two of
    // them.
    for (const auto& g : groups) g->isDefault = g->indexId == indexId;
    // While editing the marks go with the rest of the form when it is stored, so
    // a cancelled edit leaves them as they were; viewing, they are stored at once.
    if (!editing() && personInfo_ && personInfo_->pid != 0) {
        auto data = DataAccessManager::sharedDataModel();
        if (type == 2) data->updateContactToDefault(personInfo_->pid, indexId);
        else data->updateAddressToDefault(personInfo_->pid, indexId);
        // Told only after the store has been updated, so a listener that reads the customer again
        // finds the new choice.
        if (auto* d = delegate.get()) d->customerInfoViewChangePrimary();
    }
    reload();
}

void CustomerInfoView::deleteSection(int indexId, int type) {
    // What is being typed in another group reaches its row before the groups change.
    endTyping();
    auto& groups = type == 2 ? groups_.customerContactData : groups_.customerCompanyData;
    // The primary group is recognised by its heading in the current language, so the headings in
    // groups_ have to be in that language too.
    const std::string primaryHeading = Language::text(type == 2 ? "PRIMARYCONTACT" : "PRIMARYADDRESS");
    auto found = groups.end();
    CustomerGroup primary;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // The last group with the id wins, which matters for id 0: in the company list the primary
        // address comes after base info.
        if ((*it)->indexId == indexId) found = it;
        if ((*it)->groupName == primaryHeading) primary = *it;
    }
    if (found != groups.end()) {
        // Deleting the default group passes the mark to the primary one. If the deleted group is
        // itself the primary, the mark goes with it, and the calls after the erase settle who
        // takes over.
        if ((*found)->isDefault && primary) primary->isDefault = true;
        groups.erase(found);
    }
    if (type == 2) groups_.setFirstContactToPromary();
    else groups_.keepAnAddressDefault();
    reload();
}

// A customer with pid 0 has no stored record, so only the view's copy changes. Otherwise the
// database and the shared model are updated first, so the delegate is told when all three agree.
void CustomerInfoView::switchViewAction(bool on) {
    if (!personInfo_) return;
    if (personInfo_->pid != 0) {
        DataAccessManager::sharedDataModel()->updateCustomerTableHiddenWithCustomerId(personInfo_->pid, on ? 1 : 0);
        CustomerDataModel::sharedInstance()->updateCustomerInfoDic(personInfo_->pid, on ? 1 : 0);
    }
    personInfo_->hidden = on;
    if (auto* d = delegate.get()) d->customerInfoViewHiddenChange(on);
}

// Hands over the view's copy of the person, not the rows of the form; values typed but not yet
// stored through Done are not part of it.
void CustomerInfoView::submitAction(ui::View*) {
    if (auto* d = delegate.get()) d->submitCustomer(personInfo_);
}

// A failed upload leaves the customer on display. After a successful one the person and the groups
// are both dropped, so the table has no sections until another customer is set.
void CustomerInfoView::uploadCustomerFinish(bool succeeded) {
    if (!succeeded) return;
    groups_.removeAllObjects();
    personInfo_ = nullptr;
    customerType_ = 0;
    editButton->setHidden(true);
    reload();
}

// Row labels and group headings are kept in the groups as finished text, so reloading the table
// alone would still show the old language; the groups are built again first.
void CustomerInfoView::notifiChangelanguage() {
    setTexts();
    groups_.updateCustomerInfoData(personInfo_);
    reload();
}
