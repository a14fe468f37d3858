/*
 * Applies the person's edits to one shared order and answers with a result, plus a callback where
 * the person has to be told why something was refused. Amounts pass through one size check, and
 * changed lines end in a reset of the discounted total. Typed customer names are resolved in one
 * place, which prefers the customer picked from the list. A customer with a negative id makes a
 * submit take two steps: prepareSubmit asks for the customer's upload, and takeUploadedCustomer
 * then looks for the new id.
 */
#include "Classes/Order/QuoteOrderEditModel.h"

#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"

#include <cmath>

namespace {

// A typed discounted total may reach the total to the cent, never beyond.
constexpr double kCent = 0.005;

void call(const std::function<void()>& callback) {
    if (callback) callback();
}

} // namespace

bool QuoteOrderEditModel::fits(double quantity, double unitPrice) {
    const double amount = quantity * unitPrice;
    // The finite check comes first, so infinity and not-a-number are refused; the absolute value
    // holds negative amounts to the same limit.
    return std::isfinite(amount) && std::fabs(amount) < kMaxAmount;
}

QuoteOrderEditModel::QuoteOrderEditModel(std::shared_ptr<QuoteOrderEntity> order) : order_(std::move(order)) {}

void QuoteOrderEditModel::setOrder(std::shared_ptr<QuoteOrderEntity> order) {
    order_ = std::move(order);
    // The pick belonged to the former order; kept, it would decide whom the same name means on the
    // new one.
    picked_.reset();
}

// ---- Discount ----

bool QuoteOrderEditModel::setDiscountedTotal(double discountedTotal) {
    if (!order_) return false;
    const double total = order_->total();
    // A total of 0 or less sets no upper bound here. Not-a-number also passes this comparison and
    // is caught by the size check below.
    if (total > 0 && discountedTotal > total + kCent) {
        call(onDiscountOverTotal);
        return false;
    }
    if (!fits(1, discountedTotal)) {
        call(onAmountTooLarge);
        return false;
    }
    order_->setDiscount(discountedTotal);
    // A total of 200 with 150 typed gives a rate of 75. With a total of 0 the old rate stays, as
    // there is nothing to divide by.
    if (total != 0) order_->discountRat = discountedTotal * 100 / total;
    return true;
}

bool QuoteOrderEditModel::setDiscountRate(double rate) {
    if (!order_) return false;
    // A total of 200 at a rate of 150 becomes 300.
    const double discounted = order_->total() * rate / 100;
    if (!std::isfinite(rate) || !fits(1, discounted)) {
        call(onAmountTooLarge);
        return false;
    }
    order_->setDiscount(discounted);
    order_->discountRat = rate;
    return true;
}

void QuoteOrderEditModel::linesChanged() {
    if (order_) order_->setDiscount(-1);
}

// ---- Lines ----

void QuoteOrderEditModel::takeLineFromProductScreen(const vantorel_product_Entity& product, std::size_t index) {
    if (!order_ || index >= order_->items.size()) return;
    auto& items = order_->items;
    const int count = std::min(product.count, kMaxQuantity);
    // The changed line is compared with the others by attributes and SKU, with a missing text
    // counting as empty. On a match the quantities are added and the changed line goes, so 3
    // merged into 2 leaves one line of 5. Returning right after the erase matters, since the index
    // and the loop's bounds no longer fit the list.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == index) continue;
        auto& other = items[i];
        if (other->attributes.value_or("") == product.attributes.value_or("") &&
            other->sku.value_or("") == product.product_sku.value_or("")) {
            // Two quantities at the limit add up to 2000000, which an int holds, before the sum is
            // cut back to 1000000.
            other->quantity = std::min(other->quantity + count, kMaxQuantity);
            if (other->product) other->product->count = other->quantity;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
            linesChanged();
            return;
        }
    }
    auto& line = items[index];
    line->attributes = product.attributes;
    line->quantity = count;
    if (line->product) line->product->count = count;
    linesChanged();
}

bool QuoteOrderEditModel::removeLine(std::size_t index) {
    if (!order_ || index >= order_->items.size()) return false;
    auto line = order_->items[index];
    // A line never stored has nothing to delete in the database.
    if (line->serial != 0) {
        // The store goes first: if it refuses, the line is still in the order and both sides
        // agree.
        auto data = DataAccessManager::sharedDataModel();
        if (!data || !data->removeQuoteOrderItem(line)) return false;
    }
    order_->items.erase(order_->items.begin() + static_cast<std::ptrdiff_t>(index));
    linesChanged();
    return true;
}

// ---- Customer ----

void QuoteOrderEditModel::pickCustomer(int customerId, const std::string& name) {
    picked_ = Picked{customerId, name};
    if (!order_) return;
    order_->customer->customer_id = customerId;
    order_->customer->customer_name = name;
}

// The answer is a non-null customer in every case, so callers test for id 0 instead of a null
// pointer. The pick counts only while the text equals its name exactly.
std::shared_ptr<vantorel_customer_Entity> QuoteOrderEditModel::customerForText(const std::string& text) const {
    if (picked_ && text == picked_->name) {
        auto picked = std::make_shared<vantorel_customer_Entity>();
        picked->customer_id = picked_->customerId;
        picked->customer_name = picked_->name;
        return picked;
    }
    auto data = DataAccessManager::sharedDataModel();
    std::shared_ptr<vantorel_customer_Entity> found;
    if (data && data->customerModel) found = data->customerModel->getCustomerByCustomerName(text);
    return found ? found : std::make_shared<vantorel_customer_Entity>();
}

bool QuoteOrderEditModel::isStoredCustomer(int customerId) {
    auto data = DataAccessManager::sharedDataModel();
    if (!data || !data->customerModel || customerId == 0) return false;
    auto found = data->customerModel->getCustomerByCustomerId(customerId);
    return found && found->customer_id == customerId;
}

bool QuoteOrderEditModel::localCustomersAwaitUpload() {
    auto data = DataAccessManager::sharedDataModel();
    if (!data) return false;
    // The 2 selects the unsubmitted orders, matching the third segment of the history screen.
    for (const auto& order : data->fetchQuoteOrders(2, std::nullopt)) {
        const int id = order->customer ? order->customer->customer_id : 0;
        if (id < 0 && isStoredCustomer(id)) return true;
    }
    return false;
}

std::map<std::string, std::string> QuoteOrderEditModel::addressOf(int customerId) {
    return CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(customerId);
}

// ---- Commands ----

int QuoteOrderEditModel::save(const std::string& typedCustomer, bool customerModuleOn) {
    if (!order_) return 0;
    // An empty name skips the check, so a draft can be stored without choosing a customer.
    if (customerModuleOn && !typedCustomer.empty()) {
        auto customer = customerForText(typedCustomer);
        if (customer->customer_id == 0) {
            call(onCustomerNotExist);
            return 0;
        }
        order_->customer->customer_id = customer->customer_id;
        order_->customer->customer_name = customer->customer_name;
    }
    auto data = DataAccessManager::sharedDataModel();
    const int serial = data ? data->saveQuoteOrder(order_) : 0;
    if (serial <= 0) call(onSaveFailed);
    return serial;
}

QuoteOrderEditModel::SubmitStep QuoteOrderEditModel::prepareSubmit(const std::string& typedCustomer,
                                                                   bool customerModuleOn, int loginType) {
    if (!order_) return SubmitStep::Refused;
    if (loginType == LoginMode::Demo) {
        call(onDemoRefused);
        return SubmitStep::Refused;
    }
    // A negative id marks a customer made on this device, which the server does not know yet. Such
    // an id leads to UploadCustomerFirst if the customer is still stored and to a refusal if not;
    // other ids that pass go straight to Upload.
    auto customer = customerForText(typedCustomer);
    if (customerModuleOn) {
        if (customer->customer_id == 0) {
            call(onCustomerNotExist);
            return SubmitStep::Refused;
        }
        order_->customer->customer_id = customer->customer_id;
        order_->customer->customer_name = customer->customer_name;
    }
    if (customer->customer_id < 0) {
        // Only a stored customer can be uploaded before its order.
        if (!isStoredCustomer(customer->customer_id)) {
            call(onCustomerDeleted);
            return SubmitStep::Refused;
        }
        call(onAskToUploadCustomer);
        return SubmitStep::UploadCustomerFirst;
    }
    return SubmitStep::Upload;
}

bool QuoteOrderEditModel::takeUploadedCustomer() {
    if (!order_) return false;
    // An order that is not the store's current one is not re-keyed by the upload.
    if (order_->customer->customer_id < 0) {
        auto data = DataAccessManager::sharedDataModel();
        auto fresh = data && data->customerModel
                         ? data->customerModel->getCustomerByCustomerName(order_->customer->customer_name)
                         : nullptr;
        if (fresh && fresh->customer_id > 0) order_->customer->customer_id = fresh->customer_id;
    }
    if (order_->customer->customer_id < 0) return false;
    // The pick takes the new id too, so that the same name in the field resolves to the uploaded
    // customer at the next save or submit.
    picked_ = Picked{order_->customer->customer_id, order_->customer->customer_name.value_or("")};
    return true;
}
