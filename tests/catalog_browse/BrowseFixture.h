/*
 * Turns short literal rows into entity records and stores them through the saveToDatabase calls,
 * so that a test can lay out a category tree with products, links, prices and attribute choices in
 * a few lines. Rows refer to one another only by the ids the caller passes, and nothing here
 * checks that these match. Each helper asserts that its save succeeded, but a fatal assertion
 * leaves only the helper: the test that called it runs on.
 */
#pragma once

#include "tests/catalog_tables/CatalogFixture.h"

#include <initializer_list>
#include <utility>

// A small catalogue: categories, their product links, prices and attributes.
class BrowseFixture : public CatalogFixture {
protected:
    void categories(std::initializer_list<std::tuple<int, const char*, int>> rows) { // id, name, parent
        RecordList<vantorel_category_Entity> list;
        for (const auto& [id, name, parent] : rows) {
            auto c = std::make_shared<vantorel_category_Entity>();
            c->category_id = id;
            c->category_name = std::string(name);
            c->category_type = std::string("category");
            c->category_publish = 1;
            c->category_parent_id = parent;
            list.push_back(c);
        }
        ASSERT_TRUE(m->saveToDatabaseCategory(list));
    }
    void products(std::initializer_list<std::tuple<int, const char*, const char*>> rows) { // id, sku, name
        RecordList<vantorel_product_Entity> list;
        for (const auto& [id, sku, name] : rows) list.push_back(product(id, std::string(sku), std::string(name)));
        ASSERT_TRUE(m->saveToDatabaseProduct(list));
    }
    // Stores the links (category, product), as a reply's batch or one of its parts.
    void links(std::initializer_list<std::pair<int, int>> rows, HeldParents* held = nullptr) {
        RecordList<vantorel_product_category_xref_Entity> list;
        for (const auto& [category, productId] : rows) {
            auto x = std::make_shared<vantorel_product_category_xref_Entity>();
            x->category_id = category;
            x->product_id = productId;
            list.push_back(x);
        }
        ASSERT_TRUE(m->saveToDatabasePxrefC(list, held));
    }
    // The product id doubles as the price id, so a second call for a product saves under the same
    // price id.
    void price(int productId, double amount, const char* currency = "USD", double discount = -1) {
        auto row = std::make_shared<vantorel_product_price_Entity>();
        row->price_id = productId;
        row->product_id = productId;
        row->price = amount;
        row->currency = std::string(currency);
        // The default of -1 leaves the discount fields unset, while 0 is a real discount price.
        // The period from 0 to 2100 keeps the discount in force whatever day the test runs.
        if (discount >= 0) {
            row->discount_price = discount;
            row->discount_publish = 1;
            row->discount_start_date = 0;
            row->discount_end_date = 4102444800; // 2100
        }
        ASSERT_TRUE(m->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{row}));
    }
    // The field is saved before the value that refers to it by fieldId. A list of nullopt gives
    // the product the attribute with no value.
    void attribute(int attributeId, int productId, int fieldId, const char* field, std::optional<std::string> list) {
        auto f = std::make_shared<vantorel_fields_product_attribute_Entity>();
        f->field_id = fieldId;
        f->field_name = std::string(field);
        f->display = 1;
        f->published = 1;
        ASSERT_TRUE(m->saveToDatabaseFieldsProductAttribute(RecordList<vantorel_fields_product_attribute_Entity>{f}));
        auto a = std::make_shared<vantorel_product_attribute_Entity>();
        a->attribute_id = attributeId;
        a->product_id = productId;
        a->attribute_fields_id = fieldId;
        a->attribute_value = std::move(list);
        ASSERT_TRUE(m->saveToDatabaseProductAttribute(RecordList<vantorel_product_attribute_Entity>{a}));
    }
};
