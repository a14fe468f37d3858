#pragma once

#include "BaseDataModel.h"
#include "LibraryEntities.h"
#include "RecordList.h"

// Owns the links between products and library files.
class ProductMaterialModel : public BaseDataModel {
public:
    // Published library files linked to the product's current SKU, by title.
    RecordList<vantorel_library_files_Entity> getProductRelatedFilesByProductId(int productId);
    // Replaces every link; a missing or empty list answers false and keeps the old links.
    bool saveToDatabaseProductRelatedFile(const OptionalRecordList<vantorel_product_related_files_Entity>& files);

    // Creates the link table, then adds product_id, each when missing.
    MigrationResult updateVersion() override;
};
