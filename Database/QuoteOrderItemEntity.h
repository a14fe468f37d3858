#pragma once

#include "AttributeCellEntities.h"
#include "CatalogEntities.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One line of a quote order, mirroring a row of vantorel_quote_order_item. A new
// line starts empty; its maker fills it. Shared by std::shared_ptr between the
// order, the editor and the PDF.
class QuoteOrderItemEntity {
public:
    // Unique across the lines of every order; 0 until first stored.
    int serial = 0;
    int orderID = 0;
    std::optional<std::string> customerInfo;
    // Its attributes field holds the line's attribute text.
    std::shared_ptr<vantorel_product_Entity> product;
    std::optional<std::string> sku;
    std::optional<std::string> name;
    int quantity = 0;
    // List price per unit; negative when the product has no price.
    double price = 0.0;
    // Price charged per unit.
    double finalPrice = 0.0;
    std::optional<std::string> currency;
    short status = 0;
    std::optional<std::string> cdate;
    std::optional<std::string> mdate;
    // Field name ":" value pairs joined by ",".
    std::optional<std::string> attributes;

    // Always finalPrice × quantity; there is nothing to set.
    double subtotal() const { return finalPrice * quantity; }
    void setSubtotal(double) {}

    // The line's rate in percent of the list price, narrowed to single precision:
    // 100 when the list price is 0, -1 without a list price (100 when such a line
    // charges nothing), the rate set on the line when one is, 100 when nothing is
    // charged, else finalPrice × 100 / price. A set 0 stays 0 while the line
    // charges nothing; next to a charged price a stored 0 means "no rate".
    float discontRat() const;
    // The same rate in full precision: what is stored and uploaded, so a rate the
    // user typed (76.9) is sent as typed, not as its single-precision neighbour.
    double discountRate() const;
    void setDiscontRat(double rate) { storedDiscontRat_ = rate; }
    // The rate set on the line; 0 when none was.
    double storedDiscontRat() const { return storedDiscontRat_.value_or(0.0); }

    // Money texts; "-" where the line has no price to show.
    std::string strPrice() const;
    std::string strFinalPrice() const;
    std::string strSubtotal() const;

    // The attribute pairs one per line, each ended by a line feed.
    std::string attributesShow() const;
    // The pairs as cells; pieces that are not exactly "name:value" are skipped.
    std::vector<std::shared_ptr<product_attribute_cell_Entity>> attributesArray() const;

private:
    std::optional<double> storedDiscontRat_;
};
