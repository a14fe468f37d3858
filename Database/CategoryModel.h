#pragma once

#include "BaseDataModel.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <map>
#include <vector>

// Owns the category table.
class CategoryModel : public BaseDataModel {
public:
    // Published children of the parent (category_id > 0), by name.
    RecordList<vantorel_category_Entity> getCategoryWithParentCategoryid(int parentId);
    // Always a record: one with category_id 0 when no published category has the id.
    std::shared_ptr<vantorel_category_Entity> getCategoryWithCategoryid(int categoryId);
    // Whatever the publish flag; 0 when there is none.
    int getParentCategoryId(int categoryId);
    // The ids of the published children (category_id > 0) of every parent, in one read.
    std::map<int, std::vector<int>> getPublishedChildIdsByParent();
    // Published rows under the parent (category 0 included).
    int getCategoryCountUnderCategoryid(int parentId);
    bool saveToDatabaseCategory(const OptionalRecordList<vantorel_category_Entity>& categories);
};
