#include "productAndcategoryXrefModel.h"

#include <unordered_set>

bool productAndcategoryXrefModel::saveToDatabasePxrefC(
    const OptionalRecordList<vantorel_product_category_xref_Entity>& links) {
    if (!links) return false;
    return saveBatch([&](SharedDatabase& db) {
        std::unordered_set<int> cleared;
        BatchStatement clear(db, "DELETE FROM vantorel_product_category_xref WHERE product_id = ?");
        BatchStatement insert(
            db, "INSERT or REPLACE INTO vantorel_product_category_xref(category_id,product_id) VALUES(?,?);");
        for (const auto& link : *links) {
            if (!link) continue;
            if (cleared.insert(link->product_id).second && !clear.run({link->product_id})) {
                return false;
            }
            if (!insert.run({link->category_id, link->product_id})) {
                return false;
            }
        }
        return true;
    });
}
