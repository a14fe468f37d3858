#pragma once

#include "BaseDataModel.h"
#include "ClientContext.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <optional>

// Owns the related-product table.
class ProductRelatedModel : public BaseDataModel, private ClientScopedModel {
public:
    using ClientScopedModel::ClientScopedModel;

    // The published products whose SKUs the product's related text names, by name;
    // nothing when the product has no row or its text is shorter than two characters.
    std::optional<RecordList<vantorel_product_Entity>> getrelatedProductIDsByProductid(int productId);
    bool saveToDatabaseProductrelated(const OptionalRecordList<vantorel_product_related_Entity>& related);
};
