#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class DataAccessManager;

// What one product tile, column or result row shows. Each value is read from
// the store once for the list, when it is first needed (the prices when the
// list is sorted by them, the rest when the row is first handed to a cell),
// and kept with the list: a cell draws its row and never reads the store.
class ProductTileRow {
public:
    explicit ProductTileRow(std::shared_ptr<vantorel_product_Entity> product)
        : product(std::move(product)), productId_(this->product ? this->product->product_id : 0),
          known_(this->product != nullptr) {}
    // A row for a product known by its id: the product record may be none (a
    // favourite or compared product a later sync hid), its price and picture are still read.
    ProductTileRow(int productId, std::shared_ptr<vantorel_product_Entity> product)
        : product(std::move(product)), productId_(productId), known_(true) {}

    std::shared_ptr<vantorel_product_Entity> product;
    int productId() const { return productId_; }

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
    int productId_ = 0;
    bool known_ = false;
    bool priceRead_ = false;
    bool thumbnailRead_ = false;
};
