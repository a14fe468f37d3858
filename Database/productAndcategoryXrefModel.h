#pragma once

#include "BaseDataModel.h"
#include "CatalogEntities.h"
#include "RecordList.h"

// Owns the product-category link table.
class productAndcategoryXrefModel : public BaseDataModel {
public:
    // Each product of the batch loses its earlier links and keeps every link the
    // batch gives it; products absent from the batch keep theirs.
    bool saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links);
};
