#pragma once

#include "BaseDataModel.h"
#include "CatalogEntities.h"
#include "RecordList.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Owns the image table and looks configuration icons up by title.
class ImageModel : public BaseDataModel {
public:
    // Published images of the product, the default image first.
    RecordList<vantorel_image_Entity> getManyImageByKeyId(int productId);
    // The product's published default image, or nothing.
    std::shared_ptr<vantorel_image_Entity> getImageByKeyId(int productId);
    // For each image of that publish state: "imageFull" and "imageThumb", each only
    // when its address is present; in table order.
    std::vector<std::map<std::string, std::string>> getPublishImages(bool published);
    bool saveToDatabaseImage(const OptionalRecordList<vantorel_image_Entity>& images);
    // The file name of the published icon with that title, or nothing.
    std::optional<std::string> getFullImagePathByName(const std::optional<std::string>& title);
};
