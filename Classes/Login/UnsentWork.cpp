#include "Classes/Login/UnsentWork.h"

#include "Database/DataAccessManager.h"
#include "Database/SharedDatabase.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <set>
#include <vector>

namespace fm = fnd::FileManager;

namespace UnsentWork {

namespace {
const char* const kKeptName = "unsent-work.sqlite";
const char* const kUnsentOrders = "(uploaded = 0 OR uploaded IS NULL)";

struct KeptTable {
    const char* name;
    const char* condition;
};
const KeptTable kKeptTables[] = {
    {"vantorel_customer", "customer_id < 0"},
    {"vantorel_customer_address", "customer_id < 0"},
    {"vantorel_customer_contact", "customer_id < 0"},
    {"vantorel_customer_attribute", "customer_id < 0"},
    {"vantorel_quote_order", kUnsentOrders},
    {"vantorel_quote_order_item", "order_id IN (SELECT order_id FROM kept.vantorel_quote_order WHERE "
                                  "(uploaded = 0 OR uploaded IS NULL))"},
};

std::vector<std::string> columnsOf(SharedDatabase& db, const std::string& schema, const std::string& table) {
    std::vector<std::string> columns;
    auto rows = db.executeQuery("PRAGMA " + schema + ".table_info(" + table + ")");
    while (rows.next()) {
        if (auto name = rows.stringForColumn("name")) columns.push_back(*name);
    }
    rows.close();
    return columns;
}

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}
} // namespace

std::string keep(bool& failed) {
    failed = false;
    std::string database = DataAccessManager::dataFilePath();
    if (database.empty() || !fm::fileExists(database)) return {};
    std::string copy = fm::appendingPathComponent(fnd::AppPaths::tmp(), kKeptName);
    fm::removeItem(copy);
    if (!fm::copyItem(database, copy)) {
        fnd::Log("the unsent work of this client could not be set aside");
        failed = true;
        return {};
    }
    return copy;
}

bool restore(const std::string& keptPath) {
    if (keptPath.empty()) return true;
    bool ok = false;
    auto data = DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    if (data->hasModels() && db && db->isOpen() && db->executeUpdate("ATTACH DATABASE ? AS kept", {keptPath})) {
        {
            Transaction transaction(*db, Transaction::Mode::Exclusive);
            ok = transaction.began();
            for (const auto& table : kKeptTables) {
                if (!ok) break;
                auto fresh = columnsOf(*db, "main", table.name);
                auto old = columnsOf(*db, "kept", table.name);
                std::set<std::string> present(fresh.begin(), fresh.end());
                std::string columns;
                for (const auto& column : old) {
                    if (!present.count(column)) continue;
                    if (!columns.empty()) columns += ",";
                    columns += quoted(column);
                }
                if (columns.empty()) continue; // the old database had no such table
                ok = db->executeUpdate(std::string("INSERT OR REPLACE INTO main.") + table.name + "(" + columns +
                                       ") SELECT " + columns + " FROM kept." + table.name + " WHERE " +
                                       table.condition);
            }
            ok = ok && transaction.commit();
        }
        db->executeUpdate("DETACH DATABASE kept");
    }
    if (!ok) fnd::Log("the unsent work of this client could not be put back");
    // Kept only when it could not be put back, for a later look.
    if (ok) fm::removeItem(keptPath);
    return ok;
}

} // namespace UnsentWork
