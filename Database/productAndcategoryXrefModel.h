#pragma once

#include "BaseDataModel.h"
#include "CategoryLinkCounts.h"
#include "CatalogEntities.h"
#include "HeldParents.h"
#include "RecordList.h"

#include <memory>
#include <optional>

// Owns the product-category link table.
class productAndcategoryXrefModel : public BaseDataModel {
public:
    // The product model's link counts, which this model's batches move along.
    explicit productAndcategoryXrefModel(std::shared_ptr<CategoryLinkCounts> linkCounts)
        : linkCounts_(std::move(linkCounts)) {}

    // Each product of the batch loses its earlier links and keeps every link the
    // batch gives it; products absent from the batch keep theirs. With `held` (a
    // reply stored in parts) only products that held links before it lose them.
    bool saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links,
                              HeldParents* held = nullptr);
    // The products holding links, for a reply stored in parts.
    static std::optional<HeldParents> productsHoldingLinks();

private:
    std::shared_ptr<CategoryLinkCounts> linkCounts_;
};
