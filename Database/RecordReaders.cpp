/*
 * Turns the current row of a query result into product and library-file records, reading columns
 * by name, so their order in the SELECT does not matter. Product rows all pass through one filling
 * routine, which also blanks SKUs that are mere placeholders; library files are copied column by
 * column.
 */
#include "RecordReaders.h"

namespace RecordReaders {

// With clientID "7" and productId 42, a stored "7_42" comes back as an empty string, while "7_43"
// or "A-1" comes back unchanged. A missing SKU stays std::nullopt, so callers can still tell it
// from a blanked one.
std::optional<std::string> shownSku(const std::optional<std::string>& sku, int productId, const std::string& clientID) {
    if (!sku) return sku;
    std::string placeholder = clientID + "_" + std::to_string(productId);
    return *sku == placeholder ? std::optional<std::string>(std::string()) : sku;
}

void fillProduct(vantorel_product_Entity& record, const ResultSet& row, const std::string& clientID) {
    record.product_id = row.intForColumn("product_id");
    // Needs product_id from the line above: read earlier, the comparison would use the record's
    // old id and let placeholders through.
    record.product_sku = shownSku(row.stringForColumn("product_sku"), record.product_id, clientID);
    record.product_name = row.stringForColumn("product_name");
    record.product_s_desc = row.stringForColumn("product_s_desc");
    record.product_l_desc = row.stringForColumn("product_l_desc");
    record.product_publish = row.intForColumn("product_publish");
    record.product_ordering = row.intForColumn("product_ordering");
    record.product_stock = row.intForColumn("product_stock");
    record.product_sale = row.intForColumn("product_sale");
    record.product_buy = row.intForColumn("product_buy");
    record.product_tags = row.stringForColumn("product_tags");
}

// Each call allocates a new record, so records from successive rows never share state.
std::shared_ptr<vantorel_product_Entity> product(const ResultSet& row, const std::string& clientID) {
    auto record = std::make_shared<vantorel_product_Entity>();
    fillProduct(*record, row, clientID);
    return record;
}

std::shared_ptr<vantorel_library_files_Entity> libraryFile(const ResultSet& row) {
    auto record = std::make_shared<vantorel_library_files_Entity>();
    record->id = row.intForColumn("id");
    record->title = row.stringForColumn("title");
    record->file_name = row.stringForColumn("file_name");
    record->category = row.intForColumn("category");
    record->type = row.stringForColumn("type");
    record->date = row.stringForColumn("date");
    record->description = row.stringForColumn("description");
    record->ordering = row.intForColumn("ordering");
    record->published = row.intForColumn("published");
    record->cover_image = row.stringForColumn("cover_image");
    record->info = row.stringForColumn("info");
    return record;
}

} // namespace RecordReaders
