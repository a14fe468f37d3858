/*
 * Computes what a quote order and its lines show: rates, totals, money texts, attribute pairs and
 * the modification time. Nearly everything is derived from the current fields on each call, so a
 * changed quantity or price shows at once. The exception is a discounted total or a line rate that
 * was set explicitly, which takes precedence under the conditions below. Negative prices mark a
 * missing price: the sums leave them out and the texts show a dash.
 */
#include "QuoteOrderEntity.h"

#include "Classes/Common/DateText.h"
#include "Classes/Common/PublicFunction.h"

#include <algorithm>

namespace {
const char* const kStoredTimePattern = "MM/dd/yyyy HH:mm:ss";

// Zero is a real amount and is formatted; only a negative one becomes the dash.
std::string moneyOrDash(double amount, const std::optional<std::string>& currency) {
    if (amount < 0) return "-";
    return PublicFunction::flagWithCurrency(currency) + PublicFunction::doubleFormate(amount);
}

// Keeps empty pieces: "a,,b" gives three, and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return pieces;
}
} // namespace

// ---- QuoteOrderItemEntity ----

float QuoteOrderItemEntity::discontRat() const { return static_cast<float>(discountRate()); }

// The checks on the list price come first, so the division at the end never meets a zero price.
// With price 50 and final price 40 and no set rate the result is 80.
double QuoteOrderItemEntity::discountRate() const {
    if (price < 0) return finalPrice == 0 ? 100.0 : -1.0;
    if (price == 0) return 100.0;
    if (storedDiscontRat_) {
        // A rate of 0 charges nothing: it is the user's own figure and stays 0.
        if (static_cast<float>(*storedDiscontRat_) != 0) return *storedDiscontRat_;
        // A stored 0 beside a charge falls through to the computed rate: 40 charged of 50 gives
        // 80, not 0.
        if (finalPrice == 0) return 0.0;
    }
    if (finalPrice == 0) return 100.0;
    return finalPrice * 100 / price;
}

std::string QuoteOrderItemEntity::strPrice() const { return price < 0 ? "-" : moneyOrDash(price, currency); }

std::string QuoteOrderItemEntity::strFinalPrice() const {
    // A line without a list price shows no price at all, whatever it charges.
    if (price < 0) return "-";
    return PublicFunction::flagWithCurrency(currency) + PublicFunction::doubleFormate(finalPrice);
}

std::string QuoteOrderItemEntity::strSubtotal() const { return moneyOrDash(subtotal(), currency); }

std::string QuoteOrderItemEntity::attributesShow() const {
    if (!attributes || attributes->empty()) return "";
    std::string shown;
    for (const auto& piece : split(*attributes, ',')) shown += piece + "\n";
    return shown;
}

std::vector<std::shared_ptr<product_attribute_cell_Entity>> QuoteOrderItemEntity::attributesArray() const {
    std::vector<std::shared_ptr<product_attribute_cell_Entity>> cells;
    if (!attributes || attributes->empty()) return cells;
    for (const auto& piece : split(*attributes, ',')) {
        auto parts = split(piece, ':');
        // "Size:L" makes a cell; "Time:10:30" splits into three parts and is left out.
        if (parts.size() != 2) continue;
        auto cell = std::make_shared<product_attribute_cell_Entity>();
        cell->fieldName = parts[0];
        cell->attributeValue = parts[1];
        cells.push_back(cell);
    }
    return cells;
}

// ---- QuoteOrderEntity ----

QuoteOrderEntity::QuoteOrderEntity() : customer(std::make_shared<vantorel_customer_Entity>()) {}

double QuoteOrderEntity::discount() const {
    // With lines adding up to 200 and a rate of 90 this gives 180. Any other stored figure is
    // returned as it is, even after the lines change.
    if (storedDiscount_ == -1) return total() * discountRat / 100;
    return storedDiscount_;
}

double QuoteOrderEntity::total() const {
    double sum = 0;
    for (const auto& item : items) {
        // The quantity is widened first, so the product is computed in double precision.
        if (item && item->finalPrice >= 0) sum += static_cast<double>(item->quantity) * item->finalPrice;
    }
    return sum;
}

double QuoteOrderEntity::originalTotal() const {
    double sum = 0;
    for (const auto& item : items) {
        if (item && item->price >= 0) sum += static_cast<double>(item->quantity) * item->price;
    }
    return sum;
}

std::string QuoteOrderEntity::moneyText(double amount) const { return moneyOrDash(amount, currency); }
std::string QuoteOrderEntity::strTotal() const { return moneyText(total()); }
std::string QuoteOrderEntity::strOriginalTotal() const { return moneyText(originalTotal()); }
std::string QuoteOrderEntity::strDiscount() const { return moneyText(discount()); }

int QuoteOrderEntity::newItemIndex() const {
    // Starting at 0 makes the first index 1; serials 3, 0 and 7 give 8.
    int largest = 0;
    for (const auto& item : items) {
        if (item) largest = std::max(largest, item->serial);
    }
    return largest + 1;
}

std::optional<std::string> QuoteOrderEntity::mdateShow() const {
    if (!mdate) return std::nullopt;
    auto time = DateText::timeFromString(*mdate, kStoredTimePattern);
    if (!time) return std::nullopt;
    return DateText::stringFromTime(*time, "HH:mm " + PublicFunction::getFormateString());
}
