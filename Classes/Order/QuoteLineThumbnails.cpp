/*
 * Remembers thumbnail names by product id, so that drawing rows and documents needs no store
 * access.
 */
#include "Classes/Order/QuoteLineThumbnails.h"

#include "Database/DataAccessManager.h"

void QuoteLineThumbnails::readMissing(const QuoteOrderEntity& order, DataAccessManager& data) {
    for (const auto& line : order.items) {
        if (!line || !line->product) continue;
        const int productId = line->product->product_id;
        if (byProduct_.count(productId)) continue;
        auto image = data.getImageByKeyId(productId);
        // A product without a picture is remembered as well, with an empty entry, so later calls
        // do not ask the store for it again.
        byProduct_[productId] = image ? image->image_thumb_address : std::nullopt;
    }
}

std::optional<std::string> QuoteLineThumbnails::of(const QuoteOrderItemEntity& line) const {
    if (!line.product) return std::nullopt;
    auto found = byProduct_.find(line.product->product_id);
    return found == byProduct_.end() ? std::nullopt : found->second;
}
