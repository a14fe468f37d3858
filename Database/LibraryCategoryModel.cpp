/*
 * Keeps two tables: library categories, saved as a batch and read back when published, and file
 * updates, each recording the old name and type of a file. An update is saved singly, found
 * through the id list or by file id, and stays until it is deleted by that id. The migration adds
 * the two columns that the update methods write and read.
 */
#include "LibraryCategoryModel.h"

RecordList<vantorel_library_category_Entity> LibraryCategoryModel::getLibraryCategorys() {
    RecordList<vantorel_library_category_Entity> categories;
    auto db = database();
    if (!db) return categories;
    // Sorting is by name; the ordering column is loaded into the record but does not affect the
    // sequence.
    auto rows = db->executeQuery("select * from vantorel_library_category where published = 1 order by name");
    while (rows.next()) {
        auto category = std::make_shared<vantorel_library_category_Entity>();
        category->categoryID = rows.intForColumn("id");
        category->name = rows.stringForColumn("name");
        category->ordering = rows.intForColumn("ordering");
        category->published = rows.intForColumn("published");
        categories.push_back(category);
    }
    return categories;
}

bool LibraryCategoryModel::saveToDatabaseLibraryCategory(
    const OptionalRecordList<vantorel_library_category_Entity>& categories) {
    // An absent list fails at once, whereas an empty list goes through the batch and inserts
    // nothing. Null entries inside a list are passed over.
    if (!categories) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& c : *categories) {
            if (!c) continue;
            if (!db.executeUpdate(
                    "INSERT or REPLACE INTO vantorel_library_category(id,name,ordering,published) VALUES(?,?,?,?);",
                    {c->categoryID, c->name, c->ordering, c->published})) {
                return false;
            }
        }
        return true;
    });
}

// Answers false for a null update or when there is no database, otherwise with the result of the
// insert.
bool LibraryCategoryModel::saveToDatabaseLibraryUpdate(
    const std::shared_ptr<vantorel_library_files_update_Entity>& update) {
    if (!update) return false;
    auto db = database();
    if (!db) return false;
    return db->executeUpdate(
        "INSERT or REPLACE INTO vantorel_update(fileId,old_file_name,old_file_type) VALUES(?,?,?);",
        {update->fileID, update->oldFileName, update->oldFileType});
}

std::vector<int> LibraryCategoryModel::getAllLibFileUpdateIDs() {
    std::vector<int> ids;
    auto db = database();
    if (!db) return ids;
    auto rows = db->executeQuery("select fileId from vantorel_update");
    while (rows.next()) ids.push_back(rows.intForColumn("fileId"));
    return ids;
}

std::shared_ptr<vantorel_library_files_update_Entity> LibraryCategoryModel::getLibFileUpdateByFileID(int fileId) {
    auto db = database();
    if (!db) return nullptr;
    auto rows = db->executeQuery("select * from vantorel_update where fileId = ?", {fileId});
    // Stays null when no row matches. Each row read makes a fresh record, so the last one would be
    // returned if there were several.
    std::shared_ptr<vantorel_library_files_update_Entity> update;
    while (rows.next()) {
        update = std::make_shared<vantorel_library_files_update_Entity>();
        update->fileID = rows.intForColumn("fileId");
        update->oldFileName = rows.stringForColumn("old_file_name");
        update->oldFileType = rows.stringForColumn("old_file_type");
    }
    return update;
}

void LibraryCategoryModel::deleteFileUpdateWithFileID(int fileId) {
    if (auto db = database()) db->executeUpdate("delete from vantorel_update where fileId = ?", {fileId});
}

MigrationResult LibraryCategoryModel::updateVersion() {
    // The first result is held in a variable and joined with &, which does not short-circuit, so
    // the second column is attempted even if adding the first did not succeed.
    auto result = addColumn("vantorel_update", "old_file_name", "VARCHAR DEFAULT NULL");
    return result & addColumn("vantorel_update", "old_file_type", "VARCHAR DEFAULT NULL");
}
