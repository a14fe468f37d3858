#include "productAndcategoryXrefModel.h"

#include <unordered_set>

std::optional<HeldParents> productAndcategoryXrefModel::productsHoldingLinks() {
    auto db = database();
    if (!db) return std::nullopt;
    return HeldParents::read(*db, "SELECT DISTINCT product_id FROM vantorel_product_category_xref");
}

bool productAndcategoryXrefModel::saveToDatabasePxrefC(
    const OptionalRecordList<vantorel_product_category_xref_Entity>& links, HeldParents* held) {
    if (!links) return false;
    return saveBatch([&](SharedDatabase& db) {
        std::unordered_set<int> cleared;
        BatchStatement clear(db, "DELETE FROM vantorel_product_category_xref WHERE product_id = ?");
        BatchStatement insert(
            db, "INSERT or REPLACE INTO vantorel_product_category_xref(category_id,product_id) VALUES(?,?);");
        for (const auto& link : *links) {
            if (!link) continue;
            const bool first = held ? held->take(link->product_id) : cleared.insert(link->product_id).second;
            if (first && !clear.run({link->product_id})) {
                return false;
            }
            if (!insert.run({link->category_id, link->product_id})) {
                return false;
            }
        }
        return true;
    });
}
