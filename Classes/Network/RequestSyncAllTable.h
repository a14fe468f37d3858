#pragma once

#include "Classes/Network/NetView.h"
#include "Classes/Network/RequestInterfaceBase.h"
#include "Classes/Network/SyncTableStream.h"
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

    // Set when the records were stored as they were read: the lists are then
    // empty, and the records wait in the store's open transaction for its commit.
    std::shared_ptr<TablePartStore<SyncAllTableRst>> storedParts;
};

// The product-table sync (513). The record readers each turn one JSON object of
// the reply into one new record.
class RequestSyncAllTable : public RequestInterfaceBase {
public:
    enum : std::int32_t { kCmdCode = 513 };

    RequestSyncAllTable();

    std::string syncType = "product";
    std::optional<std::string> isFull = std::string("true"); // "false": changes only
    // When set, the reply's records are stored while the text is read.
    std::shared_ptr<TablePartStore<SyncAllTableRst>> partStore;

    std::optional<std::string> RequestEncode() override;
    std::shared_ptr<NetBaseRst> RequestDecode(const std::optional<nlohmann::json>& answer) override;
    // Reads the tables record by record from the text, never holding its whole document.
    std::shared_ptr<NetBaseRst> RequestDecodeText(std::string text) override;

    static std::shared_ptr<vantorel_product_Entity> getProductEntity(const NetView& object);
    static std::shared_ptr<vantorel_product_attribute_Entity> getProductAttributeEntity(const NetView& object);
    static std::shared_ptr<vantorel_fields_product_attribute_Entity>
    getFieldsProductAttributeEntity(const NetView& object);
    static std::shared_ptr<vantorel_product_related_files_Entity> getProductRelatedFilesEntity(const NetView& object);
    static std::shared_ptr<vantorel_product_price_Entity> getProductPriceEntity(const NetView& object);
    static std::shared_ptr<vantorel_product_related_Entity> getProductRelatedEntity(const NetView& object);
    static std::shared_ptr<vantorel_image_Entity> getImageEntity(const NetView& object);
    static std::shared_ptr<vantorel_category_Entity> getCategoryEntity(const NetView& object);
    static std::shared_ptr<vantorel_tag_entity> getProductTagEntity(const NetView& object);
    static std::shared_ptr<vantorel_product_related_tag_Entity> getProductRelatedTagEntity(const NetView& object);
};
