#pragma once

#include "BaseDataModel.h"
#include "ClientContext.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <optional>
#include <string>

// Owns the comparison list, kept on the device only.
class CompareModel : public BaseDataModel, private ClientScopedModel {
public:
    using ClientScopedModel::ClientScopedModel;

    // Every entry whose product was not deleted on the server (hidden and missing
    // products stay), in table order.
    RecordList<vantorel_compare_Entity> getCompares();
    std::shared_ptr<vantorel_compare_Entity> getCompareByCompareId(int productId);
    // True when the entry was added; a product already in the list answers false.
    bool saveToDatabaseCompare(int productId, const std::optional<std::string>& sku,
                               const std::optional<std::string>& name);
    void deleteSingleCompareByCompareId(int productId);
    void deleteAllCompare();
};
