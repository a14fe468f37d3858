#pragma once

#include "Classes/Network/RequestInterfaceBase.h"
#include "Database/Entities.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The reply of the product-table sync (513): one list per local table, in the
// order of the answer.
class SyncAllTableRst : public NetBaseRst {
public:
    std::vector<std::shared_ptr<vantorel_product_Entity>> productTable;
    std::vector<std::shared_ptr<vantorel_product_attribute_Entity>> productAttributeTable;
    std::vector<std::shared_ptr<vantorel_fields_product_attribute_Entity>> fieldsAttributeTable;
    std::vector<std::shared_ptr<vantorel_product_related_files_Entity>> productRelatedFilesTable;
    std::vector<std::shared_ptr<vantorel_product_category_xref_Entity>> productCategoryXrefTable;
    std::vector<std::shared_ptr<vantorel_product_price_Entity>> productPriceTable;
    std::vector<std::shared_ptr<vantorel_product_related_Entity>> productRelatedTable;
    std::vector<std::shared_ptr<vantorel_image_Entity>> imagesTable;
    std::vector<std::shared_ptr<vantorel_category_Entity>> categoryTable;
    std::vector<std::shared_ptr<vantorel_tag_entity>> productTagTable;
    std::vector<std::shared_ptr<vantorel_product_related_tag_Entity>> productRelateTagTable;
};

// The product-table sync (513). The record readers each turn one JSON object of
// the reply into one new record.
class RequestSyncAllTable : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 513 };

    RequestSyncAllTable();

    std::string syncType = "product";
    std::optional<std::string> isFull = std::string("true"); // "false": changes only

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
    // Reads the tables record by record from the text, never holding its whole document.
    std::shared_ptr<NetBaseRst> RequestDecodeText(std::string text) override;

    static std::shared_ptr<vantorel_product_Entity> getProductEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_product_attribute_Entity> getProductAttributeEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_fields_product_attribute_Entity>
    getFieldsProductAttributeEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_product_related_files_Entity>
    getProductRelatedFilesEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_product_price_Entity> getProductPriceEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_product_related_Entity> getProductRelatedEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_image_Entity> getImageEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_category_Entity> getCategoryEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_tag_entity> getProductTagEntity(const nlohmann::json& object);
    static std::shared_ptr<vantorel_product_related_tag_Entity>
    getProductRelatedTagEntity(const nlohmann::json& object);
};
