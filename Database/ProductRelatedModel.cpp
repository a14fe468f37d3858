/*
 * Reads and stores the products related to a given product. A relation row holds one text of SKUs
 * joined by commas; the lookup splits that text and asks the product table for the published
 * products with those SKUs, while the batch save writes the rows as they arrive.
 */
#include "ProductRelatedModel.h"

#include "RecordReaders.h"
#include "Platform/Foundation/Text.h"

std::optional<RecordList<vantorel_product_Entity>> ProductRelatedModel::getrelatedProductIDsByProductid(int productId) {
    auto db = database();
    if (!db) return std::nullopt;
    // Copied out of the row, because the block below ends its result set before the second query
    // runs.
    std::optional<std::string> skus;
    {
        auto rows = db->executeQuery(
            "select related_product_sku from vantorel_product_related where product_id = ? limit 1", {productId});
        if (!rows.next()) return std::nullopt;
        skus = rows.stringForColumn("related_product_sku");
    }
    if (!skus || fnd::characterCount(*skus) < 2) return std::nullopt;

    // One bound parameter per SKU: the parts come from the server.
    SqlValues values;
    // Grows in step with the values: "A1,B2" gives "?,?" with A1 and B2 bound in that order.
    std::string placeholders;
    size_t start = 0;
    while (true) {
        size_t comma = skus->find(',', start);
        values.emplace_back(skus->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        placeholders += placeholders.empty() ? "?" : ",?";
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    RecordList<vantorel_product_Entity> products;
    auto rows = db->executeQuery("select * from vantorel_product where product_publish = 1 and product_sku in (" +
                                     placeholders + ") order by product_name",
                                 values);
    while (rows.next()) products.push_back(RecordReaders::product(rows, client().clientID));
    return products;
}

bool ProductRelatedModel::saveToDatabaseProductrelated(
    const OptionalRecordList<vantorel_product_related_Entity>& related) {
    if (!related) return false;
    return saveBatch([&](SharedDatabase& db) {
        BatchStatement insert(
            db, "INSERT or REPLACE INTO vantorel_product_related(product_id,related_product_sku) VALUES(?,?)");
        // Null records are skipped; the first row that fails ends the batch with false.
        for (const auto& r : *related) {
            if (!r) continue;
            if (!insert.run({r->product_id, r->related_product_sku})) {
                return false;
            }
        }
        return true;
    });
}
