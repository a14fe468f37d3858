#pragma once

// One attribute as the screens show and the user chooses it (no table row).
// Conventions as in CatalogEntities.h.

#include <optional>
#include <string>

class product_attribute_cell_Entity {
public:
    // The attribute field id (filled for customer attributes and product attribute lines).
    int field_id = 0;
    std::optional<std::string> fieldName;
    // The chosen or stored value.
    std::optional<std::string> attributeValue;
    // The choices, joined by ",".
    std::optional<std::string> attributeList;
};

// One customer attribute; the same fields.
class customer_attribute_cell_Entity : public product_attribute_cell_Entity {};
