/*
 * Turns the reply of the product-table sync into typed records. An answer arrives either as a
 * parsed document (RequestDecode) or as raw text (RequestDecodeText), and both paths hand each
 * object, with the position of its table, to readTableElement. That position alone decides which
 * reader runs and which list of the reply receives the record. A product object is the one case
 * that feeds several lists, so readProduct spreads it out and ties the pieces together by product
 * id. The static readers only build a record; adding it to the reply is left to their callers.
 */
#include "Classes/Network/RequestSyncAllTable.h"

#include "Classes/Network/NetValue.h"
#include "Classes/Network/SyncTableBody.h"
#include "Classes/Network/SyncTableStream.h"

namespace {

// The bound is tested first because indexing a const JSON array past its end is undefined. With
// four tables in "content", index 3 gives an element and index 4 gives null, which the caller
// skips.
const nlohmann::json* position(const nlohmann::json& content, std::size_t index) {
    return index < content.size() ? &content[index] : nullptr;
}

// Calls read(element) for every object of the array (elements of other types are skipped).
template <typename Read> void forEachObjectIn(const NetView& array, Read read) {
    array.forEach([&](const NetView& element) {
        if (element.isObject()) read(element);
    });
}

// One product object adds exactly one product, one price and one related-products record, and as
// many attributes, category links and images as its nested lists hold.
void readProduct(const NetView& object, SyncAllTableRst& reply) {
    // Read once up front, from the same key getProductEntity uses, because the nested attributes
    // and category ids are given their product from here.
    const int productId = NetValue::integer(object, "productID");
    reply.productTable.push_back(RequestSyncAllTable::getProductEntity(object));

    forEachObjectIn(object.member("attributes"), [&](const NetView& element) {
        auto attribute = RequestSyncAllTable::getProductAttributeEntity(element);
        // getProductAttributeEntity leaves product_id unset, so without this line the attribute
        // could not be traced back to its product.
        attribute->product_id = productId;
        reply.productAttributeTable.push_back(std::move(attribute));
    });

    // The parents are bare category ids, not objects, so forEachObjectIn would skip them all.
    object.member("productParentList").forEach([&](const NetView& parent) {
        // Numbers and strings are both taken as ids; null, objects and the like make no link. For
        // product 7, a list of 3, "5" and null gives two links, both with product_id 7.
        if (!parent.isNumber() && !parent.isString()) return;
        auto link = std::make_shared<vantorel_product_category_xref_Entity>();
        link->category_id = parent.integer();
        link->product_id = productId;
        reply.productCategoryXrefTable.push_back(std::move(link));
    });

    // Price and related products have no nested object of their own: their keys lie in the product
    // object, so the same view is passed again and each reader picks up "productID" itself.
    reply.productPriceTable.push_back(RequestSyncAllTable::getProductPriceEntity(object));
    reply.productRelatedTable.push_back(RequestSyncAllTable::getProductRelatedEntity(object));

    // Unlike attributes, images are stored with the key id and key type they carry themselves;
    // productId is not copied into them.
    forEachObjectIn(object.member("images"), [&](const NetView& element) {
        reply.imagesTable.push_back(RequestSyncAllTable::getImageEntity(element));
    });
}

// One object of the table at that position of "content": the whole document and
// the streamed text are read through here alike.
void readTableElement(SyncAllTableRst& r, std::size_t table, const NetView& o) {
    // The case numbers are the positions of the tables inside "content". Reordering them would
    // feed objects to the wrong reader, which looks for other keys.
    switch (table) {
    case 0: readProduct(o, r); break;
    case 1: r.categoryTable.push_back(RequestSyncAllTable::getCategoryEntity(o)); break;
    case 2: r.fieldsAttributeTable.push_back(RequestSyncAllTable::getFieldsProductAttributeEntity(o)); break;
    case 3: r.productRelatedFilesTable.push_back(RequestSyncAllTable::getProductRelatedFilesEntity(o)); break;
    case 4: r.productTagTable.push_back(RequestSyncAllTable::getProductTagEntity(o)); break;
    case 5: r.productRelateTagTable.push_back(RequestSyncAllTable::getProductRelatedTagEntity(o)); break;
    default: break;
    }
}

// Must agree with the cases of readTableElement and with the list of types in RequestDecode; a new
// table has to be added in all three places.
constexpr std::size_t kTables = 6;

} // namespace

// The head and method name are the same as for the customer and file table syncs; the command code
// and syncType set this request apart.
RequestSyncAllTable::RequestSyncAllTable() {
    cmdCode = kCmdCode;
    requestHead = "SyncServer;";
    methodName = "syncData";
}

std::optional<std::string> RequestSyncAllTable::RequestEncode() {
    return syncTableBody(requestHead, methodName, syncType, isFull);
}

std::shared_ptr<NetBaseRst> RequestSyncAllTable::RequestDecode(const std::optional<nlohmann::json>& answer) {
    auto reply = std::make_shared<SyncAllTableRst>();
    // Runs before the content is looked at, so the reply has been through it even when the tables
    // turn out to be unusable.
    DecodeResults(*reply, answer);
    using T = nlohmann::json::value_t;
    // One expected type for each table, in table order. Without usable content the reply is still
    // returned, with empty lists, so the caller does not get a null pointer.
    const auto* content = tableContent(*reply, answer, {T::array, T::array, T::array, T::array, T::array, T::array});
    if (!content) return reply;
    // Tables are read in answer order, and position() lets a missing one pass without touching the
    // others.
    for (std::size_t table = 0; table < kTables; ++table)
        if (const auto* elements = position(*content, table))
            forEachObjectIn(*elements, [&](const NetView& o) { readTableElement(*reply, table, o); });
    return reply;
}

// Passes on the same readTableElement as RequestDecode, so an object gives the same record on both
// paths. partStore has to be set before this call to take effect, since it is handed over here.
std::shared_ptr<NetBaseRst> RequestSyncAllTable::RequestDecodeText(std::string text) {
    return readTableReply<SyncAllTableRst>(
        std::move(text), partStore, readTableElement,
        [](SyncAllTableRst& r, const std::optional<nlohmann::json>& a) { return DecodeTableStatus(r, a, kTables); });
}

// ---- Record readers ----

std::shared_ptr<vantorel_product_Entity> RequestSyncAllTable::getProductEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_Entity>();
    e->product_buy = NetValue::integer(o, "productBuy");
    e->product_l_desc = NetValue::text(o, "productDesc");
    e->product_id = NetValue::integer(o, "productID");
    e->product_name = NetValue::text(o, "productName");
    e->product_ordering = NetValue::integer(o, "productOrdering");
    e->product_sku = NetValue::text(o, "productSKU");
    e->product_sale = NetValue::integer(o, "productSale");
    e->product_s_desc = NetValue::text(o, "productShortDesc");
    e->product_stock = NetValue::integer(o, "productStock");
    e->product_publish = NetValue::integer(o, "publish");
    // The tags of a product stay one text here; the separate tag links come from table 5.
    e->product_tags = NetValue::text(o, "productTag");
    return e;
}

// Fills everything except product_id, which the element is not asked for; a caller has to set it,
// as readProduct does.
std::shared_ptr<vantorel_product_attribute_Entity> RequestSyncAllTable::getProductAttributeEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_attribute_Entity>();
    e->attribute_id = NetValue::integer(o, "attributeId");
    e->attribute_fields_id = NetValue::integer(o, "attributeFieldsId");
    e->attribute_value = NetValue::text(o, "attributeValue");
    e->default_value = NetValue::text(o, "defaultValue");
    return e;
}

std::shared_ptr<vantorel_fields_product_attribute_Entity>
RequestSyncAllTable::getFieldsProductAttributeEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_fields_product_attribute_Entity>();
    e->field_id = NetValue::integer(o, "attributeFieldsId");
    e->field_name = NetValue::text(o, "attributeName");
    e->description = NetValue::text(o, "description");
    // The key "attributeValue" holds the selection list in a field definition, but the value of a
    // single product in getProductAttributeEntity. The customer sync uses a separate
    // "selection_list" key for the former.
    e->selection_list = NetValue::text(o, "attributeValue");
    e->display = NetValue::integer(o, "display");
    e->published = NetValue::integer(o, "published");
    return e;
}

std::shared_ptr<vantorel_product_related_files_Entity>
RequestSyncAllTable::getProductRelatedFilesEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_related_files_Entity>();
    // The key is spelled "productId" here and "productID" in product objects; keep each spelling
    // as it stands.
    e->product_id = NetValue::integer(o, "productId");
    e->product_sku = NetValue::text(o, "productSku");
    e->file_id = NetValue::integer(o, "fileId");
    return e;
}

// Expects the whole product object, not a price object. Discount and tier prices each have their
// own start date, end date and publish value, so one can be changed without the other.
std::shared_ptr<vantorel_product_price_Entity> RequestSyncAllTable::getProductPriceEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_price_Entity>();
    e->price_id = NetValue::integer(o, "priceID");
    e->product_id = NetValue::integer(o, "productID");
    e->vendor_group_id_list = NetValue::text(o, "vendor_group_id_list");
    e->vendor_state_id_list = NetValue::text(o, "vendor_state_id_list");
    e->vendor_id_list = NetValue::text(o, "vendor_id_list");
    e->customer_id_list = NetValue::text(o, "customer_id_list");
    e->price = NetValue::floating(o, "price");
    e->currency = NetValue::text(o, "currency");
    e->discount_price = NetValue::floating(o, "discountPrice");
    e->discount_identifier = NetValue::text(o, "discountIdentifier");
    e->discount_start_date = NetValue::date(o, "discountStartDate");
    e->discount_end_date = NetValue::date(o, "discountEndDate");
    e->discount_publish = NetValue::integer(o, "discountPublish");
    e->tier_start_date = NetValue::date(o, "tierStartDate");
    e->tier_end_date = NetValue::date(o, "tierEndDate");
    e->tier_quantity_price = NetValue::text(o, "tierQuantityPrice");
    e->tier_publish = NetValue::integer(o, "tierPublish");
    // The percentage is kept beside discount_price as a separate value; neither is worked out from
    // the other here.
    e->discontRat = NetValue::floating(o, "discount_percentage");
    return e;
}

std::shared_ptr<vantorel_product_related_Entity> RequestSyncAllTable::getProductRelatedEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_related_Entity>();
    e->product_id = NetValue::integer(o, "productID");
    // The related SKUs are kept as the one text that was sent, so a product has one record here
    // however many it names.
    e->related_product_sku = NetValue::text(o, "relatedSKUList");
    return e;
}

std::shared_ptr<vantorel_image_Entity> RequestSyncAllTable::getImageEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_image_Entity>();
    e->image_id = NetValue::integer(o, "imageID");
    e->key_id = NetValue::integer(o, "keyID");
    e->key_type = NetValue::text(o, "keyType");
    e->image_thumb_address = NetValue::text(o, "thumbAddress");
    e->image_full_address = NetValue::text(o, "fullAddress");
    e->image_isdault = NetValue::integer(o, "isDefault");
    e->image_s_desc = NetValue::text(o, "imageShortDesc");
    e->image_l_desc = NetValue::text(o, "imageDesc");
    e->image_publis = NetValue::integer(o, "imagePublish");
    e->image_ordering = NetValue::integer(o, "imageOrdering");
    return e;
}

std::shared_ptr<vantorel_category_Entity> RequestSyncAllTable::getCategoryEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_category_Entity>();
    e->category_id = NetValue::integer(o, "categoryID");
    e->category_name = NetValue::text(o, "categoryName");
    e->category_code = NetValue::text(o, "categoryCode");
    e->category_type = NetValue::text(o, "categoryType");
    e->category_publish = NetValue::integer(o, "categoryPublish");
    e->category_ordering = NetValue::integer(o, "categoryOrdering");
    // The parent is held as a plain id, so a category can be read before its parent.
    e->category_parent_id = NetValue::integer(o, "categoryParentID");
    return e;
}

std::shared_ptr<vantorel_tag_entity> RequestSyncAllTable::getProductTagEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_tag_entity>();
    e->tag_id = NetValue::integer(o, "id");
    e->tag_name = NetValue::text(o, "tagName");
    return e;
}

// Each record pairs one tag with one product. The tag is named by "tagId" here, while the tag's
// own object calls its id "id".
std::shared_ptr<vantorel_product_related_tag_Entity> RequestSyncAllTable::getProductRelatedTagEntity(const NetView& o) {
    auto e = std::make_shared<vantorel_product_related_tag_Entity>();
    e->tag_id = NetValue::integer(o, "tagId");
    e->product_id = NetValue::integer(o, "productId");
    return e;
}
