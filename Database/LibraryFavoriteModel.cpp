/*
 * Stores library favourites as an id and a file name. Saving and migration share one create
 * statement, so the table has the same columns whichever of them runs first. Reads do not create
 * the table.
 */
#include "LibraryFavoriteModel.h"

namespace {
const char* const kCreateFavoriteTable =
    "create table if not exists vantorel_library_favorite(id INTEGER PRIMARY KEY NOT NULL,file_name VARCHAR(64))";
}

std::shared_ptr<vantorel_library_favorite_Entity> LibraryFavoriteModel::getFavoriteByFavoriteId(int fileId) {
    auto db = database();
    if (!db) return nullptr;
    auto rows = db->executeQuery("select * from vantorel_library_favorite where  id = ?", {fileId});
    // The id is the primary key, so at most one row can match and a single step is enough.
    if (!rows.next()) return nullptr;
    auto favourite = std::make_shared<vantorel_library_favorite_Entity>();
    favourite->id = rows.intForColumn("id");
    favourite->file_name = rows.stringForColumn("file_name");
    return favourite;
}

bool LibraryFavoriteModel::saveToDatabaseFavorite(int fileId, const std::optional<std::string>& fileName) {
    auto db = database();
    if (!db) return false;
    // Makes a save work before any migration has run; "if not exists" leaves an existing table and
    // its rows untouched. The result is not looked at, since the insert below decides the answer.
    db->executeUpdate(kCreateFavoriteTable);
    return db->executeUpdate("INSERT OR REPLACE INTO vantorel_library_favorite(id,file_name) VALUES(?,?);",
                             {fileId, fileName});
}

void LibraryFavoriteModel::deleteSingleFavoriteByFavoriteId(int fileId) {
    if (auto db = database()) db->executeUpdate("delete from vantorel_library_favorite where id = ?", {fileId});
}

std::vector<int> LibraryFavoriteModel::getAllFavoriteIds() {
    std::vector<int> ids;
    auto db = database();
    if (!db) return ids;
    auto rows = db->executeQuery("select id from vantorel_library_favorite", {});
    while (rows.next()) ids.push_back(rows.intForColumn("id"));
    return ids;
}

MigrationResult LibraryFavoriteModel::updateVersion() {
    return createTable("vantorel_library_favorite", kCreateFavoriteTable);
}
