/*
 * Answers configuration questions from three places: rows in the data store, module flags held in
 * memory, and the user defaults. syncConfigData() stores new rows and then rebuilds the module
 * flags from the store. isOnShow() reads only those flags, so until a sync or setModelDescArray()
 * has supplied them it shows the settings alone. The left panel and price settings are queried
 * from the store on each call.
 */
#include "ConfigManager.h"

#include "Classes/Common/SessionIdentity.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cstdlib>

namespace {

const char* const kShortcutKey = "MOD_SHORTCUT_SHOW";

// The result is absent both when there is no such row and when the row has no text.
std::optional<std::string> descOfRow(const char* cfgType) {
    auto row = DataAccessManager::sharedDataModel()->queryConfig(std::string(cfgType));
    return row ? row->desc : std::nullopt;
}
} // namespace

std::shared_ptr<ConfigManager> ConfigManager::sharedInstance() {
    // The constructor is private, so std::make_shared could not reach it; a lambda inside a member
    // function can.
    return ServiceSlot<ConfigManager>::current().get(
        [] { return std::shared_ptr<ConfigManager>(new ConfigManager()); });
}

void ConfigManager::freeInstance() { ServiceSlot<ConfigManager>::current().reset(); }

void ConfigManager::syncConfigData(const std::optional<ConfigEntityList>& rows) {
    // Absent rows leave the store and the flags as they were; a list that is present but empty
    // still goes through.
    if (!rows) return;
    DataAccessManager::sharedDataModel()->syncConfigData(rows);
    // The flags are read back from the store, not from the rows passed in. Without a
    // "configuration" row the text is absent, and so is the flag list.
    setModelDescArray(flagsFromDesc(queryConfig()->desc));
}

std::shared_ptr<ConfigEntity> ConfigManager::queryConfig() {
    auto row = DataAccessManager::sharedDataModel()->queryConfig(std::string("configuration"));
    return row ? row : std::make_shared<ConfigEntity>();
}

std::optional<std::vector<std::string>> ConfigManager::flagsFromDesc(const std::optional<std::string>& desc) {
    if (!desc) return std::nullopt;
    std::vector<std::string> flags;
    std::string::size_type start = 0;
    while (true) {
        auto comma = desc->find(',', start);
        // Empty pieces are kept so that each flag stays at its module's index: "1,0,,1" gives "1",
        // "0", "" and "1". An empty text gives one empty flag.
        flags.push_back(desc->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return flags;
}

bool ConfigManager::flagIsTrue(const std::string& text) {
    std::string::size_type i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    // Only one sign is skipped: " +01" comes down to "1" and is true, "0" runs out of characters
    // and is false, and "NO" stops at N and is false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

bool ConfigManager::isOnShow(int index) const {
    // Tested before the list, so the settings stay reachable when no flags are held.
    if (index == Settings) return true;
    // A short or missing flag list hides what it does not name.
    if (!modelDescArray_ || index < 0 || static_cast<size_t>(index) >= modelDescArray_->size()) return false;
    return flagIsTrue((*modelDescArray_)[static_cast<size_t>(index)]);
}

std::optional<std::string> ConfigManager::leftPanelType() { return descOfRow("left_panel"); }

bool ConfigManager::couldModifyPrice() {
    auto desc = descOfRow("modify_price");
    if (!desc || desc->empty()) return false;
    // atoll reads the leading number: "1" allows editing, while "0" and a text without a number
    // such as "yes" do not.
    return std::atoll(desc->c_str()) != 0;
}

std::string ConfigManager::showAllCustomerKey() {
    auto session = SessionIdentity::current();
    // Account "7" and client "3" give "7_3_showAllCustomer", so each pair keeps its own switch.
    return session->acountID + "_" + session->clientID + "_" + "showAllCustomer";
}

bool ConfigManager::isShowAllCustomer() {
    auto& defaults = fnd::UserDefaults::standard();
    std::string key = showAllCustomerKey();
    // A switch that was never set counts as on.
    if (!defaults.hasKey(key)) return true;
    return defaults.boolForKey(key);
}

void ConfigManager::setIsShowAllCustomer(bool show) {
    fnd::UserDefaults::standard().setBool(showAllCustomerKey(), show);
}

bool ConfigManager::isShowDemoShortcut() {
    auto value = fnd::UserDefaults::standard().stringForKey(kShortcutKey);
    if (!value || value->empty()) return true;
    // Only the exact text "NO" turns the shortcut off.
    return *value != "NO";
}

void ConfigManager::setIsShowDemoShortcut(bool show) {
    fnd::UserDefaults::standard().setString(kShortcutKey, show ? "YES" : "NO");
}

// The module flags and reload flags in memory stay as they are; only the store is released.
void ConfigManager::resetUserData() { DataAccessManager::releaseDataModel(); }
