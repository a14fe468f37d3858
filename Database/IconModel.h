#pragma once

#include "BaseDataModel.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <string>
#include <vector>

// Owns the configuration icon table.
class IconModel : public BaseDataModel {
public:
    // The file name of every icon, published or not, in table order.
    std::vector<std::string> getAllIconAddress();
    bool saveToDatabaseIcon(const OptionalRecordList<vantorel_icon_Entity>& icons);
};
