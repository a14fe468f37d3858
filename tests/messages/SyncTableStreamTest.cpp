/*
 * Decodes table replies in two ways, from a parsed nlohmann::json document and straight from the
 * text, and requires the same result from both. fromDocument and fromText produce the pair;
 * expectSame, or loops in the customer and library tests, then compare the lists element by
 * element. The document reading sets the standard, also for broken texts, repeated names and odd
 * spellings of values. Since two empty replies would match as well, the tests add fixed
 * expectations on the streamed reply where records must, or must not, come out.
 */
#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Classes/Network/RequestSyncFileTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// The table replies are read straight from their text; they must give what the
// whole parsed document gives, record for record.
template <typename Reply, typename Request>
std::shared_ptr<Reply> fromDocument(Request& request, const std::string& text) {
    // The last argument turns exceptions off, so a broken text gives a discarded value instead of
    // throwing. That value is then turned into nullopt, the form in which RequestDecode receives
    // an answer that was not JSON.
    json parsed = json::parse(text, nullptr, false);
    std::optional<json> answer;
    if (!parsed.is_discarded()) answer = std::move(parsed);
    auto reply = std::dynamic_pointer_cast<Reply>(request.RequestDecode(answer));
    // EXPECT notes a failed cast but lets the function return the null pointer, which is why the
    // comparing tests ASSERT on both replies before they use them.
    EXPECT_NE(reply, nullptr);
    return reply;
}

// The text goes in as it is, with no parse beforehand, so the request itself has to deal with
// whatever is broken in it.
template <typename Reply, typename Request> std::shared_ptr<Reply> fromText(Request& request, const std::string& text) {
    auto reply = std::dynamic_pointer_cast<Reply>(request.RequestDecodeText(text));
    EXPECT_NE(reply, nullptr);
    return reply;
}

void expectSameStatus(const NetBaseRst& a, const NetBaseRst& b) {
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.detail, b.detail);
}

// Each loop comes after an ASSERT_EQ on the sizes, which keeps it from indexing past the end of
// the shorter list. A failing ASSERT_EQ leaves this function only; the calling test goes on. Just
// some fields of each record are compared, and for some lists only the size, so a test that
// depends on another field must check it itself.
void expectSame(const SyncAllTableRst& a, const SyncAllTableRst& b) {
    expectSameStatus(a, b);
    ASSERT_EQ(a.productTable.size(), b.productTable.size());
    for (std::size_t i = 0; i < a.productTable.size(); ++i) {
        EXPECT_EQ(a.productTable[i]->product_id, b.productTable[i]->product_id);
        EXPECT_EQ(a.productTable[i]->product_sku, b.productTable[i]->product_sku);
        EXPECT_EQ(a.productTable[i]->product_name, b.productTable[i]->product_name);
        EXPECT_EQ(a.productTable[i]->product_stock, b.productTable[i]->product_stock);
    }
    ASSERT_EQ(a.productAttributeTable.size(), b.productAttributeTable.size());
    for (std::size_t i = 0; i < a.productAttributeTable.size(); ++i) {
        EXPECT_EQ(a.productAttributeTable[i]->product_id, b.productAttributeTable[i]->product_id);
        EXPECT_EQ(a.productAttributeTable[i]->attribute_id, b.productAttributeTable[i]->attribute_id);
        EXPECT_EQ(a.productAttributeTable[i]->attribute_value, b.productAttributeTable[i]->attribute_value);
    }
    ASSERT_EQ(a.productCategoryXrefTable.size(), b.productCategoryXrefTable.size());
    for (std::size_t i = 0; i < a.productCategoryXrefTable.size(); ++i) {
        EXPECT_EQ(a.productCategoryXrefTable[i]->product_id, b.productCategoryXrefTable[i]->product_id);
        EXPECT_EQ(a.productCategoryXrefTable[i]->category_id, b.productCategoryXrefTable[i]->category_id);
    }
    ASSERT_EQ(a.productPriceTable.size(), b.productPriceTable.size());
    for (std::size_t i = 0; i < a.productPriceTable.size(); ++i) {
        // Plain equality without a tolerance: both readings must arrive at the same double, not
        // merely at a close one.
        EXPECT_EQ(a.productPriceTable[i]->price, b.productPriceTable[i]->price);
        EXPECT_EQ(a.productPriceTable[i]->discount_end_date, b.productPriceTable[i]->discount_end_date);
        EXPECT_EQ(a.productPriceTable[i]->currency, b.productPriceTable[i]->currency);
    }
    ASSERT_EQ(a.productRelatedTable.size(), b.productRelatedTable.size());
    ASSERT_EQ(a.imagesTable.size(), b.imagesTable.size());
    for (std::size_t i = 0; i < a.imagesTable.size(); ++i) {
        EXPECT_EQ(a.imagesTable[i]->image_id, b.imagesTable[i]->image_id);
        EXPECT_EQ(a.imagesTable[i]->image_full_address, b.imagesTable[i]->image_full_address);
    }
    ASSERT_EQ(a.categoryTable.size(), b.categoryTable.size());
    for (std::size_t i = 0; i < a.categoryTable.size(); ++i) {
        EXPECT_EQ(a.categoryTable[i]->category_id, b.categoryTable[i]->category_id);
        EXPECT_EQ(a.categoryTable[i]->category_name, b.categoryTable[i]->category_name);
    }
    // EXPECT is enough here, as no loop indexes this list afterwards.
    EXPECT_EQ(a.fieldsAttributeTable.size(), b.fieldsAttributeTable.size());
    EXPECT_EQ(a.productRelatedFilesTable.size(), b.productRelatedFilesTable.size());
    ASSERT_EQ(a.productTagTable.size(), b.productTagTable.size());
    for (std::size_t i = 0; i < a.productTagTable.size(); ++i)
        EXPECT_EQ(a.productTagTable[i]->tag_name, b.productTagTable[i]->tag_name);
    EXPECT_EQ(a.productRelateTagTable.size(), b.productRelateTagTable.size());
}

// Used where a text must leave nothing behind: a single record in any of the lists makes the total
// differ from 0. The unnamed namespace keeps it apart from the function of the same name in the
// other sync test.
std::size_t listsTotal(const SyncAllTableRst& r) {
    return r.productTable.size() + r.productAttributeTable.size() + r.fieldsAttributeTable.size() +
           r.productRelatedFilesTable.size() + r.productCategoryXrefTable.size() + r.productPriceTable.size() +
           r.productRelatedTable.size() + r.imagesTable.size() + r.categoryTable.size() + r.productTagTable.size() +
           r.productRelateTagTable.size();
}

// A catalogue reply with a bit of everything the readers meet: nested members
// named like the top-level ones, elements that are no objects, numbers as text.
const std::string kCatalogue = R"({
  "content": [
    [ {"productID": 1, "productSKU": "SKU-1", "productName": "Chair", "productStock": "12",
       "attributes": [ {"attributeId": 1, "attributeValue": "S,M"}, 7, {"attributeId": 2, "attributeValue": "Red"} ],
       "productParentList": [4, "5", null, 6],
       "price": "99.5", "currency": "CNY", "discountEndDate": "1800000000",
       "images": [ {"imageID": 5, "fullAddress": "f.jpg", "content": [[{"imageID": 99}]]} ],
       "results": [ {"status": "207"} ]},
      "not an object",
      [ {"productID": 98} ],
      {"productID": 2, "productSKU": "SKU-2", "productName": "T\u00e4ble \"oak\"", "price": 1e2,
       "images": [ {"imageID": 6}, {"imageID": 7, "fullAddress": "g.jpg"} ]},
      {"productID": 3, "productSKU": "SKU-3", "attributes": {"attributeId": 3}} ],
    [ {"categoryID": 4, "categoryName": "Seats"}, {"categoryID": "5", "categoryName": "Tables"} ],
    [ {"attributeFieldsId": 10, "attributeName": "Size"} ],
    [ {"productId": 1, "fileId": 9} ],
    [ {"id": 3, "tagName": "red"}, {"id": 4, "tagName": "oak"} ],
    [ {"tagId": 3, "productId": 1} ],
    [ {"ignored": "a seventh position"} ]
  ],
  "other": {"content": [[{"productID": 97}]]},
  "results": [ {"status": "500"}, {"status": "200", "detail": "ok"} ]
})";

TEST(SyncTableStream, CatalogueGivesTheRecordsOfTheDocument) {
    RequestSyncAllTable request;
    auto document = fromDocument<SyncAllTableRst>(request, kCatalogue);
    auto streamed = fromText<SyncAllTableRst>(request, kCatalogue);
    ASSERT_TRUE(document && streamed);
    expectSame(*document, *streamed);
    // The fixture is read for real, not two empty replies alike.
    EXPECT_EQ(streamed->status, "200");
    // The detail "ok" stands in the second entry of results. The first entry says "500", and the
    // results nested in product 1 say "207"; neither may decide the status. The seventh position
    // of the content doesn't spoil the reply either.
    EXPECT_EQ(streamed->detail, "ok");
    // Position 0 has five elements, and the text and the inner array are skipped. The ids 97, 98
    // and 99 lie at depths where a reader that matched names alone would pick them up by mistake.
    EXPECT_EQ(streamed->productTable.size(), 3u);
    // The 7 between the two attributes is skipped, and product 3, which sends a single object
    // where an array belongs, adds none.
    EXPECT_EQ(streamed->productAttributeTable.size(), 2u);
    // The null among the parents gives no link; 4, "5" and 6 give one each.
    EXPECT_EQ(streamed->productCategoryXrefTable.size(), 3u);
    // One image comes from product 1 and two from product 2.
    EXPECT_EQ(streamed->imagesTable.size(), 3u);
    EXPECT_EQ(streamed->categoryTable.size(), 2u);
    EXPECT_EQ(streamed->productRelatedFilesTable.size(), 1u);
    EXPECT_EQ(streamed->productTable[1]->product_name, "T\u00e4ble \"oak\"");
    // Index 1 is product 2, whose price is spelled 1e2.
    EXPECT_EQ(streamed->productPriceTable[1]->price, 100.0);
}

// Replies whose status or shape leaves no tables, or whose later members
// replace earlier ones: the streamed reading follows the document in each.
TEST(SyncTableStream, StatusAndShapeFollowTheDocument) {
    // In several texts the content comes before the results, so a streamed reading meets the
    // records before it knows the status, and must drop them when that is "207". Where content is
    // repeated, nlohmann::json keeps the last one: after [[{"productID": 1}]] and then [[],
    // [{"categoryID": 8}]], only category 8 may remain. The records of the first content must
    // therefore go when the second begins.
    const std::vector<std::string> texts = {
        "",
        "not json",
        R"({"results": [{"status": "200"}], "content": [[{"productID": 1}]]} trailing)",
        R"({"results": [{"status": "200"}], "content": [[{"productID": 1}])",
        R"({"content": [[{"productID": 1}]]})",
        R"({"content": [[{"productID": 1}]], "results": [{"status": "207"}]})",
        R"({"content": [[{"productID": 1}]], "results": [{"status": 200}]})",
        R"({"content": [[{"productID": 1}]], "results": [{"status": "200"}], "content": {"a": 1}})",
        R"({"content": [[{"productID": 1}]], "results": [{"status": "200"}], "content": [[], [{"categoryID": 8}]]})",
        R"({"results": [{"status": "200"}], "content": [[{"productID": 1}]], "content": [[{"productID": 2}]]})",
        R"({"results": [{"status": "200"}], "content": "x"})",
        R"([{"results": [{"status": "200"}], "content": [[{"productID": 1}]]}])",
        R"("text")",
        R"({"results": [{"status": "200"}], "content": [[{"productID": 1e400}]]})",
    };
    RequestSyncAllTable request;
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // The text with 1e400 is worth noting: the number doesn't fit a double, nlohmann::json
        // treats that as a parse error, and so the whole text counts as no JSON.
        auto document = fromDocument<SyncAllTableRst>(request, text);
        auto streamed = fromText<SyncAllTableRst>(request, text);
        ASSERT_TRUE(document && streamed);
        expectSame(*document, *streamed);
    }
    // Not JSON at all, however it breaks: "115" and nothing read.
    for (const char* text : {"", "not json", R"({"results": [{"status": "200"}], "content": [[{"productID": 1}]]} x)",
                             R"({"results": [{"status": "200"}], "content": [[{"productID": 1}])"}) {
        auto streamed = fromText<SyncAllTableRst>(request, text);
        ASSERT_TRUE(streamed);
        EXPECT_EQ(streamed->status, "115") << text;
        // In the last two texts product 1 is complete before the fault appears, so records already
        // gathered have to be thrown away again.
        EXPECT_EQ(listsTotal(*streamed), 0u) << text;
    }
}

// Values in every spelling the text may hold them: escapes, other scripts, numbers
// of every kind and size, repeated names, and text that is no JSON however small
// its fault. Read straight from the text they give what the document gives.
TEST(SyncTableStream, ValuesReadAsTheDocumentReadsThem) {
    // Puts one product into a successful answer. The product is joined in as raw text, so it can
    // hold faults that a json value could not represent.
    const auto reply = [](const std::string& product) {
        return R"({"results": [{"status": "200"}], "content": [[)" + product + "]]}";
    };
    const std::vector<std::string> products = {
        R"({"productID": 1, "productName": "a\"b\\c\/d\b\f\n\r\t", "productSKU": "\u00e9\u4e2d\ud83d\ude00"})",
        R"({"productID": 2, "productName": "Caf)"
        "\xC3\xA9"
        R"( )"
        "\xE4\xB8\xAD\xF0\x9F\x98\x80"
        R"("})",
        R"({"productID": -7, "productStock": 3.99, "productOrdering": -2.5e1, "productSale": 1E2, "productBuy": -0})",
        R"({"productID": 9223372036854775807, "productStock": -9223372036854775808, "productSale": 18446744073709551615})",
        R"({"productID": 18446744073709551616, "productStock": -9223372036854775809})",
        R"({"productID": "  +42abc", "productStock": "-3.7", "productSale": true, "productBuy": null})",
        R"({"productID": 1, "productID": 2, "productName": "first", "productName": "second"})",
        R"({"productID": 3, "price": "1e2", "discountPrice": 0.1, "discount_percentage": "  .5", "discountStartDate": 1.7e9})",
        R"({"productID": 4, "productName": "\u0000x", "productParentList": [1, "2", 3.5, true, null, {"a": 1}]})",
        R"({"productID": 5, "productName": "\ud800"})",
        R"({"productID": 6, "productName": "\udc00x"})",
        R"({"productID": 7, "productName": "\x"})",
        R"({"productID": 8, "productName": ")"
        "\xC3"
        R"("})",
        R"({"productID": 9, "productName": ")"
        "\xED\xA0\x80"
        R"("})",
        R"({"productID": 10, "productName": ")"
        "\xC0\xAF"
        R"("})",
        R"({"productID": 11, "productName": "tab	inside"})",
        R"({"productID": 012})",
        R"({"productID": 1.})",
        R"({"productID": .5})",
        R"({"productID": 1e})",
        R"({"productID": +1})",
        R"({"productID": tru})",
        R"({"productID": 1,})",
        R"({"productID" 1})",
        R"({"productID": 13, "attributes": [{"attributeId": 1}, {"attributeId": 2},]})",
        R"({"productID": 14, "images": [ {"imageID": 1, "fullAddress": "\u0066.jpg"} ] })",
    };
    RequestSyncAllTable request;
    for (const auto& product : products) {
        const std::string text = reply(product);
        SCOPED_TRACE(text);
        auto document = fromDocument<SyncAllTableRst>(request, text);
        auto streamed = fromText<SyncAllTableRst>(request, text);
        ASSERT_TRUE(document && streamed);
        expectSame(*document, *streamed);
        // expectSame has already compared these sizes, but its ASSERT_EQ can't stop this test, so
        // the loop needs an assertion of its own.
        ASSERT_EQ(document->productTable.size(), streamed->productTable.size());
        for (std::size_t i = 0; i < document->productTable.size(); ++i) {
            const auto& a = *document->productTable[i];
            const auto& b = *streamed->productTable[i];
            // The remaining number fields are compared here because expectSame leaves them out,
            // and these rows spell them in unusual ways, such as -2.5e1 for the ordering and 1E2
            // for the sale.
            EXPECT_EQ(a.product_ordering, b.product_ordering);
            EXPECT_EQ(a.product_sale, b.product_sale);
            EXPECT_EQ(a.product_buy, b.product_buy);
            // The price is looked up by the index of the product, which relies on each product
            // giving exactly one price record, in the same order.
            const auto& pa = *document->productPriceTable[i];
            const auto& pb = *streamed->productPriceTable[i];
            EXPECT_EQ(pa.discount_price, pb.discount_price);
            EXPECT_EQ(pa.discontRat, pb.discontRat);
            EXPECT_EQ(pa.discount_start_date, pb.discount_start_date);
        }
    }
    // A text with a BOM, or spaces of every kind around the values.
    for (const std::string& text : {std::string("\xEF\xBB\xBF") + reply(R"({"productID": 1})"),
                                    std::string(" \r\n\t{ \"results\" : [ { \"status\" : \"200\" } ] , \"content\" : "
                                                "[ [ { \"productID\" : 5 } , 7 ] , [ ] ] } \n")}) {
        // nlohmann::json skips a UTF-8 byte order mark at the start of a text, so the streamed
        // reading has to skip it too.
        SCOPED_TRACE(text);
        auto document = fromDocument<SyncAllTableRst>(request, text);
        auto streamed = fromText<SyncAllTableRst>(request, text);
        ASSERT_TRUE(document && streamed);
        expectSame(*document, *streamed);
    }
}

TEST(SyncTableStream, CustomersGiveTheRecordsOfTheDocument) {
    // Customers, fields, addresses and contacts, in that order. Elements that are no objects stand
    // between good ones, so skipping them must not lose what follows.
    const std::string text = R"({"results": [{"status": "200"}], "content": [
        [ {"customerId": "57", "customerName": "Acme", "customerDiscount": "0.85",
           "attributes": [ {"attributeId": 1, "attributeValue": "VIP"}, "skipped", {"attributeId": 2} ]},
          {"customerId": 58, "customerName": "Bolt"} ],
        [ {"attributeFieldsId": 20, "attributeName": "Level"} ],
        [ {"id": 1, "customer_id": 57, "address": "1 Road", "city": "Lyon"} ],
        [ {"customerId": 57, "contactId": 1, "firstName": "Li"}, 3, {"customerId": 58, "contactId": 2} ]
    ]})";
    RequestSyncCustomerTable request;
    auto a = fromDocument<SyncCustomerTableRst>(request, text);
    auto b = fromText<SyncCustomerTableRst>(request, text);
    ASSERT_TRUE(a && b);
    expectSameStatus(*a, *b);
    // The fixed count goes with the comparison below, which two empty lists would pass as well.
    ASSERT_EQ(b->customerTable.size(), 2u);
    ASSERT_EQ(a->customerTable.size(), b->customerTable.size());
    for (std::size_t i = 0; i < a->customerTable.size(); ++i) {
        EXPECT_EQ(a->customerTable[i]->customer_id, b->customerTable[i]->customer_id);
        EXPECT_EQ(a->customerTable[i]->customer_name, b->customerTable[i]->customer_name);
        // Customer 58 sends no discount, so the two readings must also agree on what a missing one
        // gives.
        EXPECT_EQ(a->customerTable[i]->discount, b->customerTable[i]->discount);
    }
    ASSERT_EQ(b->customerAttributeTable.size(), 2u);
    ASSERT_EQ(a->customerAttributeTable.size(), b->customerAttributeTable.size());
    for (std::size_t i = 0; i < a->customerAttributeTable.size(); ++i) {
        // The id has to reach the nested attributes in the streamed reading as well, where no
        // finished customer object is at hand to look it up in.
        EXPECT_EQ(a->customerAttributeTable[i]->customer_id, b->customerAttributeTable[i]->customer_id);
        EXPECT_EQ(a->customerAttributeTable[i]->attribute_value, b->customerAttributeTable[i]->attribute_value);
    }
    EXPECT_EQ(a->fieldsAttributeTable.size(), b->fieldsAttributeTable.size());
    ASSERT_EQ(b->customerAddressTable.size(), 1u);
    EXPECT_EQ(a->customerAddressTable[0]->customerCity, b->customerAddressTable[0]->customerCity);
    ASSERT_EQ(b->customerContactTable.size(), 2u);
    ASSERT_EQ(a->customerContactTable.size(), b->customerContactTable.size());
    for (std::size_t i = 0; i < a->customerContactTable.size(); ++i) {
        EXPECT_EQ(a->customerContactTable[i]->contactID, b->customerContactTable[i]->contactID);
        EXPECT_EQ(a->customerContactTable[i]->first_name, b->customerContactTable[i]->first_name);
    }

    // Cuts off the last two characters, the bracket that closes the content and the brace that
    // closes the reply. All records are whole up to that point, but the text is no longer JSON, so
    // they must not be handed out.
    auto broken = fromText<SyncCustomerTableRst>(request, text.substr(0, text.size() - 2));
    EXPECT_EQ(broken->status, "115");
    EXPECT_TRUE(broken->customerTable.empty());
    EXPECT_TRUE(broken->customerContactTable.empty());
}

TEST(SyncTableStream, LibraryGivesTheRecordsOfTheDocument) {
    const std::string text = R"({"results": [{"status": "200"}], "content": [
        [ {"id": 12, "title": "Guide", "fileName": "guide.pdf"}, {"id": 13, "title": "Sheet"} ],
        [ {"cateID": 3, "cateName": "Manuals"}, [] ],
        {"keyIDS": "12,15"}
    ]})";
    RequestSyncFileTable request;
    auto a = fromDocument<SyncFileTableRst>(request, text);
    auto b = fromText<SyncFileTableRst>(request, text);
    ASSERT_TRUE(a && b);
    expectSameStatus(*a, *b);
    ASSERT_EQ(b->libFileTable.size(), 2u);
    ASSERT_EQ(a->libFileTable.size(), b->libFileTable.size());
    for (std::size_t i = 0; i < a->libFileTable.size(); ++i) {
        EXPECT_EQ(a->libFileTable[i]->id, b->libFileTable[i]->id);
        EXPECT_EQ(a->libFileTable[i]->title, b->libFileTable[i]->title);
        EXPECT_EQ(a->libFileTable[i]->file_name, b->libFileTable[i]->file_name);
    }
    // The empty array after the category is skipped in the streamed reading too.
    ASSERT_EQ(b->libCategoryTable.size(), 1u);
    EXPECT_EQ(a->libCategoryTable[0]->name, b->libCategoryTable[0]->name);
    // The ids come from an object at position 2, so the streamed reading has to accept an object
    // there and not only arrays.
    EXPECT_EQ(b->libFileUpdateTable, (std::vector<std::string>{"12", "15"}));
    EXPECT_EQ(a->libFileUpdateTable, b->libFileUpdateTable);

    // All three positions are well formed here, so the empty lists are due to the status "207"
    // alone.
    auto failed = fromText<SyncFileTableRst>(
        request, R"({"results": [{"status": "207"}], "content": [[{"id": 1}], [], {"keyIDS": "1"}]})");
    EXPECT_EQ(failed->status, "207");
    EXPECT_TRUE(failed->libFileTable.empty());
    EXPECT_TRUE(failed->libFileUpdateTable.empty());
    // A web page in place of the JSON ends like any other text that can't be parsed.
    EXPECT_EQ(fromText<SyncFileTableRst>(request, "<html>")->status, "115");
}

} // namespace
