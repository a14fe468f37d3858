/*
 * Decodes the table answers for the catalogue, the icons, the library and the customers, and
 * checks which record field each JSON member ends in. Except for the icons, the content is an
 * array in which each position holds one kind of data, and a single product or customer can spread
 * over several lists whose records carry its id. A list element that is not an object is skipped,
 * but a wrong overall shape turns the status into "115" and leaves the lists empty. A failed
 * status likewise reads no tables.
 */
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncFileTable.h"
#include "Classes/Network/RequestSyncIconTable.h"
#include "tests/messages/ReplyDecoding.h"

#include <gtest/gtest.h>

using nlohmann::json;
using messagetest::answer;
using messagetest::decode;

namespace {

// Sizes can't be negative, so a total of 0 proves that all eleven lists are empty. A list added to
// the reply has to be added here as well, or the checks on broken answers would not notice records
// left in it.
std::size_t listsTotal(const SyncAllTableRst& r) {
    return r.productTable.size() + r.productAttributeTable.size() + r.fieldsAttributeTable.size() +
           r.productRelatedFilesTable.size() + r.productCategoryXrefTable.size() + r.productPriceTable.size() +
           r.productRelatedTable.size() + r.imagesTable.size() + r.categoryTable.size() + r.productTagTable.size() +
           r.productRelateTagTable.size();
}

// One product whose numbers come partly as texts and partly as numbers. It has no images, tier
// dates or customer list, so the product test can also check what their absence gives.
const json kProduct = json::parse(R"({
    "productID": "7", "productSKU": "SKU-7", "productName": "Chair", "productDesc": "long", "productShortDesc": "short",
    "productBuy": 3, "productSale": "4", "productStock": 12, "productOrdering": 2, "publish": 1, "productTag": "red,oak",
    "attributes": [
        {"attributeId": 1, "attributeFieldsId": 10, "attributeValue": "S,M,L", "defaultValue": "M"},
        {"attributeId": "2", "attributeFieldsId": "11", "attributeValue": "Red"}
    ],
    "productParentList": [4, "5", 6],
    "priceID": 70, "price": "99.5", "currency": "CNY", "discountPrice": 80, "discountStartDate": 0,
    "discountEndDate": "1800000000", "discountPublish": 1, "tierQuantityPrice": "10:90", "tierPublish": "0",
    "discount_percentage": 12.5, "vendor_id_list": "1,2", "relatedSKUList": "SKU-8,SKU-9"
})");

// Read as empty lists, such content would empty the tables and end the sync as
// a success: it is a broken answer.
TEST(SyncAllTableDecode, ContentOfAnotherShapeIsABrokenAnswer) {
    RequestSyncAllTable request;
    // The cases go wrong at different depths: content that is no array, an array with no
    // positions, a text at position 0, and an object at position 4 between proper arrays. The last
    // shows that the positions after the first are checked too.
    for (const json& content : {json::object(), json("x"), json(nullptr), json::array(), json::array({"x"}),
                                json::parse(R"([[], [], [], [], {}, []])")}) {
        auto reply = decode<SyncAllTableRst>(request, answer(content));
        EXPECT_EQ(reply->status, "115") << content.dump();
        EXPECT_EQ(listsTotal(*reply), 0u) << content.dump();
        // The reading straight from the text must refuse the same content. RequestDecodeText
        // returns the base reply type, so the cast is needed to reach the lists, and a null result
        // has to stop the test before it is used.
        auto streamed = std::dynamic_pointer_cast<SyncAllTableRst>(request.RequestDecodeText(answer(content).dump()));
        ASSERT_TRUE(streamed);
        EXPECT_EQ(streamed->status, "115") << content.dump();
        EXPECT_EQ(listsTotal(*streamed), 0u) << content.dump();
    }
    // Only the status is checked for these two requests; it belongs to the base reply, so no cast
    // is needed.
    for (const json& content : {json::object(), json("x"), json::array()}) {
        RequestSyncFileTable files;
        EXPECT_EQ(files.RequestDecode(answer(content))->status, "115") << content.dump();
        EXPECT_EQ(files.RequestDecodeText(answer(content).dump())->status, "115") << content.dump();
        RequestSyncCustomerTable customers;
        EXPECT_EQ(customers.RequestDecode(answer(content))->status, "115") << content.dump();
        EXPECT_EQ(customers.RequestDecodeText(answer(content).dump())->status, "115") << content.dump();
    }
    // Six empty arrays have the right shape, so this is a valid catalogue with nothing in it and
    // the status stays "200". The bare empty array above has no positions and counts as broken.
    auto sixEmpty =
        decode<SyncAllTableRst>(request, answer(json::array({json::array(), json::array(), json::array(), json::array(),
                                                             json::array(), json::array()})));
    EXPECT_EQ(sixEmpty->status, "200");
    EXPECT_EQ(listsTotal(*sixEmpty), 0u);
}

TEST(SyncAllTableDecode, AFailedStatusReadsNoTables) {
    RequestSyncAllTable request;
    // Under status "200" this product fills five lists, as the next test shows, so a total of 0
    // means that "207" kept the content from being used.
    auto reply = decode<SyncAllTableRst>(request, answer(json::array({json::array({kProduct})}), "207"));
    EXPECT_EQ(reply->status, "207");
    EXPECT_EQ(listsTotal(*reply), 0u);
    auto notJson = decode<SyncAllTableRst>(request, std::nullopt);
    EXPECT_EQ(notJson->status, "115");
    EXPECT_EQ(listsTotal(*notJson), 0u);
}

TEST(SyncAllTableDecode, ProductWithTwoAttributesAndThreeParents) {
    RequestSyncAllTable request;
    auto reply = decode<SyncAllTableRst>(request, answer(json::array({json::array({kProduct})})));
    // One JSON object becomes eight records: a product, a price, a related record, two attributes
    // and three category links. These are ASSERTs because the checks below index into the lists
    // and must not run when one is too short.
    ASSERT_EQ(reply->productTable.size(), 1u);
    ASSERT_EQ(reply->productPriceTable.size(), 1u);
    ASSERT_EQ(reply->productRelatedTable.size(), 1u);
    ASSERT_EQ(reply->productAttributeTable.size(), 2u);
    ASSERT_EQ(reply->productCategoryXrefTable.size(), 3u);
    EXPECT_TRUE(reply->imagesTable.empty());

    const auto& product = *reply->productTable[0];
    // The id was sent as the text "7" and the stock as the number 12; both end in int fields.
    EXPECT_EQ(product.product_id, 7);
    EXPECT_EQ(product.product_sku, "SKU-7");
    EXPECT_EQ(product.product_name, "Chair");
    EXPECT_EQ(product.product_l_desc, "long");
    EXPECT_EQ(product.product_s_desc, "short");
    EXPECT_EQ(product.product_buy, 3);
    EXPECT_EQ(product.product_sale, 4);
    EXPECT_EQ(product.product_stock, 12);
    EXPECT_EQ(product.product_ordering, 2);
    EXPECT_EQ(product.product_publish, 1);
    EXPECT_EQ(product.product_tags, "red,oak");

    const auto& first = *reply->productAttributeTable[0];
    // The attribute objects carry no product id of their own: the 7 is taken from the product
    // around them.
    EXPECT_EQ(first.product_id, 7);
    EXPECT_EQ(first.attribute_id, 1);
    EXPECT_EQ(first.attribute_fields_id, 10);
    EXPECT_EQ(first.attribute_value, "S,M,L");
    EXPECT_EQ(first.default_value, "M");
    const auto& second = *reply->productAttributeTable[1];
    EXPECT_EQ(second.product_id, 7);
    EXPECT_EQ(second.attribute_id, 2);
    // The second attribute has no defaultValue, and that stays distinct from an empty default.
    EXPECT_EQ(second.default_value, std::nullopt);

    // The parents were sent as 4, "5" and 6. Each gives one link, in the order sent.
    const int parents[] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reply->productCategoryXrefTable[i]->category_id, parents[i]);
        EXPECT_EQ(reply->productCategoryXrefTable[i]->product_id, 7);
    }

    const auto& price = *reply->productPriceTable[0];
    EXPECT_EQ(price.price_id, 70);
    EXPECT_EQ(price.product_id, 7);
    EXPECT_DOUBLE_EQ(price.price, 99.5);
    EXPECT_EQ(price.currency, "CNY");
    EXPECT_DOUBLE_EQ(price.discount_price, 80.0);
    EXPECT_EQ(price.discount_start_date, 0.0);
    // The date came as a text of seconds. A whole number of this size is exact in a double, so
    // plain equality will do.
    EXPECT_EQ(price.discount_end_date, 1800000000.0);
    EXPECT_EQ(price.tier_start_date, 0.0); // missing dates are 1970-01-01 00:00 UTC
    EXPECT_EQ(price.discount_publish, 1);
    EXPECT_EQ(price.tier_quantity_price, "10:90");
    EXPECT_EQ(price.tier_publish, 0);
    EXPECT_DOUBLE_EQ(price.discontRat, 12.5);
    EXPECT_EQ(price.vendor_id_list, "1,2");
    // The customer list is missing from the product and stays absent, while the vendor list is
    // kept as the one text "1,2".
    EXPECT_EQ(price.customer_id_list, std::nullopt);

    EXPECT_EQ(reply->productRelatedTable[0]->product_id, 7);
    // The related SKUs stay together as one comma-separated text in a single record; they are not
    // split into a record for each SKU.
    EXPECT_EQ(reply->productRelatedTable[0]->related_product_sku, "SKU-8,SKU-9");
}

TEST(SyncAllTableDecode, EveryPositionAndItsRecords) {
    // The six positions hold, in order, products, categories, attribute fields, related files,
    // tags and the links between tags and products. Images have no position of their own: they sit
    // inside their product. The product list and the image list each end with a text that must be
    // skipped.
    const json content = json::parse(R"([
        [ {"productID": 1, "images": [
              {"imageID": 5, "keyID": 1, "keyType": "product", "thumbAddress": "t.jpg", "fullAddress": "f.jpg",
               "isDefault": "1", "imageShortDesc": "s", "imageDesc": "l", "imagePublish": 1, "imageOrdering": 3},
              "not an object"]},
          "not an object" ],
        [ {"categoryID": 4, "categoryName": "Seats", "categoryCode": "S", "categoryType": "t", "categoryPublish": -1,
           "categoryOrdering": 2, "categoryParentID": "1"} ],
        [ {"attributeFieldsId": 10, "attributeName": "Size", "description": "d", "attributeValue": "S,M",
           "display": 1, "published": 0} ],
        [ {"productId": 1, "productSku": "SKU-1", "fileId": 9} ],
        [ {"id": 3, "tagName": "red"} ],
        [ {"tagId": 3, "productId": 1} ]
    ])");
    RequestSyncAllTable request;
    auto reply = decode<SyncAllTableRst>(request, answer(content));
    ASSERT_EQ(reply->productTable.size(), 1u);
    // A product without "relatedSKUList" still has its related record, with no list.
    ASSERT_EQ(reply->productRelatedTable.size(), 1u);
    EXPECT_EQ(reply->productRelatedTable[0]->related_product_sku, std::nullopt);

    // The text after the image gives no record, so one image is left.
    ASSERT_EQ(reply->imagesTable.size(), 1u);
    const auto& image = *reply->imagesTable[0];
    EXPECT_EQ(image.image_id, 5);
    EXPECT_EQ(image.key_id, 1);
    EXPECT_EQ(image.key_type, "product");
    EXPECT_EQ(image.image_thumb_address, "t.jpg");
    EXPECT_EQ(image.image_full_address, "f.jpg");
    // isDefault was sent as the text "1" and is stored as an int, not as a bool.
    EXPECT_EQ(image.image_isdault, 1);
    EXPECT_EQ(image.image_s_desc, "s");
    EXPECT_EQ(image.image_l_desc, "l");
    EXPECT_EQ(image.image_publis, 1);
    EXPECT_EQ(image.image_ordering, 3);

    ASSERT_EQ(reply->categoryTable.size(), 1u);
    const auto& category = *reply->categoryTable[0];
    EXPECT_EQ(category.category_id, 4);
    EXPECT_EQ(category.category_name, "Seats");
    EXPECT_EQ(category.category_code, "S");
    EXPECT_EQ(category.category_type, "t");
    // A publish value of -1 is passed on as it is and not reduced to 0 or 1.
    EXPECT_EQ(category.category_publish, -1);
    EXPECT_EQ(category.category_ordering, 2);
    EXPECT_EQ(category.category_parent_id, 1);

    ASSERT_EQ(reply->fieldsAttributeTable.size(), 1u);
    const auto& field = *reply->fieldsAttributeTable[0];
    EXPECT_EQ(field.field_id, 10);
    EXPECT_EQ(field.field_name, "Size");
    EXPECT_EQ(field.description, "d");
    // The same JSON name, attributeValue, has two uses: inside a product it fills attribute_value,
    // and here it fills the selection list of the field.
    EXPECT_EQ(field.selection_list, "S,M");
    EXPECT_EQ(field.display, 1);
    EXPECT_EQ(field.published, 0);

    ASSERT_EQ(reply->productRelatedFilesTable.size(), 1u);
    // This position spells its key productId, while the products use productID. JSON names are
    // case-sensitive, so the two spellings can't be swapped in the readers.
    EXPECT_EQ(reply->productRelatedFilesTable[0]->product_id, 1);
    EXPECT_EQ(reply->productRelatedFilesTable[0]->product_sku, "SKU-1");
    EXPECT_EQ(reply->productRelatedFilesTable[0]->file_id, 9);

    ASSERT_EQ(reply->productTagTable.size(), 1u);
    EXPECT_EQ(reply->productTagTable[0]->tag_id, 3);
    EXPECT_EQ(reply->productTagTable[0]->tag_name, "red");
    ASSERT_EQ(reply->productRelateTagTable.size(), 1u);
    EXPECT_EQ(reply->productRelateTagTable[0]->tag_id, 3);
    EXPECT_EQ(reply->productRelateTagTable[0]->product_id, 1);
}

TEST(SyncAllTableDecode, ShortPositionsFillWhatIsThereAndAMistypedOneReadsNothing) {
    // Position 2 onwards is missing: the products and categories are read.
    RequestSyncAllTable request;
    auto reply = decode<SyncAllTableRst>(request, answer(json::parse(R"([[{"productID": 1}], [{"categoryID": 2}]])")));
    EXPECT_EQ(reply->status, "200");
    ASSERT_EQ(reply->productTable.size(), 1u);
    ASSERT_EQ(reply->categoryTable.size(), 1u);
    EXPECT_EQ(reply->categoryTable[0]->category_id, 2);
    // Position 0 is not an array: the answer is broken, not a catalogue without products.
    auto mistyped =
        decode<SyncAllTableRst>(request, answer(json::parse(R"([{"productID": 1}, [{"categoryID": 2}]])")));
    EXPECT_EQ(mistyped->status, "115");
    // The category at position 1 is well formed, yet it is dropped too: one mistyped position
    // spoils the whole answer.
    EXPECT_EQ(listsTotal(*mistyped), 0u);
}

TEST(SyncIconTableDecode, IconsFromAnArray) {
    RequestSyncIconTable request;
    auto reply = decode<SyncIconTableRst>(request, answer(json::parse(R"([
        {"iconID": 2, "iconTitle": "Home", "iconName": "home.png", "iconWidth": "64", "iconHeight": 32,
         "iconDesc": "d", "iconCategory": "c", "iconPublish": 1}, 5])")));
    // Icons come as one flat list without positions. The trailing 5 is no object and is skipped.
    ASSERT_EQ(reply->iconTable.size(), 1u);
    const auto& icon = *reply->iconTable[0];
    EXPECT_EQ(icon._id, 2);
    EXPECT_EQ(icon.title, "Home");
    EXPECT_EQ(icon.name, "home.png");
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 32);
    EXPECT_EQ(icon.description, "d");
    EXPECT_EQ(icon.category, "c");
    EXPECT_EQ(icon.publish, 1);
}

TEST(SyncFileTableDecode, FilesCategoriesAndChangedIds) {
    // Unlike the catalogue, position 2 here is an object: its keyIDS text lists file ids separated
    // by commas.
    const json content = json::parse(R"([
        [ {"id": 12, "title": "Guide", "fileName": "guide.pdf", "category": "3", "type": "PDF",
           "date": "2014-03-02 09:05:03", "description": "d", "ordering": 1, "publish": 1,
           "coverImage": "guide.jpg", "info": "PDF,12:00"} ],
        [ {"cateID": 3, "cateName": "Manuals", "cateOrdering": 2, "catePublished": 1}, [] ],
        {"keyIDS": "12,15"}
    ])");
    RequestSyncFileTable request;
    auto reply = decode<SyncFileTableRst>(request, answer(content));
    ASSERT_EQ(reply->libFileTable.size(), 1u);
    const auto& file = *reply->libFileTable[0];
    EXPECT_EQ(file.id, 12);
    EXPECT_EQ(file.title, "Guide");
    EXPECT_EQ(file.file_name, "guide.pdf");
    // Sent as the text "3" and stored as an int, so it can be matched with the categoryID 3 below.
    EXPECT_EQ(file.category, 3);
    EXPECT_EQ(file.type, "PDF");
    // The date stays the text that was sent, whereas the price dates of the catalogue become
    // numbers.
    EXPECT_EQ(file.date, "2014-03-02 09:05:03");
    EXPECT_EQ(file.description, "d");
    EXPECT_EQ(file.ordering, 1);
    EXPECT_EQ(file.published, 1);
    EXPECT_EQ(file.cover_image, "guide.jpg");
    EXPECT_EQ(file.info, "PDF,12:00");
    // The empty array next to the category is no object and gives no record.
    ASSERT_EQ(reply->libCategoryTable.size(), 1u);
    EXPECT_EQ(reply->libCategoryTable[0]->categoryID, 3);
    EXPECT_EQ(reply->libCategoryTable[0]->name, "Manuals");
    EXPECT_EQ(reply->libCategoryTable[0]->ordering, 2);
    EXPECT_EQ(reply->libCategoryTable[0]->published, 1);
    // The ids stay texts, although the file's own id is stored as an int.
    EXPECT_EQ(reply->libFileUpdateTable, (std::vector<std::string>{"12", "15"}));
}

TEST(SyncFileTableDecode, KeyIdsAreSplitUnchanged) {
    struct Case {
        json position2;
        std::vector<std::string> expected;
    };
    // The text is cut at each comma, and nothing is trimmed or dropped: " 7,,9," has three commas
    // and so gives four parts, two of them empty, with the space before the 7 kept. An empty text
    // has no comma and still gives one part, the empty text. No ids at all come from a missing
    // keyIDS, from one sent as the number 12, or from an array in place of the object.
    const Case cases[] = {
        {{{"keyIDS", "12,15"}}, {"12", "15"}},
        {{{"keyIDS", ""}}, {""}},
        {{{"keyIDS", " 7,,9,"}}, {" 7", "", "9", ""}},
        {json::object(), {}},
        {{{"keyIDS", 12}}, {}},
        {json::array({"12"}), {}},
    };
    RequestSyncFileTable request;
    for (const auto& c : cases) {
        auto reply =
            decode<SyncFileTableRst>(request, answer(json::array({json::array(), json::array(), c.position2})));
        EXPECT_EQ(reply->libFileUpdateTable, c.expected) << c.position2.dump();
    }
}

TEST(SyncCustomerTableDecode, OneCustomerTwoAttributesThreeContacts) {
    // The four positions hold customers, attribute fields, addresses and contacts. Attributes are
    // nested in their customer, while contacts form a list of their own and name their customer by
    // id.
    const json content = json::parse(R"([
        [ {"customerId": "57", "customerInfoId": "C-57", "customerName": "Acme", "customerPublish": 1,
           "customerOrdering": 4, "customerDiscount": "0.85",
           "attributes": [ {"attributeId": 1, "attributeFieldsId": 20, "attributeValue": "VIP"},
                           {"attributeId": 2, "attributeFieldsId": 21}, "skipped" ]} ],
        [],
        [],
        [ {"customerId": 57, "contactId": 1, "firstName": "Li", "lastName": "Wei", "jobTitle": "Buyer",
           "workPhone": "1", "mobilePhone": "2", "email": "li@example.com", "im": "li", "note": "n"},
          {"customerId": 57, "contactId": 2},
          "not an object",
          {"customerId": 57, "contactId": 3, "firstName": "Wang"} ]
    ])");
    RequestSyncCustomerTable request;
    auto reply = decode<SyncCustomerTableRst>(request, answer(content));
    ASSERT_EQ(reply->customerTable.size(), 1u);
    ASSERT_EQ(reply->customerAttributeTable.size(), 2u);
    ASSERT_EQ(reply->customerContactTable.size(), 3u);
    // One customer and two attributes make 3.
    EXPECT_EQ(reply->resultCount(), 3u); // contacts do not count

    const auto& customer = *reply->customerTable[0];
    EXPECT_EQ(customer.customer_id, 57);
    EXPECT_EQ(customer.customer_info_id, "C-57");
    EXPECT_EQ(customer.customer_name, "Acme");
    EXPECT_EQ(customer.customer_publish, 1);
    EXPECT_EQ(customer.customer_ordering, 4);
    // The discount was sent as a text and is stored as a float. 0.85 has no exact binary form, so
    // the comparison allows a small rounding difference.
    EXPECT_FLOAT_EQ(customer.discount, 0.85f);
    // The JSON has no member for this field; a decoded customer has it at 0.
    EXPECT_EQ(customer.hidden, 0);

    // As with products, the id comes from the enclosing customer, since the attribute objects
    // don't carry it.
    for (const auto& attribute : reply->customerAttributeTable) EXPECT_EQ(attribute->customer_id, 57);
    EXPECT_EQ(reply->customerAttributeTable[0]->attribute_fields_id, 20);
    EXPECT_EQ(reply->customerAttributeTable[0]->attribute_value, "VIP");
    EXPECT_EQ(reply->customerAttributeTable[1]->attribute_value, std::nullopt);

    const auto& full = *reply->customerContactTable[0];
    EXPECT_EQ(full.customerID, 57);
    EXPECT_EQ(full.contactID, 1);
    EXPECT_EQ(full.first_name, "Li");
    EXPECT_EQ(full.last_name, "Wei");
    EXPECT_EQ(full.job_title, "Buyer");
    EXPECT_EQ(full.work_phone, "1");
    EXPECT_EQ(full.mobile_phone, "2");
    EXPECT_EQ(full.email, "li@example.com");
    EXPECT_EQ(full.im, "li");
    EXPECT_EQ(full.note, "n");
    // Contact texts default to the empty text, not absent.
    const auto& bare = *reply->customerContactTable[1];
    EXPECT_EQ(bare.first_name, "");
    EXPECT_EQ(bare.note, "");
    // The text before this contact in the list was skipped without leaving a gap, so contact 3 is
    // at index 2.
    EXPECT_EQ(reply->customerContactTable[2]->contactID, 3);
}

TEST(SyncCustomerTableDecode, FieldsAndAddresses) {
    const json content = json::parse(R"([
        [],
        [ {"attributeFieldsId": 20, "attributeName": "Level", "description": "d", "data_type": "list",
           "selection_list": "VIP,Normal", "display": 1, "published": 1} ],
        [ {"id": 8, "customer_id": 57, "address": "1 Road", "city": "Shanghai", "state": "SH", "zip_code": "200000"},
          {"id": 9} ]
    ])");
    RequestSyncCustomerTable request;
    auto reply = decode<SyncCustomerTableRst>(request, answer(content));
    ASSERT_EQ(reply->fieldsAttributeTable.size(), 1u);
    const auto& field = *reply->fieldsAttributeTable[0];
    EXPECT_EQ(field.field_id, 20);
    EXPECT_EQ(field.field_name, "Level");
    EXPECT_EQ(field.description, "d");
    EXPECT_EQ(field.data_type, "list");
    // Customer fields send this list under selection_list, while the catalogue sends it under
    // attributeValue; both fill the same record field.
    EXPECT_EQ(field.selection_list, "VIP,Normal");
    EXPECT_EQ(field.display, 1);
    EXPECT_EQ(field.published, 1);
    ASSERT_EQ(reply->customerAddressTable.size(), 2u);
    const auto& address = *reply->customerAddressTable[0];
    EXPECT_EQ(address.indexId, 8);
    EXPECT_EQ(address.customerId, 57);
    EXPECT_EQ(address.customerAddress, "1 Road");
    EXPECT_EQ(address.customerCity, "Shanghai");
    EXPECT_EQ(address.customerState, "SH");
    EXPECT_EQ(address.customerZipCode, "200000");
    EXPECT_FALSE(address.isDefault);
    // Missing address texts stay absent, unlike the contact texts, which become empty.
    EXPECT_EQ(reply->customerAddressTable[1]->customerCity, std::nullopt);
    // One field and two addresses make 3. With the 3 of the previous test this shows that
    // customers, their attributes, fields and addresses all count.
    EXPECT_EQ(reply->resultCount(), 3u);
    EXPECT_TRUE(reply->customerContactTable.empty());
}

} // namespace
