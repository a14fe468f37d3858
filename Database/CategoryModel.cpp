/*
 * Reads and saves the category tree, which is stored as rows that each name their parent. The
 * readers query the shared connection on each call and keep nothing, and without a connection they
 * give an empty or zero answer. Saving runs as one batch, so a list is stored whole or not at all.
 */
#include "CategoryModel.h"

namespace {
void fillCategory(vantorel_category_Entity& record, const ResultSet& row) {
    record.category_id = row.intForColumn("category_id");
    record.category_name = row.stringForColumn("category_name");
    record.category_code = row.stringForColumn("category_code");
    record.category_type = row.stringForColumn("category_type");
    record.category_publish = row.intForColumn("category_publish");
    record.category_ordering = row.intForColumn("category_ordering");
    record.category_parent_id = row.intForColumn("category_parent_id");
}
} // namespace

// Category 0 is left out by the id test; stored with parent 0, it would otherwise be listed as its
// own child.
RecordList<vantorel_category_Entity> CategoryModel::getCategoryWithParentCategoryid(int parentId) {
    RecordList<vantorel_category_Entity> categories;
    auto db = database();
    if (!db) return categories;
    auto rows = db->executeQuery("select * from vantorel_category where category_publish = 1 and "
                                 "category_parent_id = ? and category_id > 0 order by category_name",
                                 {parentId});
    while (rows.next()) {
        auto category = std::make_shared<vantorel_category_Entity>();
        fillCategory(*category, rows);
        categories.push_back(category);
    }
    return categories;
}

std::shared_ptr<vantorel_category_Entity> CategoryModel::getCategoryWithCategoryid(int categoryId) {
    auto category = std::make_shared<vantorel_category_Entity>();
    auto db = database();
    if (!db) return category;
    auto rows = db->executeQuery("select * from vantorel_category where category_publish = 1 and category_id = ?",
                                 {categoryId});
    while (rows.next()) fillCategory(*category, rows);
    return category;
}

// A 0 can also be the stored parent, so it does not tell whether the category exists.
int CategoryModel::getParentCategoryId(int categoryId) {
    auto db = database();
    if (!db) return 0;
    auto rows =
        db->executeQuery("select category_parent_id from vantorel_category where category_id = ?", {categoryId});
    int parent = 0;
    while (rows.next()) parent = rows.intForColumn("category_parent_id");
    return parent;
}

// Rows (0,4), (0,9) and (4,12) give 0 with 4 and 9, and 4 with 12. A parent without published
// children has no entry, and the ids come in no promised order.
std::map<int, std::vector<int>> CategoryModel::getPublishedChildIdsByParent() {
    std::map<int, std::vector<int>> children;
    auto db = database();
    if (!db) return children;
    auto rows = db->executeQuery("select category_parent_id, category_id from vantorel_category "
                                 "where category_publish = 1 and category_id > 0 and category_parent_id is not null");
    while (rows.next()) {
        children[static_cast<int>(rows.longForColumnIndex(0))].push_back(static_cast<int>(rows.longForColumnIndex(1)));
    }
    return children;
}

// Can exceed the size of getCategoryWithParentCategoryid() for the same parent, which leaves out
// ids of 0 and below.
int CategoryModel::getCategoryCountUnderCategoryid(int parentId) {
    auto db = database();
    if (!db) return 0;
    auto rows = db->executeQuery(
        "select count(*) from vantorel_category where category_publish = 1 and category_parent_id = ?", {parentId});
    return rows.next() ? static_cast<int>(rows.longForColumnIndex(0)) : 0;
}

// An absent list is refused before a transaction starts, while an empty one commits without
// changes and can answer true. Categories missing from the list keep their rows, as nothing is
// deleted first.
bool CategoryModel::saveToDatabaseCategory(const OptionalRecordList<vantorel_category_Entity>& categories) {
    if (!categories) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_category(category_id,category_name,category_code,"
                                  "category_type,category_publish,category_ordering,category_parent_id) "
                                  "VALUES(?,?,?,?,?,?,?)");
        for (const auto& c : *categories) {
            if (!c) continue;
            // The values are bound by position and must keep the order of the column list above.
            if (!insert.run({c->category_id, c->category_name, c->category_code, c->category_type, c->category_publish,
                             c->category_ordering, c->category_parent_id})) {
                // Ends the batch at the first refused row: if the third fails, the two before it
                // are rolled back as well.
                return false;
            }
        }
        return true;
    });
}
