/*
 * Picks products whose price and thumbnail can be seen to change, and makes that change through
 * the store's own save calls.
 */
#include "tests/support/StoreChanges.h"

#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"

namespace testsupport {

std::vector<int> productsWithPriceAndPicture(DataAccessManager& data, std::size_t n) {
    // The path that stands for no picture; a thumbnail resolving to it would look the same after
    // the change.
    const std::string placeholder = PublicFunction::getLocalImagePath(std::nullopt, PublicFunction::ProductImage);
    std::vector<int> ids;
    for (const auto& product : data.getAllProducts()) {
        if (ids.size() >= n) break;
        auto price = data.getPriceEntityByProductId(product->product_id);
        auto image = data.getImageByKeyId(product->product_id);
        // A price_id of 0 counts as having no price record.
        if (!price || price->price_id == 0 || price->isHidden() || !image) continue;
        if (PublicFunction::getLocalImagePath(image->image_thumb_address, PublicFunction::ProductImage) == placeholder)
            continue;
        ids.push_back(product->product_id);
    }
    return ids;
}

bool changePriceAndPicture(DataAccessManager& data, int productId) {
    auto price = data.getPriceEntityByProductId(productId);
    auto image = data.getImageByKeyId(productId);
    if (!price || price->price_id == 0 || !image) return false;
    // The edits go into copies, so the records just fetched keep their values: a price of 2500
    // stays 2500 there and is saved as 3500.
    auto dearer = std::make_shared<vantorel_product_price_Entity>(*price);
    dearer->price += 1000;
    auto moved = std::make_shared<vantorel_image_Entity>(*image);
    moved->image_thumb_address = std::string("no-such-thumbnail.jpg");
    return data.saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{dearer}) &&
           data.saveToDatabaseImage(RecordList<vantorel_image_Entity>{moved});
}

} // namespace testsupport
