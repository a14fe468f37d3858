/*
 * Replaces the category links of the products named in a batch, inside one saveBatch call. A
 * product is cleared when it first turns up, then the links given for it are stored one by one.
 * The link counts, when present, are told of each clear and insert and at the end of the outcome.
 */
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
    auto db = database();
    if (!db || !db->isOpen()) return false;
    std::optional<CategoryLinkCounts::Batch> counted;
    if (linkCounts_) counted.emplace(*linkCounts_, *db);
    const bool stored = saveBatch([&](SharedDatabase& db) {
        std::unordered_set<int> cleared;
        BatchStatement clear(db, "DELETE FROM vantorel_product_category_xref WHERE product_id = ?");
        BatchStatement insert(
            db, "INSERT or REPLACE INTO vantorel_product_category_xref(category_id,product_id) VALUES(?,?);");
        for (const auto& link : *links) {
            if (!link) continue;
            // Links for products 7, 7, 9 give true, false, true from the local set, so the second
            // link of 7 does not delete the first. A reply in parts needs held instead, as the
            // local set starts empty on each call.
            const bool first = held ? held->take(link->product_id) : cleared.insert(link->product_id).second;
            if (first && !clear.run({link->product_id})) {
                return false;
            }
            if (first && counted) counted->linksCleared(link->product_id);
            if (!insert.run({link->category_id, link->product_id})) {
                return false;
            }
            if (counted) counted->linkStored(link->product_id, link->category_id);
        }
        return true;
    });
    if (counted) counted->finish(stored);
    return stored;
}
