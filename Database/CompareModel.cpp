/*
 * Reads and writes the stored comparison list. One row reader serves both the full listing and the
 * single lookup. The listing checks each entry against the product table and adjusts its SKU for
 * display, while the single lookup returns the row as stored. Without a database the reads give an
 * empty list or null, the save gives false and the deletes do nothing.
 */
#include "CompareModel.h"

#include "RecordReaders.h"

namespace {
std::shared_ptr<vantorel_compare_Entity> readCompare(const ResultSet& row) {
    auto entry = std::make_shared<vantorel_compare_Entity>();
    entry->product_id = row.intForColumn("product_id");
    entry->product_sku = row.stringForColumn("product_sku");
    entry->product_name = row.stringForColumn("product_name");
    return entry;
}
} // namespace

RecordList<vantorel_compare_Entity> CompareModel::getCompares() {
    RecordList<vantorel_compare_Entity> entries;
    auto db = database();
    if (!db) return entries;
    // The inner block destroys the first result set before the product lookups start, so the two
    // queries do not overlap.
    RecordList<vantorel_compare_Entity> stored;
    {
        auto rows = db->executeQuery("select * from vantorel_compare");
        while (rows.next()) stored.push_back(readCompare(rows));
    }
    for (const auto& entry : stored) {
        // With no product row this stays 0 and the entry is listed; a stored -1 drops it.
        int publish = 0;
        auto rows =
            db->executeQuery("select product_publish from vantorel_product where product_id = ?", {entry->product_id});
        if (rows.next()) publish = rows.intForColumn("product_publish");
        // -1: deleted on the server.
        if (publish == -1) continue;
        // Changes the record in memory only; the table keeps the stored SKU.
        entry->product_sku = RecordReaders::shownSku(entry->product_sku, entry->product_id, client().clientID);
        entries.push_back(entry);
    }
    return entries;
}

std::shared_ptr<vantorel_compare_Entity> CompareModel::getCompareByCompareId(int productId) {
    auto db = database();
    if (!db) return nullptr;
    auto rows = db->executeQuery("select * from vantorel_compare where  product_id = ?", {productId});
    return rows.next() ? readCompare(rows) : nullptr;
}

bool CompareModel::saveToDatabaseCompare(int productId, const std::optional<std::string>& sku,
                                         const std::optional<std::string>& name) {
    auto db = database();
    if (!db) return false;
    return db->executeUpdate("INSERT INTO vantorel_compare(product_id,product_sku,product_name) VALUES(?,?,?);",
                             {productId, sku, name});
}

void CompareModel::deleteSingleCompareByCompareId(int productId) {
    if (auto db = database()) db->executeUpdate("delete from vantorel_compare where product_id = ?", {productId});
}

void CompareModel::deleteAllCompare() {
    if (auto db = database()) db->executeUpdate("delete  from vantorel_compare");
}
