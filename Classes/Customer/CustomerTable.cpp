/*
 * Shows the customers as foldable groups and reports the chosen one to a delegate. Data goes from
 * allcustomerdic_ through arraypersons_ to the groups in customerlist_: setAllcustomerdic only
 * stores, RefrashByType rebuilds the persons, and groupPersonsBy makes the groups and reloads the
 * table. The choice is kept in two ways: chosen_ is a position and is lost on regrouping, while
 * selectedPID_ is an id from which refreshFocus finds the row again. A tap on a header goes from
 * SectionHeaderView to the table, which folds or unfolds the group.
 */
#include "Classes/Customer/CustomerTable.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/GestureRecognizer.h"

#include <algorithm>

namespace {

std::string upper(std::string text) {
    for (auto& c : text) {
        // Only the ASCII letters a to z are raised; the bytes of UTF-8 characters beyond ASCII
        // pass unchanged.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    return text;
}

} // namespace

// ---- SectionHeaderView ----

SectionHeaderView::SectionHeaderView(gfx::Rect frame, const std::string& title, int section, bool opened,
                                     SectionHeaderViewDelegate* delegate)
    : ui::View(frame), delegate(delegate), section(section), opened(opened) {
    addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { toggleAction(); }));
    setBackgroundColor(gfx::Color::rgb255(207, 207, 207));
    sectionbg = std::make_shared<ui::ImageView>(gfx::Rect{-2, 0, 1026, 50});
    sectionbg->setImage(SkinManager::skinFromImageName(std::string("titlebar.png")));
    addSubview(sectionbg);
    titleLabel = std::make_shared<ui::Label>(gfx::Rect{35, 5, frame.size.width - 35, frame.size.height - 10});
    titleLabel->setText(upper(title));
    titleLabel->setFont(gfx::Font::boldSystemFontOfSize(24));
    titleLabel->setTextColor(gfx::Color::blackColor());
    titleLabel->setBackgroundColor(gfx::Color::clearColor());
    addSubview(titleLabel);
    disclosureButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 35, 35});
    // The button only shows the state; with its own touches off, a tap on it counts as a tap on
    // the whole header.
    disclosureButton->setUserInteractionEnabled(false);
    disclosureButton->setSelected(opened);
    addSubview(disclosureButton);
}

void SectionHeaderView::toggleAction() {
    // The button is flipped first, and its new state decides which message is sent.
    disclosureButton->setSelected(!disclosureButton->isSelected());
    auto* d = delegate.get();
    if (!d) return;
    if (disclosureButton->isSelected()) d->sectionHeaderViewSectionOpened(this, section);
    else d->sectionHeaderViewSectionClosed(this, section);
}

// ---- CustomerListCell ----

CustomerListCell::CustomerListCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Subtitle, reuseIdentifier), normalColor(CustomerTable::nameColor()) {
    // The three name labels start in the same place, because a cell shows either the full name or
    // the first and last name; the setters empty the labels not in use.
    auto label = [&](gfx::Rect frame, gfx::Font font) {
        auto l = std::make_shared<ui::Label>(frame);
        l->setFont(font);
        l->setTextColor(normalColor);
        l->setBackgroundColor(gfx::Color::clearColor());
        contentView()->addSubview(l);
        return l;
    };
    lbcustomer_name = label({15, 10, 250, 35}, gfx::Font::boldSystemFontOfSize(20));
    lbFirstName = label({15, 10, 0, 35}, gfx::Font::systemFontOfSize(20));
    lbLastName = label({15, 10, 0, 35}, gfx::Font::boldSystemFontOfSize(20));
    tagLocal = std::make_shared<ui::Button>(localBadgeFrame());
    tagLocal->setBackgroundImage(SkinManager::skinFromImageName(std::string("Icon_Local_68x30.png")));
    tagLocal->setTitleColor(gfx::Color::whiteColor());
    // The badge is a disabled button, so the title colour must be set for the disabled state as
    // well.
    tagLocal->setTitleColor(gfx::Color::whiteColor(), ui::Control::Disabled);
    tagLocal->titleLabel()->setFont(gfx::Font::fontWithName("Copperplate", 15));
    tagLocal->setEnabled(false);
    tagLocal->setHidden(true);
    contentView()->addSubview(tagLocal);
}

void CustomerListCell::setCellValue(const std::string& name) {
    lbcustomer_name->setText(name);
    lbFirstName->setText({});
    lbLastName->setText({});
}

void CustomerListCell::setFristName(const std::string& first, const std::string& last) {
    lbcustomer_name->setText({});
    lbFirstName->setText(first);
    lbLastName->setText(last);
    // In language 2 the last name leads and the gap is 25 instead of 18.
    const bool chinese = LanguageManager::sharedInstance().currentLanguage() == 2;
    auto* leading = chinese ? lbLastName.get() : lbFirstName.get();
    auto* trailing = chinese ? lbFirstName.get() : lbLastName.get();
    auto width = [](ui::Label* l) { return gfx::sizeWithFont(l->text(), l->font(), {2500, 35}).width; };
    const double firstWidth = std::min(250.0, width(leading));
    leading->setFrame({15, 10, firstWidth, 35});
    const double gap = chinese ? 25 : 18;
    // Both names and the gap share 250 points. With a leading name 100 wide and a gap of 18, the
    // trailing name starts at 133 and may take 132, ending at 265. A leading name of 240 would
    // leave -8, which becomes 0.
    const double secondWidth = std::max(0.0, std::min(width(trailing), 250.0 - firstWidth - gap));
    trailing->setFrame({15 + firstWidth + gap, 10, firstWidth >= 250 ? 0 : secondWidth, 35});
}

void CustomerListCell::setFristNameLastNameColor(const gfx::Color& color) {
    for (auto* l : {lbcustomer_name.get(), lbFirstName.get(), lbLastName.get()}) l->setTextColor(color);
}

void CustomerListCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    // A row that is still highlighted stays white when its selection ends.
    setFristNameLastNameColor(selected || isHighlighted() ? gfx::Color::whiteColor() : normalColor);
}

void CustomerListCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (highlighted) setFristNameLastNameColor(gfx::Color::whiteColor());
    else if (!isSelected()) setFristNameLastNameColor(normalColor);
}

// ---- CustomerTable ----

void CustomerTable::loadView() {
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 360, 549}, ui::TableView::Style::Plain);
    table->rowHeight = kRowHeight;
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

ui::TableView* CustomerTable::tableView() const {
    return static_cast<ui::TableView*>(const_cast<CustomerTable*>(this)->view());
}

void CustomerTable::setAllcustomerdic(const CustomerListStructure& customers) { allcustomerdic_ = customers; }

// The dictionary is read anew here, so this must follow setAllcustomerdic; groupPersonsBy alone
// regroups the persons already built. Null entries are left out.
void CustomerTable::RefrashByType(int mode) {
    forgetChoice();
    customerlist_.clear();
    arraypersons_.clear();
    arraypersons_.reserve(allcustomerdic_.size());
    for (const auto& [id, entry] : allcustomerdic_) {
        if (entry) arraypersons_.push_back(CustomerDataModel::personFromEntry(id, *entry));
    }
    groupPersonsBy(mode);
}

// By contact, no row is chosen after regrouping, and the null person tells the delegate so. In the
// other modes the customer with selectedPID_ is looked up again and reported.
void CustomerTable::groupPersonsBy(int mode) {
    forgetChoice();
    currentSoryByType_ = mode;
    customerlist_ = groupCustomers(arraypersons_, static_cast<CustomerGrouping>(mode));
    if (byContact()) {
        chosenContact_.reset();
        if (auto* d = delegate.get()) d->changedCustomer(nullptr, std::nullopt, std::nullopt);
        tableView()->reloadData();
        return;
    }
    tableView()->reloadData();
    refreshFocus();
}

void CustomerTable::refreshFocus() { focuseCustomerName(selectedPID_); }

// Selects the customer by id and reports the choice through choose(). An id found in no group
// changes nothing, and the delegate is not called.
void CustomerTable::focuseCustomerName(int customerId) {
    auto* table = tableView();
    for (int s = 0; s < int(customerlist_.size()); ++s) {
        const auto& rows = customerlist_[s]->arrayPersons;
        auto found =
            std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->personInfo->pid == customerId; });
        if (found == rows.end()) continue;
        const ui::IndexPath path{s, int(found - rows.begin())};
        // A folded group has no rows for the table, so it must be opened before one of them is
        // scrolled to or selected.
        unfold(s);
        table->scrollToRowAtIndexPath({s, 0}, ui::TableView::ScrollPosition::Top, false);
        table->selectRowAtIndexPath(path, false, ui::TableView::ScrollPosition::None);
        // choose() overwrites chosen_, so the former row gets its resting colour back before that.
        if (chosen_ && *chosen_ != path) {
            if (auto* previous = rowAt(*chosen_)) recolour(*chosen_, restingColor(*previous));
        }
        choose(path);
    }
}

// Works only while grouped by contact and stops at the first match. A contact without a person is
// matched by its names alone.
void CustomerTable::selectedCustomerByConatct(const ContactMode& contact) {
    if (!byContact() || customerlist_.empty()) return;
    for (int s = 0; s < int(customerlist_.size()); ++s) {
        const auto& rows = customerlist_[s]->arrayPersons;
        for (int r = 0; r < int(rows.size()); ++r) {
            // Two customers may have contacts of the same name: the row must be this customer's.
            const bool sameCustomer =
                !contact.personInfo || (rows[r]->personInfo && rows[r]->personInfo->pid == contact.personInfo->pid);
            if (!sameCustomer || rows[r]->fristName.value_or("") != contact.fristName.value_or("") ||
                rows[r]->lastName.value_or("") != contact.lastName.value_or("")) {
                continue;
            }
            unfold(s);
            tableView()->selectRowAtIndexPath(ui::IndexPath{s, r}, false, ui::TableView::ScrollPosition::Middle);
            recolour({s, r}, gfx::Color::whiteColor());
            if (auto* d = delegate.get())
                d->changedCustomer(rows[r]->personInfo, rows[r]->fristName, rows[r]->lastName);
            return;
        }
    }
}

// Only the highlight goes. chosen_ and selectedPID_ keep their values, so refreshFocus can bring
// the choice back.
void CustomerTable::desSelected() {
    if (!chosen_) return;
    tableView()->deselectRowAtIndexPath(*chosen_, false);
    if (auto* row = rowAt(*chosen_)) recolour(*chosen_, restingColor(*row));
}

// The flag is set in the built person and also in the stored entry, from which RefrashByType will
// build that person again. No cell is repainted here.
void CustomerTable::updateCustomerInfoDic(int customerId, int hidden) {
    auto person =
        std::find_if(arraypersons_.begin(), arraypersons_.end(), [&](const auto& p) { return p->pid == customerId; });
    if (person != arraypersons_.end()) (*person)->hidden = hidden != 0;
    auto entry = allcustomerdic_.find(customerId);
    if (entry != allcustomerdic_.end()) entry->second->hidden = hidden != 0;
}

int CustomerTable::numberOfSectionsInTableView(ui::TableView*) { return int(customerlist_.size()); }

int CustomerTable::numberOfRowsInSection(ui::TableView*, int section) {
    if (section < 0 || section >= int(customerlist_.size())) return 0;
    const auto& group = *customerlist_[section];
    // A folded group reports no rows but keeps them in arrayPersons; inserting and deleting rows
    // must agree with this count.
    return group.isOpened() ? int(group.arrayPersons.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerTable::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomerListCell>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<CustomerListCell>("Cell");
    const ContactMode* row = rowAt(indexPath);
    if (!row) return cell;
    gfx::Color colour;
    if (byContact()) {
        cell->setFristName(row->fristName.value_or(""), row->lastName.value_or(""));
        // In contact mode a position marks the chosen row; in the other modes the customer's id
        // does.
        colour = chosenContact_ == indexPath ? gfx::Color::whiteColor() : restingColor(*row);
    } else {
        cell->setCellValue(row->personInfo->name);
        colour = row->personInfo->pid == selectedPID_ ? gfx::Color::whiteColor() : restingColor(*row);
    }
    // White only marks the chosen row, so it must not become the colour the cell falls back to
    // once it is deselected.
    if (colour != gfx::Color::whiteColor()) cell->normalColor = colour;
    cell->setFristNameLastNameColor(colour);
    const bool local = row->personInfo->pid < 0;
    // A reused cell may have had its badge moved aside for the delete button or shown for another
    // customer, so frame and visibility are set every time.
    cell->tagLocal->setFrame(CustomerListCell::localBadgeFrame());
    cell->tagLocal->setHidden(!local);
    if (local) cell->tagLocal->setTitle(Language::text("LOCAL"));
    return cell;
}

bool CustomerTable::canEditRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    const ContactMode* row = rowAt(indexPath);
    return row && row->personInfo->pid < 0;
}

void CustomerTable::commitEditingStyle(ui::TableView* table, EditingStyle style, ui::IndexPath indexPath) {
    // canEditRowAtIndexPath also checks the position, so the row can be looked up directly below.
    if (style != EditingStyle::Delete || !canEditRowAtIndexPath(table, indexPath)) return;
    // The row stays until the customer is really gone: the tab asks first and may
    // refuse (its orders still need it); a deletion reloads the list.
    const int customerId = customerlist_[indexPath.section]->arrayPersons[indexPath.row]->personInfo->pid;
    if (auto* d = delegate.get()) d->deleteLocalCustomer(customerId);
}

std::shared_ptr<ui::View> CustomerTable::viewForHeaderInSection(ui::TableView* table, int section) {
    if (section < 0 || section >= int(customerlist_.size())) return nullptr;
    const auto& group = *customerlist_[section];
    return std::make_shared<SectionHeaderView>(gfx::Rect{0, 0, table->bounds().size.width, kHeaderHeight}, group.prefex,
                                               section, group.isOpened(), this);
}

void CustomerTable::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) { choose(indexPath); }

void CustomerTable::didDeselectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    if (auto* row = rowAt(indexPath)) recolour(indexPath, restingColor(*row));
    chosen_.reset();
}

void CustomerTable::willBeginEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    // chosen_ is kept during the editing, so that the row can be selected again when it ends.
    if (chosen_) {
        // The name colour is never drawn on the highlight's own blue.
        table->deselectRowAtIndexPath(*chosen_, false);
        recolour(*chosen_, nameColor());
    }
    if (auto* cell = dynamic_cast<CustomerListCell*>(table->cellForRowAtIndexPath(indexPath))) {
        ui::View::animate(0.3, 0, ui::View::Curve::EaseOut,
                          [cell] { cell->tagLocal->setFrame(CustomerListCell::localBadgeFrameBesideDelete()); });
    }
}

void CustomerTable::didEndEditingRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    // The chosen row, if it is still there, is chosen again.
    if (chosen_ && rowAt(*chosen_)) {
        table->selectRowAtIndexPath(*chosen_, false, ui::TableView::ScrollPosition::None);
        recolour(*chosen_, gfx::Color::whiteColor());
    }
    if (auto* cell = dynamic_cast<CustomerListCell*>(table->cellForRowAtIndexPath(indexPath))) {
        ui::View::animate(0.3, 0, ui::View::Curve::EaseOut,
                          [cell] { cell->tagLocal->setFrame(CustomerListCell::localBadgeFrame()); });
    }
}

void CustomerTable::sectionHeaderViewSectionClosed(SectionHeaderView* header, int section) {
    if (section < 0 || section >= int(customerlist_.size())) return;
    auto* table = tableView();
    auto& group = *customerlist_[section];
    // Of 20 rows, say rows 5 to 14 are visible: visible is 10 and firstVisible is false, so the
    // tap scrolls row 0 to the top. With rows 0 to 9 visible the group folds. A single row also
    // counts as hidden once its top is at or above the scroll offset.
    const int n = int(group.arrayPersons.size());
    int visible = 0;
    bool firstVisible = false;
    for (const auto& path : table->indexPathsForVisibleRows()) {
        if (path.section != section) continue;
        ++visible;
        firstVisible = firstVisible || path.row == 0;
    }
    // A group whose top is out of sight is brought back into view instead of folded.
    const bool topHidden = (visible < n && !firstVisible) ||
                           (n == 1 && table->rectForRowAtIndexPath({section, 0}).origin.y <= table->contentOffset().y);
    if (topHidden) {
        table->scrollToRowAtIndexPath({section, 0}, ui::TableView::ScrollPosition::Top, true);
        // toggleAction has already flipped the button to closed, but the group stays open.
        header->disclosureButton->setSelected(true);
        return;
    }
    // Set before the rows are deleted, because numberOfRowsInSection must already answer 0 when
    // the table removes them.
    group.setOpened(false);
    if (n == 0) return;
    // Remembers which rows were taken out, so that opening the group can insert the same ones.
    group.indexPaths = std::vector<int>();
    std::vector<ui::IndexPath> paths;
    for (int r = 0; r < n; ++r) {
        group.indexPaths->push_back(r);
        paths.push_back({section, r});
    }
    table->deleteRowsAtIndexPaths(paths, ui::TableView::RowAnimation::Fade);
}

// The header is not used, which lets unfold() pass null.
void CustomerTable::sectionHeaderViewSectionOpened(SectionHeaderView*, int section) {
    if (section < 0 || section >= int(customerlist_.size())) return;
    auto* table = tableView();
    auto& group = *customerlist_[section];
    group.setOpened(true);
    if (group.indexPaths && !group.indexPaths->empty()) {
        std::vector<ui::IndexPath> paths;
        for (int r : *group.indexPaths) paths.push_back({section, r});
        table->insertRowsAtIndexPaths(paths, ui::TableView::RowAnimation::Fade);
        // The chosen row may be among those that come back: it is painted and selected again,
        // while the others take their resting colour.
        for (const auto& path : paths) {
            if (chosen_ == path) {
                recolour(path, gfx::Color::whiteColor());
                table->selectRowAtIndexPath(path, false, ui::TableView::ScrollPosition::None);
            } else if (auto* row = rowAt(path)) {
                recolour(path, restingColor(*row));
            }
        }
        table->scrollToRowAtIndexPath({section, 0}, ui::TableView::ScrollPosition::Top, true);
    }
    group.indexPaths.reset();
}

// Gives null for a position outside the groups; a row of a folded group is still found. The
// pointer comes from customerlist_, so it should not be kept across a regrouping.
const ContactMode* CustomerTable::rowAt(ui::IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= int(customerlist_.size())) return nullptr;
    const auto& rows = customerlist_[indexPath.section]->arrayPersons;
    if (indexPath.row < 0 || indexPath.row >= int(rows.size())) return nullptr;
    return rows[indexPath.row].get();
}

gfx::Color CustomerTable::restingColor(const ContactMode& row) const {
    return row.personInfo->hidden ? gfx::Color::grayColor() : nameColor();
}

// Does nothing when the table has no cell for the row; cellForRowAtIndexPath picks the colour when
// one is filled.
void CustomerTable::recolour(ui::IndexPath indexPath, const gfx::Color& color) {
    if (auto* cell = dynamic_cast<CustomerListCell*>(tableView()->cellForRowAtIndexPath(indexPath))) {
        cell->setFristNameLastNameColor(color);
    }
}

// Taps and focuseCustomerName both end here. By contact, the position is remembered and the
// contact's names are passed on; otherwise the customer's id is remembered and no names are given.
void CustomerTable::choose(ui::IndexPath indexPath) {
    const ContactMode* row = rowAt(indexPath);
    if (!row) return;
    auto person = row->personInfo;
    if (byContact()) {
        chosenContact_ = indexPath;
        if (auto* d = delegate.get()) d->changedCustomer(person, row->fristName, row->lastName);
    } else {
        selectedPID_ = person->pid;
        if (auto* d = delegate.get()) d->changedCustomer(person, std::nullopt, std::nullopt);
    }
    recolour(indexPath, gfx::Color::whiteColor());
    chosen_ = indexPath;
}

// Opens the group as a tap on its header would, but sets the button itself because toggleAction is
// not involved. An open group is left alone. The section is not checked here, so callers must pass
// a valid one.
void CustomerTable::unfold(int section) {
    auto& group = *customerlist_[section];
    if (group.isOpened()) return;
    if (auto* header = dynamic_cast<SectionHeaderView*>(tableView()->headerViewForSection(section))) {
        header->disclosureButton->setSelected(true);
    }
    sectionHeaderViewSectionOpened(nullptr, section);
}

// Clears chosen_ and the table's selection but not selectedPID_, which still names the customer
// once the rows have moved.
void CustomerTable::forgetChoice() {
    chosen_.reset();
    // The table's own selection goes too: its row may show another customer after regrouping.
    auto* table = tableView();
    if (auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, false);
}
