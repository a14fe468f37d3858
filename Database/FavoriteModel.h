#pragma once

#include "CatalogEntities.h"
#include "ProductListTable.h"

// Owns the favourite products, kept on the device only. It leaves out the
// entries of products missing from the product table.
class FavoriteModel : public ProductListTable<vantorel_favorite_Entity> {
public:
    explicit FavoriteModel(std::shared_ptr<const ClientContext> client)
        : ProductListTable(std::move(client), "vantorel_favorite", Missing::LeftOut) {}

    RecordList<vantorel_favorite_Entity> getFavorites() { return entries(); }
    std::shared_ptr<vantorel_favorite_Entity> getFavoriteByFavoriteId(int productId) { return entry(productId); }
    bool saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku,
                                const std::optional<std::string>& name) {
        return add(productId, sku, name);
    }
    void deleteSingleFavoriteByFavoriteId(int productId) { remove(productId); }
    void deleteAllFavorites() { removeAll(); }
};
