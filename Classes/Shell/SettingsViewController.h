#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/WeakRef.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class SettingsCellEntity;
using SettingsRows = std::vector<std::shared_ptr<SettingsCellEntity>>;

// One row of a settings page.
class SettingsCellEntity {
public:
    using Value = std::variant<std::monostate, std::string, bool, SettingsRows, std::vector<std::string>>;
    SettingsCellEntity(int type, std::string title, Value value = {})
        : cellType(type), cellTitle(std::move(title)), cellValue(std::move(value)) {}
    int cellType;
    std::string cellTitle;
    Value cellValue;
    std::string text() const {
        auto* t = std::get_if<std::string>(&cellValue);
        return t ? *t : std::string();
    }
};

class SettingsViewControllerDelegate : public ui::Referable {
public:
    // The settings closed: the settings button is no longer shown selected.
    virtual void deselectButton() {}
};

// Closes the settings sheet that holds the page and, when given, tells the delegate.
void closeSettingsSheet(ui::ViewController& page, bool animated, SettingsViewControllerDelegate* tell);
// Puts the DONE button, in the current language, on a page of the settings: it
// closes the whole sheet, animated, and tells the delegate.
void showSettingsDoneButton(ui::ViewController& page, ui::WeakRef<SettingsViewControllerDelegate> delegate);

// The row with the switch that lists the customers hidden on this device too.
class SwitchTableViewCell : public ui::TableViewCell {
public:
    explicit SwitchTableViewCell(const std::string& reuseIdentifier);
    // Made on first use, with the stored state.
    ui::Switch* swichShowAll();
    void switchValueChanged();
    void layoutSubviews() override;

    static constexpr const char* kSwitchChangeNotification = "SETTINGS_SWITCH_CHANGE_NOTIFATION";

private:
    std::shared_ptr<ui::Switch> switch_;
};

// The settings in a form sheet: the first page (account, switches, full sync,
// language, version, about, logout), the account page and the language page,
// each one of these in the same navigation controller.
class SettingsViewController : public ui::TableViewController,
                               public LanguageManagerDelegate,
                               private ui::AlertViewDelegate {
public:
    enum Page { kMainPage = 0, kAccountPage = 1, kLanguagePage = 2 };
    enum RowType {
        kAccountRow = 0,
        kShowAllCustomerRow = 1,
        kRestoreShortcutRow = 2,
        kFullSyncRow = 3,
        kLanguageRow = 4,
        kCheckVersionRow = 6,
        kAboutRow = 7,
        kLogoutRow = 8,
    };
    enum AccountRowType { kCompanyNameRow = 0, kUserNameRow = 1, kOpenCmsRow = 2 };
    enum AlertTag { kLogoutAlert = 1000, kFullSyncAlert = 1001, kCmsAlert = 1002, kDemoAlert = 1003 };

    SettingsViewController();
    int settingPage = kMainPage;
    SettingsRows accountInfoItems;
    std::vector<std::string> languageItems;
    ui::WeakRef<SettingsViewControllerDelegate> delegate;

    // The first page's rows by section, built on first use.
    const std::map<int, SettingsRows>& groups();

    void viewDidLoad() override;
    void doneButtonTapped();
    void notifiChangelanguage() override;

    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;

    // The management page of the account, its ids escaped as query values.
    static std::string managementPageAddress();
    static const std::vector<std::string>& languageNames();

private:
    std::shared_ptr<SettingsCellEntity> rowAt(ui::IndexPath indexPath);
    void chooseMainRow(const SettingsCellEntity& row);
    void chooseAccountRow(const SettingsCellEntity& row);
    void pushPage(int page, const SettingsCellEntity& row);
    void showAlert(int tag, const std::string& title, const std::string& message, const std::string& cancel,
                   const std::string& other);
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void closeSettings(bool animated, bool tellDelegate);
    void startFullSync();
    void titleDoneButton();

    std::map<int, SettingsRows> groups_;
};
