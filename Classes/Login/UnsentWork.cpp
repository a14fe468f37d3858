/*
 * Carries rows that exist only on the device across the deletion of the client's database.
 * keepUnsentWork() copies them into memory, restoreUnsentWork() writes them into the fresh
 * database in one transaction, and removeClientDataKeepingUnsentWork() puts the deletion between
 * the two. A null result from the reading means "could not read" and stops the resync, while an
 * object without tables means "nothing to keep". Column names travel with the rows, so the old and
 * the fresh schema may differ.
 */
#include "Classes/Login/UnsentWork.h"

#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {

// The rows kept, table by table in the order they go back (parents first).
struct Selection {
    // Used for the existence check, for the log and as the target of the INSERT, so it must name
    // the table that sql reads.
    const char* table;
    const char* sql;
};

// A row is kept when either its own id or its customer's is negative: an address with id -3 of
// customer 12 goes in too. An order whose uploaded is NULL counts as not uploaded. The item query
// repeats the order condition, so change both together or lines get parted from their orders.
const Selection kSelections[] = {
    {"vantorel_customer", "SELECT * FROM vantorel_customer WHERE customer_id < 0"},
    {"vantorel_customer_attribute",
     "SELECT * FROM vantorel_customer_attribute WHERE customer_id < 0 OR attribute_id < 0"},
    {"vantorel_customer_address", "SELECT * FROM vantorel_customer_address WHERE customer_id < 0 OR id < 0"},
    {"vantorel_customer_contact", "SELECT * FROM vantorel_customer_contact WHERE customer_id < 0 OR contact_id < 0"},
    {"vantorel_quote_order", "SELECT * FROM vantorel_quote_order WHERE IFNULL(uploaded, 0) = 0"},
    {"vantorel_quote_order_item",
     "SELECT * FROM vantorel_quote_order_item WHERE order_id IN (SELECT order_id FROM vantorel_quote_order "
     "WHERE IFNULL(uploaded, 0) = 0)"},
};

// Column names come from our own schema; anything else never reaches SQL text.
bool isPlainIdentifier(const std::string& name) {
    // An empty name is refused as well. The lambda takes unsigned char because std::isalnum is
    // undefined for negative values, which a plain char may hold.
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Keeps SQLite's own storage class, so an id goes back as an integer and a NULL stays NULL.
SqlValue columnValue(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<long long>(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(statement, index));
    case SQLITE_NULL: return SqlValue();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        // The length comes from sqlite3_column_bytes, asked after the text so that it counts the
        // UTF-8 form; a value with a zero byte inside is therefore not cut short.
        return SqlValue(
            std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, index))));
    }
    }
}

std::vector<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::vector<std::string> columns;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr) != SQLITE_OK)
        return columns;
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (name) columns.emplace_back(name);
    }
    sqlite3_finalize(statement);
    return columns;
}

} // namespace

std::shared_ptr<UnsentWork> UnsentWork::keepUnsentWork() {
    auto work = std::make_shared<UnsentWork>();
    std::string path = DataAccessManager::dataFilePath();
    if (path.empty() || !fnd::FileManager::fileExists(path)) return work;
    auto data = DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    // The file exists but cannot be opened: answering with an empty object here would let the
    // caller delete work it never saw.
    if (!data->hasModels() || !db || !db->isOpen()) return nullptr;
    for (const auto& selection : kSelections) {
        // A database without this table has no such rows to lose, so this is no failure.
        if (!db->tableExists(selection.table)) continue;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db->handle(), selection.sql, -1, &statement, nullptr) != SQLITE_OK) {
            fnd::Log("could not read the unsent rows of %s: %s", selection.table, sqlite3_errmsg(db->handle()));
            sqlite3_finalize(statement);
            return nullptr;
        }
        Table table{selection.table, {}, {}};
        int count = sqlite3_column_count(statement);
        for (int i = 0; i < count; ++i) table.columns.emplace_back(sqlite3_column_name(statement, i));
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            SqlValues row;
            row.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) row.push_back(columnValue(statement, i));
            table.rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        // The loop ends on whatever is not a row, errors included. Only SQLITE_DONE proves the
        // list complete: an error after 3 of 5 rows must not pass as 3 kept rows.
        if (rc != SQLITE_DONE) {
            fnd::Log("could not read the unsent rows of %s", selection.table);
            return nullptr;
        }
        // Tables without rows are left out, which is what lets empty() look at tables_ alone.
        if (!table.rows.empty()) work->tables_.push_back(std::move(table));
    }
    return work;
}

// With nothing kept it succeeds without opening a database. Otherwise one failing row fails the
// whole restore, since each early return leaves before commit().
bool UnsentWork::restoreUnsentWork() const {
    if (empty()) return true;
    auto data = DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    if (!data->hasModels() || !db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    for (const auto& table : tables_) {
        // Only the columns the fresh table has too, in the kept order.
        auto fresh = columnsOf(db->handle(), table.name);
        std::vector<std::size_t> picked;
        std::string names, marks;
        // Kept columns a, b, c against a fresh table with a and c give picked {0, 2}, names
        // "a","c" and marks ?,?; each row then binds row[0] and row[2]. The three must grow
        // together, or values land in the wrong columns.
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const auto& column = table.columns[i];
            if (!isPlainIdentifier(column) || std::find(fresh.begin(), fresh.end(), column) == fresh.end()) continue;
            picked.push_back(i);
            names += (names.empty() ? "\"" : ",\"") + column + "\"";
            marks += marks.empty() ? "?" : ",?";
        }
        // The fresh table is missing or shares no column with the kept one: its rows have nowhere
        // to go, and skipping them would report lost work as restored.
        if (picked.empty()) return false;
        // A row the fresh database already holds under the same unique key gives way to the kept
        // one.
        std::string sql = "INSERT OR REPLACE INTO \"" + table.name + "\"(" + names + ") VALUES(" + marks + ")";
        for (const auto& row : table.rows) {
            SqlValues values;
            values.reserve(picked.size());
            for (std::size_t i : picked) values.push_back(row[i]);
            if (!db->executeUpdate(sql, values)) return false;
        }
    }
    return transaction.commit();
}

bool UnsentWork::empty() const { return tables_.empty(); }

// Gives 0 both for a table that had nothing unsent and for a name that is not among the
// selections.
std::size_t UnsentWork::rowCount(const std::string& table) const {
    for (const auto& kept : tables_)
        if (kept.name == table) return kept.rows.size();
    return 0;
}

// A client folder "acme" gives "unsent-acme.sqlite". The caller treats an empty path as having no
// place for the copy and stops.
std::string UnsentWork::safetyCopyPath(const std::string& clientFolderName) {
    return fnd::FileManager::childPath(fnd::AppPaths::applicationSupport(), "unsent-" + clientFolderName + ".sqlite");
}

// The order carries the guarantee: read, copy, release the connection, delete, restore, drop the
// copy. Each Stopped return lies before the deletion, so the client data is still in place then.
UnsentWork::Resync UnsentWork::removeClientDataKeepingUnsentWork(const std::function<void()>& removeClientData) {
    auto work = keepUnsentWork();
    if (!work) {
        fnd::Log("full resync stopped: the unsent work could not be read");
        return Resync::Stopped;
    }
    std::string copy;
    if (!work->empty()) {
        // The name is taken while the client folder is still there; copy stays empty when there is
        // no unsent work, and no file is made.
        copy = safetyCopyPath(fnd::FileManager::lastPathComponent(DataAccessManager::clientFolderPath()));
        if (copy.empty()) {
            fnd::Log("full resync stopped: the client folder names no safety copy");
            return Resync::Stopped;
        }
        fnd::FileManager::removeItem(copy);
        if (!fnd::FileManager::copyItem(DataAccessManager::dataFilePath(), copy)) {
            fnd::FileManager::removeItem(copy); // a partial copy is no copy
            fnd::Log("full resync stopped: the database could not be copied to %s", copy.c_str());
            return Resync::Stopped;
        }
    }
    // The connection goes before its file does; the next use opens a fresh one.
    DataAccessManager::releaseDataModel();
    if (removeClientData) removeClientData();
    // No copy was made in this case, so there is none to remove.
    if (work->empty()) return Resync::Done;
    if (!work->restoreUnsentWork()) {
        fnd::Log("could not put the unsent quote orders back; the old database waits at %s", copy.c_str());
        // The deletion has already happened, so this cannot be reported as Stopped. The copy is
        // left on disk because it still holds the rows.
        return Resync::RestoreFailed;
    }
    fnd::FileManager::removeItem(copy);
    return Resync::Done;
}
