#pragma once

#include "CatalogEntities.h"
#include "ProductListTable.h"

// Owns the comparison list, kept on the device only. It keeps the entries of
// products missing from the product table.
class CompareModel : public ProductListTable<vantorel_compare_Entity> {
public:
    explicit CompareModel(std::shared_ptr<const ClientContext> client)
        : ProductListTable(std::move(client), "vantorel_compare", Missing::Kept) {}

    RecordList<vantorel_compare_Entity> getCompares() { return entries(); }
    std::shared_ptr<vantorel_compare_Entity> getCompareByCompareId(int productId) { return entry(productId); }
    bool saveToDatabaseCompare(int productId, const std::optional<std::string>& sku,
                               const std::optional<std::string>& name) {
        return add(productId, sku, name);
    }
    void deleteSingleCompareByCompareId(int productId) { remove(productId); }
    void deleteAllCompare() { removeAll(); }
};
