#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <memory>
#include <string>
#include <vector>

class DataAccessManager;

// The published products held for the search as you type: every keystroke
// filters this list in memory instead of asking the database again. A product
// matches when its SKU, name or tag text holds the text (trimmed, ASCII letters
// in any case, every other character literally); hits come ordered by name.
class ProductSearchIndex {
public:
    explicit ProductSearchIndex(const RecordList<vantorel_product_Entity>& published);
    static std::shared_ptr<ProductSearchIndex> fromStore(DataAccessManager& data);

    RecordList<vantorel_product_Entity> search(const std::string& text) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<vantorel_product_Entity> product;
        std::string sku, name, tags; // folded to lower case
    };
    std::vector<Entry> entries_;
};
