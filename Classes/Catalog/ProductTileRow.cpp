/*
 * Reads a row's price and thumbnail from the store and notes that each was asked for, so that
 * repeated calls make no second query.
 */
#include "Classes/Catalog/ProductTileRow.h"

#include "Database/DataAccessManager.h"

double ProductTileRow::effectivePrice() const {
    if (!price_) return 0;
    // With the flag set, a price of 100 and a discount price of 80 count as 80.
    return price_->discount_flag ? price_->discount_price : price_->price;
}

void ProductTileRow::readPrice(DataAccessManager& data) {
    // A row made from a null product has no real id, so nothing is asked for it.
    if (priceRead_ || !known_) return;
    price_ = data.getPriceEntityByProductId(productId_);
    // Set even when no record was found, so a product without a price is not looked up again.
    priceRead_ = true;
}

void ProductTileRow::readAll(DataAccessManager& data) {
    readPrice(data);
    if (thumbnailRead_ || !known_) return;
    if (auto image = data.getImageByKeyId(productId_)) thumbnail_ = image->image_thumb_address;
    thumbnailRead_ = true;
}

std::vector<ProductTileRow> ProductTileRow::rowsFor(const RecordList<vantorel_product_Entity>& products) {
    std::vector<ProductTileRow> rows;
    rows.reserve(products.size());
    for (const auto& product : products) rows.emplace_back(product);
    return rows;
}
