/*
 * Links products to library files and answers which published files belong to a product.
 * updateVersion prepares the link table, a save replaces its whole content, and the read goes from
 * the product id to the product's SKU and from there through the links to the files. The
 * product_id stored with a link plays no part in that read.
 */
#include "ProductMaterialModel.h"

#include "RecordReaders.h"

RecordList<vantorel_library_files_Entity> ProductMaterialModel::getProductRelatedFilesByProductId(int productId) {
    RecordList<vantorel_library_files_Entity> files;
    auto db = database();
    if (!db) return files;
    auto rows = db->executeQuery(
        "select t1.* from vantorel_library_files t1, vantorel_product_related_file t2,vantorel_product t3 "
        "where t1.id = t2.file_id and t2.product_sku = t3.product_sku and t1.published = 1 and t3.product_id = ? "
        "order by title",
        {productId});
    while (rows.next()) files.push_back(RecordReaders::libraryFile(rows));
    return files;
}

bool ProductMaterialModel::saveToDatabaseProductRelatedFile(
    const OptionalRecordList<vantorel_product_related_files_Entity>& files) {
    if (!files || files->empty()) return false;
    return saveBatch([&](SharedDatabase& db) {
        if (!db.executeUpdate("delete from vantorel_product_related_file;")) return false;
        // id is not given, so no row clashes and a link sent twice is stored twice; the read then
        // lists that file twice.
        BatchStatement insert(db, "INSERT or REPLACE INTO vantorel_product_related_file(file_id,product_sku,"
                                  "product_id) VALUES(?,?,?);");
        for (const auto& f : *files) {
            if (!f) continue;
            if (!insert.run({f->file_id, f->product_sku, f->product_id})) {
                return false;
            }
        }
        return true;
    });
}

MigrationResult ProductMaterialModel::updateVersion() {
    auto result = createTable("vantorel_product_related_file",
                              "create table if not exists vantorel_product_related_file(id INTEGER PRIMARY KEY "
                              "AUTOINCREMENT NOT NULL,file_id INTEGER NOT NULL,product_sku varchar)");
    if (result == MigrationResult::Failed) return result;
    // Related files are found by the product's SKU.
    if (!database()->executeUpdate("CREATE INDEX IF NOT EXISTS idx_vantorel_product_related_file_product_sku "
                                   "ON vantorel_product_related_file(product_sku)")) {
        return MigrationResult::Failed;
    }
    // The create text has no product_id, so even a new table gets the column here; the insert in
    // the save above needs it.
    return result & addColumn("vantorel_product_related_file", "product_id", "integer");
}
