/*
 * Reads and writes favourite products through the shared database. Listing joins favourites to the
 * product table and adapts each SKU to the current client, while the single lookup reads the
 * favourite table alone. When no database is available, reads give an empty result and writes do
 * nothing.
 */
#include "FavoriteModel.h"

#include "RecordReaders.h"

namespace {
std::shared_ptr<vantorel_favorite_Entity> readFavorite(const ResultSet& row) {
    auto entry = std::make_shared<vantorel_favorite_Entity>();
    entry->product_id = row.intForColumn("product_id");
    entry->product_sku = row.stringForColumn("product_sku");
    entry->product_name = row.stringForColumn("product_name");
    return entry;
}
} // namespace

// The inner join drops a favourite whose product row is gone, and the publish test drops those
// marked -1. A null publish state is dropped as well, because comparing null with <> is not true
// in SQL.
RecordList<vantorel_favorite_Entity> FavoriteModel::getFavorites() {
    RecordList<vantorel_favorite_Entity> entries;
    auto db = database();
    if (!db) return entries;
    auto rows = db->executeQuery("SELECT t1.*  FROM vantorel_favorite t1,vantorel_product t2 where "
                                 "t1.product_id = t2.product_id and t2.product_publish <> -1");
    while (rows.next()) {
        auto entry = readFavorite(rows);
        // The stored SKU is replaced only in the returned record; the table keeps its own value.
        entry->product_sku = RecordReaders::shownSku(entry->product_sku, entry->product_id, client().clientID);
        entries.push_back(entry);
    }
    return entries;
}

// Unlike the list, this finds a favourite even when its product is missing or marked -1, and
// returns the SKU as stored.
std::shared_ptr<vantorel_favorite_Entity> FavoriteModel::getFavoriteByFavoriteId(int productId) {
    auto db = database();
    if (!db) return nullptr;
    auto rows = db->executeQuery("select * from vantorel_favorite where  product_id = ?", {productId});
    return rows.next() ? readFavorite(rows) : nullptr;
}

bool FavoriteModel::saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku,
                                           const std::optional<std::string>& name) {
    auto db = database();
    if (!db) return false;
    return db->executeUpdate("INSERT INTO vantorel_favorite(product_id,product_sku,product_name) VALUES(?,?,?);",
                             {productId, sku, name});
}

void FavoriteModel::deleteSingleFavoriteByFavoriteId(int productId) {
    if (auto db = database()) db->executeUpdate("delete from vantorel_favorite where product_id = ?", {productId});
}

void FavoriteModel::deleteAllFavorites() {
    if (auto db = database()) db->executeUpdate("delete from vantorel_favorite");
}
