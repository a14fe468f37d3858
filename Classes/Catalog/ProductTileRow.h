#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataAccessManager;

// What one product tile shows. Each value is read from the store once for the
// grid's list, when it is first needed (the prices when the list is sorted by
// them, the rest when the row is first handed to a tile), and kept with the
// list: a tile draws its row and never reads the store.
class ProductTileRow {
public:
    explicit ProductTileRow(std::shared_ptr<vantorel_product_Entity> product) : product(std::move(product)) {}

    std::shared_ptr<vantorel_product_Entity> product;

    // None when the product has no price record.
    const std::shared_ptr<vantorel_product_price_Entity>& price() const { return price_; }
    // The stored thumbnail's name; none when the product has no picture.
    const std::optional<std::string>& thumbnail() const { return thumbnail_; }
    // What the grid sorts by: the discount price while it applies, else the list price; 0 without a price.
    double effectivePrice() const;

    void readPrice(DataAccessManager& data);
    // Price and thumbnail, each unless read before.
    void readAll(DataAccessManager& data);

    // One row a product, in the list's order, nothing read yet.
    static std::vector<ProductTileRow> rowsFor(const RecordList<vantorel_product_Entity>& products);

private:
    std::shared_ptr<vantorel_product_price_Entity> price_;
    std::optional<std::string> thumbnail_;
    bool priceRead_ = false;
    bool thumbnailRead_ = false;
};
