#pragma once

#include "Database/ConfigEntity.h"
#include "Database/ConfigMode.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The client's configuration as every screen reads it: which modules are shown,
// the catalogue's left panel, whether quote prices may be edited; also the
// in-memory reload flags of the sync and two switches kept in the user defaults.
// Made on the main thread on first use and used there only.
class ConfigManager {
public:
    // Module indexes of isOnShow().
    enum Module { Home = 0, Category = 1, Customer = 2, Inventory = 3, Library = 4, Order = 5, Sync = 6, Settings = 7 };

    static std::shared_ptr<ConfigManager> sharedInstance();
    static void freeInstance();

    // Stores the rows and takes the module flags from the "configuration" row.
    void syncConfigData(const std::optional<ConfigEntityList>& rows);
    // The "configuration" row; a record with empty fields when there is none.
    std::shared_ptr<ConfigEntity> queryConfig();

    // The settings are always shown; the other modules by their stored flag, and
    // not at all while no flag is stored.
    bool isOnShow(int index) const;
    std::optional<std::string> leftPanelType();
    bool couldModifyPrice();

    // Per user and client: true also lists the customers hidden on this device.
    bool isShowAllCustomer();
    void setIsShowAllCustomer(bool show);
    bool isShowDemoShortcut();
    void setIsShowDemoShortcut(bool show);

    // Drops the data store so that the next use opens the database of the client
    // the session holds now.
    void resetUserData();

    // Reload flags by name ("Needreloadcatelog", "Needreloadlibrary",
    // "Needreloadcustomer"), each "YES" or "NO"; no flag means no reload asked.
    std::map<std::string, std::string>& flagDic() { return flagDic_; }

    const std::optional<std::vector<std::string>>& modelDescArray() const { return modelDescArray_; }
    void setModelDescArray(std::optional<std::vector<std::string>> flags) { modelDescArray_ = std::move(flags); }

    // The module flags a "configuration" value holds: its text split at ",".
    static std::optional<std::vector<std::string>> flagsFromDesc(const std::optional<std::string>& desc);
    // The truth of a flag text: after leading blanks, a sign and zeros, it begins
    // with Y, T (either case) or a digit 1 to 9.
    static bool flagIsTrue(const std::string& text);

    ConfigManager(const ConfigManager&) = delete;
    ConfigManager& operator=(const ConfigManager&) = delete;

private:
    ConfigManager() = default;
    static std::string showAllCustomerKey();

    std::map<std::string, std::string> flagDic_;
    std::optional<std::vector<std::string>> modelDescArray_;
};
