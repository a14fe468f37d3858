#pragma once

#include "CustomerEntities.h"
#include "QuoteOrderItemEntity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A quote order in memory, mirroring a row of vantorel_quote_order with its lines,
// and everything the quote screens and the PDF show of it. Shared by std::shared_ptr.
class QuoteOrderEntity {
public:
    // A new order: an empty customer, no lines, a discount computed from the rate,
    // never stored.
    QuoteOrderEntity();

    // The order's id on the device; 0 until first stored.
    int serial = 0;
    std::shared_ptr<vantorel_customer_Entity> customer;
    std::optional<std::string> customerInfo;
    // Given at the first save.
    std::optional<std::string> number;
    // As read from the row; a save writes originalTotal() there.
    double subtotal = 0.0;
    double tax = 0.0;
    std::optional<std::string> taxDetails;
    double shipping = 0.0;
    double shippingTax = 0.0;
    double couponDiscount = 0.0;
    std::optional<std::string> couponCode;
    std::optional<std::string> currency;
    short status = 0;
    // "MM/dd/yyyy HH:mm:ss".
    std::optional<std::string> cdate;
    std::optional<std::string> mdate;
    std::optional<std::string> shippingMethod;
    std::optional<std::string> ipAddress;
    std::vector<std::shared_ptr<QuoteOrderItemEntity>> items;
    bool uploaded = false;
    // Percent of the total that is charged (100: no discount).
    double discountRat = 0.0;
    // In memory only.
    bool isInEdit = false;
    std::optional<std::string> customerAddress;
    bool unsaved = true;

    bool isUploaded() const { return uploaded; }
    void setUploaded(bool value) { uploaded = value; }

    // The discounted total. A stored -1 means "follow the lines and the rate":
    // total × discountRat / 100, computed on every read.
    double discount() const;
    void setDiscount(double value) { storedDiscount_ = value; }
    double storedDiscount() const { return storedDiscount_; }

    // The empty text when no note is set.
    std::string customerNote() const { return customerNote_.value_or(""); }
    void setCustomerNote(std::optional<std::string> note) { customerNote_ = std::move(note); }

    // Quantity × final price over the lines with a final price.
    double total() const;
    // Quantity × list price over the lines with a list price.
    double originalTotal() const;
    // Money texts of the order's currency; "-" for a negative amount.
    std::string strTotal() const;
    std::string strOriginalTotal() const;
    std::string strDiscount() const;
    bool hasItems() const { return !items.empty(); }
    // One above the largest line serial (1 without lines).
    int newItemIndex() const;
    // mdate as "HH:mm " and the short date of the interface language; nothing when
    // mdate is not a time of the stored form.
    std::optional<std::string> mdateShow() const;

    // The amount as the order's money text.
    std::string moneyText(double amount) const;

private:
    double storedDiscount_ = -1.0;
    std::optional<std::string> customerNote_;
};
