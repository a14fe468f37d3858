#pragma once

// Records of the catalogue tables. Every record starts empty (numbers 0, flags
// false, texts and dates absent, lists empty) and is shared by std::shared_ptr, so a
// change is seen by every holder. Texts are std::optional<std::string> (absent =
// NULL), dates std::optional<double> seconds since 1970, lists std::vector.
// Derived values are member functions computed from the fields on every call.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class vantorel_category_Entity {
public:
    int category_id = 0;
    std::optional<std::string> category_name;
    std::optional<std::string> category_code;
    std::optional<std::string> category_type;
    int category_publish = 0;
    int category_ordering = 0;
    int category_parent_id = 0;
    // Not stored: the product count the category panel computes.
    int category_numberOfProducts = 0;
};

class vantorel_product_category_xref_Entity {
public:
    int category_id = 0;
    int product_id = 0;
};

class vantorel_product_Entity {
public:
    int product_id = 0;
    std::optional<std::string> product_sku;
    std::optional<std::string> product_name;
    std::optional<std::string> product_s_desc;
    std::optional<std::string> product_l_desc;
    int product_publish = 0;
    int product_ordering = 0;
    int product_stock = 0;
    int product_sale = 0;
    int product_buy = 0;
    std::optional<std::string> product_tags;
    // Not stored: what a caller sets before adding the product to a quote order.
    int count = 0;
    std::optional<std::string> attributes;

    // The attribute choice one pair per line, each line ended by "\n"; empty when
    // there is no choice.
    std::string attributesShow() const;
};

// Rows of vantorel_favorite: only product_id, product_sku and product_name are filled.
class vantorel_favorite_Entity : public vantorel_product_Entity {};

class vantorel_compare_Entity {
public:
    int product_id = 0;
    std::optional<std::string> product_sku;
    std::optional<std::string> product_name;
};

class vantorel_product_price_Entity {
public:
    int price_id = 0;
    int product_id = 0;
    std::optional<std::string> vendor_group_id_list;
    std::optional<std::string> vendor_state_id_list;
    std::optional<std::string> vendor_id_list;
    std::optional<std::string> customer_id_list;
    double price = 0.0;
    std::optional<std::string> currency;
    double discount_price = 0.0;
    std::optional<std::string> discount_identifier;
    std::optional<double> discount_start_date;
    std::optional<double> discount_end_date;
    int discount_publish = 0;
    std::optional<double> tier_start_date;
    std::optional<double> tier_end_date;
    std::optional<std::string> tier_quantity_price;
    int tier_publish = 0;
    // Not stored: true when the discount price applies now (set by the price reader).
    bool discount_flag = false;
    // Column discount_rat.
    double discontRat = 0.0;

    // A negative list price means the product has no price to show.
    bool isHidden() const { return price < 0; }
    // The list price as money text ("¥1,234.50"); empty when hidden.
    std::string strPrice() const;
    // The discount price as money text; empty when the list price is hidden.
    std::string strDiscountPrice() const;
};

class vantorel_product_related_Entity {
public:
    int product_id = 0;
    std::optional<std::string> related_product_sku;
};

class vantorel_image_Entity {
public:
    int image_id = 0;
    int key_id = 0;
    std::optional<std::string> key_type;
    std::optional<std::string> image_thumb_address;
    std::optional<std::string> image_full_address;
    int image_isdault = 0;
    std::optional<std::string> image_s_desc;
    std::optional<std::string> image_l_desc;
    int image_publis = 0;
    int image_ordering = 0;
};

class vantorel_icon_Entity {
public:
    // Column id.
    int _id = 0;
    std::optional<std::string> title;
    std::optional<std::string> name;
    int width = 0;
    int height = 0;
    std::optional<std::string> description;
    std::optional<std::string> category;
    int publish = 0;
};

class vantorel_product_attribute_Entity {
public:
    int attribute_id = 0;
    int product_id = 0;
    int attribute_fields_id = 0;
    // The values offered for the attribute, joined by ","; stored in the column
    // selection_list, which is what the product detail shows.
    std::optional<std::string> attribute_value;
    // The attribute's default value; stored in the column attribute_value.
    std::optional<std::string> default_value;
};

class vantorel_fields_product_attribute_Entity {
public:
    int field_id = 0;
    std::optional<std::string> field_name;
    std::optional<std::string> description;
    std::optional<std::string> selection_list;
    int display = 0;
    int published = 0;
};

class vantorel_tag_entity {
public:
    int tag_id = 0;
    std::optional<std::string> tag_name;
    // Not stored: ids of the products carrying the tag, filled by the tag readers.
    std::vector<int> products;
};

class vantorel_product_related_tag_Entity {
public:
    int product_id = 0;
    int tag_id = 0;
};
