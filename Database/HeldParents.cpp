#include "Database/HeldParents.h"

#include "Database/SharedDatabase.h"

// Collects the query's first column as a set; a query without rows gives an empty set, not
// nullopt.
std::optional<HeldParents> HeldParents::read(SharedDatabase& db, const std::string& sql) {
    auto rows = db.executeQuery(sql);
    if (!rows.isOpen()) return std::nullopt;
    HeldParents held;
    while (rows.next()) held.ids_.insert(rows.longForColumnIndex(0));
    return held;
}
