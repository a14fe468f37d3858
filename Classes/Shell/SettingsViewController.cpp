/*
 * Runs the settings sheet. One controller class serves the main, account and language pages, told
 * apart by settingPage, and pushes further instances of itself onto the same navigation
 * controller. The main page's rows are built on demand by groups() and tagged with a cellType;
 * rowAt finds the row for an index path, and drawing and tapping both branch on that type. A
 * pushed page takes its content from the cellValue of the tapped row. Actions that need consent go
 * through showAlert, whose tag tells clickedButtonAtIndex what was agreed to.
 */
#include "Classes/Shell/SettingsViewController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Shell/AboutViewController.h"
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/UrlEscape.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"

namespace {
constexpr const char* kCellIdentifier = "Cell";
constexpr const char* kSwitchCellIdentifier = "SwitchTableViewCell";
// Indexed by settingPage, so the order must follow the Page enum: main, account, language.
constexpr const char* kPageTitleKeys[] = {"SETTINGSTITLE", "ACCOUNTMANAGEMENT", "SWITCHLANGUAGES"};

// Code 2 means Chinese; the callers treat every other code as English.
bool chineseInterface() { return LanguageManager::sharedInstance().currentLanguage() == 2; }
} // namespace

// ---- the switch row ----

SwitchTableViewCell::SwitchTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {
    // Only the switch acts. A tap elsewhere on the row ends in chooseMainRow, which has no case
    // for it, so the row shows no highlight either.
    selectionStyle = SelectionStyle::None;
}

ui::Switch* SwitchTableViewCell::swichShowAll() {
    // The setting is read once, when the switch is made. From then on switchValueChanged writes
    // the switch's state back, and a reused cell keeps the switch it has.
    if (!switch_) {
        switch_ = std::make_shared<ui::Switch>();
        switch_->setOn(ConfigManager::sharedInstance()->isShowAllCustomer());
        switch_->addTarget(ui::Control::Event::ValueChanged, [this](ui::Control&) { switchValueChanged(); });
        contentView()->addSubview(switch_);
        // The new switch gets its place only in layoutSubviews, so another layout pass has to be
        // asked for.
        setNeedsLayout();
    }
    return switch_.get();
}

void SwitchTableViewCell::switchValueChanged() {
    // Stored before the notification goes out, so an observer that reads the setting back finds
    // the new value.
    ConfigManager::sharedInstance()->setIsShowAllCustomer(switch_->isOn());
    fnd::NotificationCenter::defaultCenter().post(kSwitchChangeNotification);
}

void SwitchTableViewCell::layoutSubviews() {
    // The base class has to lay out first, because the title frame it sets is narrowed below. With
    // a content area of 320 by 44 and a switch of 50 by 30, the switch lands at x 265, y 7, and a
    // title 290 wide shrinks to 235.
    ui::TableViewCell::layoutSubviews();
    if (!switch_) return;
    gfx::Rect content = contentView()->bounds();
    gfx::Size size = switch_->frame().size;
    switch_->setFrame(
        {content.width() - size.width - 5, (content.height() - size.height) / 2, size.width, size.height});
    gfx::Rect title = textLabel()->frame();
    textLabel()->setFrame({title.x(), title.y(), title.width() - size.width - 5, title.height()});
}

// ---- the pages ----

SettingsViewController::SettingsViewController() : ui::TableViewController(ui::TableView::Style::Grouped) {}

const std::vector<std::string>& SettingsViewController::languageNames() {
    static const std::vector<std::string> names{"English", "中文"};
    return names;
}

const std::map<int, SettingsRows>& SettingsViewController::groups() {
    // Titles and values are copied into the rows as they are built, so the map stays in the
    // language of that moment until notifiChangelanguage empties it.
    if (!groups_.empty()) return groups_;
    auto session = LoginMode::sharedInstance();
    auto text = [](const char* key) { return Language::text(key); };
    // These three travel as the value of the account row and become the rows of the account page.
    // Their types come from AccountRowType, whose numbers overlap RowType (kOpenCmsRow and
    // kRestoreShortcutRow are both 2), so a cellType has a meaning only together with its page.
    SettingsRows account{
        std::make_shared<SettingsCellEntity>(kCompanyNameRow, text("COMPANYNAME"), session->companyName),
        std::make_shared<SettingsCellEntity>(kUserNameRow, text("USERNAME"), session->acountID),
        std::make_shared<SettingsCellEntity>(kOpenCmsRow, text("OPENCMS")),
    };
    groups_[0] = {std::make_shared<SettingsCellEntity>(kAccountRow, text("ACCOUNTMANAGEMENT"), account)};
    SettingsRows data;
    // This row may be absent, which shifts the ones after it: the full sync is row 2 with it and
    // row 1 without. Code must therefore go by cellType and not by position.
    if (ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customer)) {
        data.push_back(std::make_shared<SettingsCellEntity>(kShowAllCustomerRow, text("SHOWALLCUSTOMER")));
    }
    data.push_back(std::make_shared<SettingsCellEntity>(kRestoreShortcutRow, text("RESTORESHORTCUT")));
    data.push_back(std::make_shared<SettingsCellEntity>(kFullSyncRow, text("FULLSYNC")));
    groups_[1] = data;
    auto* app = VantorelAppDelegate::sharedAppDelegate();
    groups_[2] = {
        std::make_shared<SettingsCellEntity>(kLanguageRow, text("SWITCHLANGUAGES"), languageNames()),
        std::make_shared<SettingsCellEntity>(kCheckVersionRow, text("CHECKVERSION"),
                                             app ? app->currentVersion : std::string()),
        std::make_shared<SettingsCellEntity>(kAboutRow, text("ABOUT")),
    };
    groups_[3] = {std::make_shared<SettingsCellEntity>(kLogoutRow, text("LOGOUTSETTINGS"))};
    return groups_;
}

void SettingsViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    // A pushed page already carries the title of the row that opened it; only a page without a
    // title takes one from the table.
    if (title().empty()) setTitle(Language::text(kPageTitleKeys[settingPage]));
    titleDoneButton();
    LanguageManager::sharedInstance().registerLanugageNotification(this);
}

void closeSettingsSheet(ui::ViewController& page, bool animated, SettingsViewControllerDelegate* tell) {
    // The dismissal can release the last owner of the page, possibly while one of the page's own
    // methods is still running. This reference keeps it alive until the function returns.
    auto keep = page.shared_from_this();
    if (auto* navigation = page.navigationController()) navigation->dismissViewControllerAnimated(animated);
    if (tell) tell->deselectButton();
}

void showSettingsDoneButton(ui::ViewController& page, ui::WeakRef<SettingsViewControllerDelegate> delegate) {
    auto done = std::make_shared<ui::BarButtonItem>();
    done->title = Language::text("DONE");
    // The page holds the button through its navigation item, so the action must not own the page.
    // The delegate is also looked up only at the tap, when it may be gone and nobody is told.
    std::weak_ptr<ui::ViewController> weak = page.weak_from_this();
    done->action = [weak, delegate] {
        if (auto shown = weak.lock()) closeSettingsSheet(*shown, true, delegate.get());
    };
    page.navigationItem().rightBarButtonItem = done;
    if (auto* navigation = page.navigationController()) navigation->updateNavigationBar();
}

void SettingsViewController::titleDoneButton() { showSettingsDoneButton(*this, delegate); }

void SettingsViewController::closeSettings(bool animated, bool tellDelegate) {
    closeSettingsSheet(*this, animated, tellDelegate ? delegate.get() : nullptr);
}

void SettingsViewController::doneButtonTapped() { closeSettings(true, true); }

void SettingsViewController::notifiChangelanguage() {
    // The rows must be dropped before the reload, which asks groups() again and so rebuilds them
    // with the new texts. An unloaded view has no table to refresh.
    groups_.clear();
    setTitle(Language::text(kPageTitleKeys[settingPage]));
    titleDoneButton();
    if (isViewLoaded()) tableView()->reloadData();
}

int SettingsViewController::numberOfSectionsInTableView(ui::TableView*) {
    return settingPage == kMainPage ? int(groups().size()) : 1;
}

int SettingsViewController::numberOfRowsInSection(ui::TableView*, int section) {
    if (settingPage == kAccountPage) return int(accountInfoItems.size());
    if (settingPage == kLanguagePage) return int(languageItems.size());
    auto found = groups().find(section);
    return found == groups().end() ? 0 : int(found->second.size());
}

std::shared_ptr<SettingsCellEntity> SettingsViewController::rowAt(ui::IndexPath indexPath) {
    // Stays null on the language page, whose items are plain strings and not entities. An unknown
    // section or a row out of range gives null as well, so callers must check the result.
    const SettingsRows* rows = nullptr;
    if (settingPage == kAccountPage) {
        rows = &accountInfoItems;
    } else if (settingPage == kMainPage) {
        auto found = groups().find(indexPath.section);
        if (found != groups().end()) rows = &found->second;
    }
    if (!rows || indexPath.row < 0 || indexPath.row >= int(rows->size())) return nullptr;
    return (*rows)[size_t(indexPath.row)];
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::cellForRowAtIndexPath(ui::TableView* table,
                                                                                 ui::IndexPath indexPath) {
    auto row = rowAt(indexPath);
    if (settingPage == kMainPage && row && row->cellType == kShowAllCustomerRow) {
        auto cell = std::dynamic_pointer_cast<SwitchTableViewCell>(
            table->dequeueReusableCellWithIdentifier(kSwitchCellIdentifier));
        if (!cell) cell = std::make_shared<SwitchTableViewCell>(kSwitchCellIdentifier);
        cell->textLabel()->setText(row->cellTitle);
        cell->swichShowAll();
        return cell;
    }
    auto cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Value1, kCellIdentifier);
    // One identifier serves all ordinary rows of the table, so whatever a branch below may set is
    // put back first. Otherwise a reused cell would keep the tick, edit button or detail text of
    // its former row.
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->accessoryType = ui::TableViewCell::AccessoryType::None;
    cell->setAccessoryView(nullptr);
    cell->selectionStyle = ui::TableViewCell::SelectionStyle::Blue;
    cell->detailTextLabel()->setText({});

    if (settingPage == kLanguagePage) {
        cell->textLabel()->setText(languageItems[size_t(indexPath.row)]);
        // Row 0 is English and row 1 Chinese, and a row is ticked when both sides agree. In
        // Chinese, row 1 compares true with true and gets the tick, while row 0 compares false
        // with true and does not; in English it is the other way round.
        bool checked = (indexPath.row == 1) == chineseInterface();
        cell->accessoryType =
            checked ? ui::TableViewCell::AccessoryType::Checkmark : ui::TableViewCell::AccessoryType::None;
        return cell;
    }
    if (!row) return cell;
    cell->textLabel()->setText(row->cellTitle);
    if (settingPage == kAccountPage) {
        if (row->cellType == kCompanyNameRow || row->cellType == kUserNameRow)
            cell->detailTextLabel()->setText(row->text());
        if (row->cellType == kCompanyNameRow) cell->selectionStyle = ui::TableViewCell::SelectionStyle::None;
        if (row->cellType == kUserNameRow) {
            auto edit = std::make_shared<ui::Button>(gfx::Rect{0, 0, 34, 34});
            edit->setImage(SkinManager::resourceImageNamed("btn-edit.png"));
            edit->addTarget(ui::Control::Event::TouchUpInside,
                            [](ui::Control&) { fnd::openURL(PublicFunction::editUserUrl()); });
            cell->setAccessoryView(edit);
        }
        return cell;
    }
    switch (row->cellType) {
    case kAccountRow:
    case kAboutRow: cell->accessoryType = ui::TableViewCell::AccessoryType::DisclosureIndicator; break;
    case kLanguageRow:
        cell->detailTextLabel()->setText(chineseInterface() ? "中文" : "English");
        cell->accessoryType = ui::TableViewCell::AccessoryType::DisclosureIndicator;
        break;
    case kCheckVersionRow: cell->detailTextLabel()->setText(row->text()); break;
    default: break;
    }
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) {
    table->deselectRowAtIndexPath(indexPath, true);
    if (settingPage == kLanguagePage) {
        // The same row order as in languageNames: row 1 is code 2, any other row code 1. The tick
        // is not moved here; it follows when notifiChangelanguage reloads the table.
        int code = indexPath.row == 1 ? 2 : 1;
        if (LanguageManager::sharedInstance().currentLanguage() != code) {
            LanguageManager::sharedInstance().setCurrentLanguage(code);
        }
        return;
    }
    auto row = rowAt(indexPath);
    if (!row) return;
    if (settingPage == kAccountPage) chooseAccountRow(*row);
    else chooseMainRow(*row);
}

void SettingsViewController::pushPage(int page, const SettingsCellEntity& row) {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto next = std::make_shared<SettingsViewController>();
    next->settingPage = page;
    // Handed on so that the DONE button of the pushed page reports to the same delegate as the
    // first page.
    next->delegate = delegate.get();
    next->setTitle(row.cellTitle);
    if (page == kAccountPage) {
        // A row whose value is of another type gives a null pointer here, and the page then opens
        // with no rows.
        if (auto* rows = std::get_if<SettingsRows>(&row.cellValue)) next->accountInfoItems = *rows;
    } else if (auto* names = std::get_if<std::vector<std::string>>(&row.cellValue)) {
        next->languageItems = *names;
    }
    navigation->pushViewController(next, true);
}

void SettingsViewController::chooseMainRow(const SettingsCellEntity& row) {
    auto session = LoginMode::sharedInstance();
    switch (row.cellType) {
    case kAccountRow: pushPage(kAccountPage, row); break;
    case kLanguageRow: pushPage(kLanguagePage, row); break;
    case kAboutRow: {
        auto* navigation = navigationController();
        if (!navigation) break;
        auto about = std::make_shared<AboutViewController>();
        about->delegate = delegate.get();
        about->viewWidth = navigation->view()->bounds().width();
        about->setTitle(row.cellTitle);
        navigation->pushViewController(about, true);
        break;
    }
    case kRestoreShortcutRow:
        ConfigManager::sharedInstance()->setIsShowDemoShortcut(true);
        showAlert(0, Language::text("NOTIFICATION"), Language::text("RESTORESUCESS"), Language::text("OK"), {});
        break;
    case kFullSyncRow:
        // The demo login is tested first, so such a user gets the sign-up offer even while a sync
        // is running. Nothing starts from this case itself: the kFullSyncAlert answer leads to
        // startFullSync.
        if (session->loginType == LoginMode::Demo) {
            showAlert(kDemoAlert, Language::text("NOTIFICATION"), Language::text("DEMOMODELOGIN"),
                      Language::text("ISEE"), Language::text("SIGNUPNOW"));
        } else if (SyncModel::sharedInstance()->isDownloading) {
            // A full sync asked for now would be lost when the running one ends.
            showAlert(0, Language::text("NOTIFICATION"), Language::text("SYNCRUNNINGFULLSYNCLATER"),
                      Language::text("OK"), {});
        } else {
            showAlert(kFullSyncAlert, Language::text("NOTIFICATION"), Language::text("PERFORMFULLSYNC"),
                      Language::text("CANCEL"), Language::text("UPDATE"));
        }
        break;
    case kCheckVersionRow: session->checkAppVersion(false); break;
    case kLogoutRow:
        showAlert(kLogoutAlert, Language::text("NOTIFICATION"), Language::text("SURELOGOUT"), Language::text("CANCEL"),
                  Language::text("SURE"));
        break;
    default: break;
    }
}

void SettingsViewController::chooseAccountRow(const SettingsCellEntity& row) {
    // The company and user name rows only display; the user name is changed through the edit
    // button in its cell.
    if (row.cellType != kOpenCmsRow) return;
    int access = LoginMode::sharedInstance()->userAccess;
    // Access values 0 and 2 open the page at once. With any other value the user is warned first
    // and may still go on, through kCmsAlert, to the same address.
    if (access != 0 && access != 2) {
        showAlert(kCmsAlert, Language::text("NOCMSACCESS"), Language::text("NOCMSACCESSNOTE"), Language::text("CANCEL"),
                  Language::text("OPENCMS"));
        return;
    }
    fnd::openURL(managementPageAddress());
}

std::string SettingsViewController::managementPageAddress() {
    auto session = LoginMode::sharedInstance();
    // The ids are escaped because a reserved character would break up the query: a client ID of
    // A&B, put in raw, would be read as client_id=A followed by a separate parameter B.
    return "http://" + PublicFunction::GetServer()->imageUrlStr() +
           "/administrator/index.php?option=com_login&username=" + fnd::percentEscape(session->acountID) +
           "&client_id=" + fnd::percentEscape(session->clientID) + "&lang=" + (chineseInterface() ? "zh-CN" : "en-GB");
}

void SettingsViewController::showAlert(int tag, const std::string& title, const std::string& message,
                                       const std::string& cancel, const std::string& other) {
    // An empty text for the other button leaves the alert with its cancel button alone. Tag 0
    // marks a plain notice, which gets no delegate and so never calls back; every alert with an
    // action needs a nonzero tag.
    std::vector<std::string> others;
    if (!other.empty()) others.push_back(other);
    auto alert = std::make_shared<ui::AlertView>(
        title, message, tag ? static_cast<ui::AlertViewDelegate*>(this) : nullptr, cancel, others);
    alert->setTag(tag);
    alert->show();
}

void SettingsViewController::startFullSync() {
    auto sync = SyncModel::sharedInstance();
    // Asked again although chooseMainRow has checked it, since a sync may have begun while the
    // question was on the screen.
    if (sync->isDownloading) {
        showAlert(0, Language::text("NOTIFICATION"), Language::text("SYNCRUNNINGFULLSYNCLATER"), Language::text("OK"),
                  {});
        return;
    }
    closeSettings(true, true);
    // Both flags are set before the sync screen is brought up, so that it finds the full sync
    // already requested. The settings sheet has been told to close by then.
    sync->isSyncAllData = true;
    sync->needUpdate = true;
    if (auto* app = VantorelAppDelegate::sharedAppDelegate()) app->showSyncController();
}

void SettingsViewController::clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) {
    // Index 1 is the confirming button; cancel and anything else leave things as they are.
    if (!alert || buttonIndex != 1) return;
    // Closing the sheet lets go of this page: the alert must not call back afterwards.
    alert->delegate = nullptr;
    // The hold inside closeSettingsSheet ends when that call returns, but the cases below go on
    // after it, so the page is kept for the whole switch.
    auto keep = shared_from_this();
    switch (alert->tag()) {
    case kLogoutAlert:
        // The logout closes without animation and without telling the delegate, because the login
        // page is called up directly afterwards.
        closeSettings(false, false);
        if (auto* app = VantorelAppDelegate::sharedAppDelegate()) app->showLoginPage();
        break;
    case kFullSyncAlert: startFullSync(); break;
    case kCmsAlert: fnd::openURL(managementPageAddress()); break;
    case kDemoAlert: screenHooks(nullptr).openSignUpPage(); break;
    default: break;
    }
}
