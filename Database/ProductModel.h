#pragma once

#include "AttributeCellEntities.h"
#include "BaseDataModel.h"
#include "CategoryLinkCounts.h"
#include "ClientContext.h"
#include "CatalogEntities.h"
#include "HeldParents.h"
#include "RecordList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Owns the product, product attribute, product attribute field, tag and tag-link tables.
class ProductModel : public BaseDataModel, private ClientScopedModel {
public:
    // The link counts are shared with the link table's model, whose batches move them.
    ProductModel(std::shared_ptr<const ClientContext> client, std::shared_ptr<CategoryLinkCounts> linkCounts)
        : ClientScopedModel(std::move(client)), linkCounts_(std::move(linkCounts)) {}

    // Published products (product_publish 1), in table order.
    RecordList<vantorel_product_Entity> getAllProducts();
    // Published products linked to the category; -1 asks for the uncategorised
    // ones (linked to 0), 0 gives nothing.
    RecordList<vantorel_product_Entity> getProductsByCategory_id(int categoryId);
    // Category id to the number of its links to published products (each link
    // counts); category 0 holds the uncategorised ones. Read once, then kept
    // through this program's own product and link batches.
    std::map<int, int> getProductLinkCountsByCategory();
    const std::shared_ptr<CategoryLinkCounts>& linkCounts() const { return linkCounts_; }
    std::shared_ptr<vantorel_product_Entity> getProductByProductId(int productId);
    // Whatever its publish flag (quote orders keep hidden products).
    std::shared_ptr<vantorel_product_Entity> getAllProductByProductId(int productId);
    // Published products whose SKU, name or tag text contains the text, by name.
    RecordList<vantorel_product_Entity> getProductsBySearchString(const std::optional<std::string>& text);
    // The displayed, published attribute lines of a product.
    RecordList<product_attribute_cell_Entity> getProductAttributeByProductId(int productId);
    // Every tag with the ids of its published products.
    RecordList<vantorel_tag_entity> getAllProductTags();
    RecordList<vantorel_tag_entity> getTagsByProductID(int productId);
    // The published product's tag text split at ","; one empty text when there is
    // no such product, none when its tag text is absent.
    std::vector<std::string> getAllTagsByProduct_id(int productId);

    // Stores the products and drops their attribute values (the attribute batch of
    // the same reply stores them again): those of every product, or with `held`
    // (a reply stored in parts) only those of products that held some before it.
    bool saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products,
                               HeldParents* held = nullptr);
    // The products holding attribute values, for a reply stored in parts.
    static std::optional<HeldParents> productsHoldingAttributes();
    bool saveToDatabaseProductAttribute(const OptionalRecordList<vantorel_product_attribute_Entity>& attributes);
    bool
    saveToDatabaseFieldsProductAttribute(const OptionalRecordList<vantorel_fields_product_attribute_Entity>& fields);
    bool saveToDatabaseProductTag(const OptionalRecordList<vantorel_tag_entity>& tags);
    bool saveToDatabaseProductRelatedTag(const OptionalRecordList<vantorel_product_related_tag_Entity>& links);

    // Adds selection_list, creates the tag tables and links the products to the
    // tags of their tag texts; the links are made again every time.
    MigrationResult updateVersion() override;

private:
    // The panel asks on every refresh and drill-down.
    std::shared_ptr<CategoryLinkCounts> linkCounts_;
    RecordList<vantorel_product_Entity> readProducts(const std::string& sql, const SqlValues& values = {});
    RecordList<vantorel_tag_entity> readTags(const std::string& sql, const SqlValues& values,
                                             const std::vector<int>* publishedIds);
    bool moveTagTextsIntoTagTables();
};
