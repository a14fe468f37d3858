#pragma once

#include "BaseDataModel.h"
#include "ClientContext.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <optional>
#include <string>

// Owns the favourite products, kept on the device only.
class FavoriteModel : public BaseDataModel, private ClientScopedModel {
public:
    using ClientScopedModel::ClientScopedModel;

    // Every entry whose product row exists and was not deleted on the server.
    RecordList<vantorel_favorite_Entity> getFavorites();
    std::shared_ptr<vantorel_favorite_Entity> getFavoriteByFavoriteId(int productId);
    // True when the entry was added; a product already in the list answers false.
    bool saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku,
                                const std::optional<std::string>& name);
    void deleteSingleFavoriteByFavoriteId(int productId);
    void deleteAllFavorites();
};
