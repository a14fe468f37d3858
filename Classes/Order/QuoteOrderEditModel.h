#pragma once

#include "Database/CatalogEntities.h"
#include "Database/CustomerEntities.h"
#include "Database/QuoteOrderEntity.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The rules of editing one quote order, apart from the screen that shows it:
// the discounted total typed or computed from a rate, the lines changed or
// deleted, the customer a typed name stands for, saving and what has to happen
// before an order is submitted. Each refusal the person is told about has its
// own callback; the screen shows the alert and forwards what the person did.
// Main thread only.
class QuoteOrderEditModel {
public:
    // The largest quantity of a line, as in the add dialog and the product screen.
    static constexpr int kMaxQuantity = 1000000;
    // The largest amount a line or an order may reach: beyond it the stored and
    // uploaded figures could no longer be carried to the cent.
    static constexpr double kMaxAmount = 1e13;
    // Whether quantity × unit price is an amount an order can hold.
    static bool fits(double quantity, double unitPrice);

    explicit QuoteOrderEditModel(std::shared_ptr<QuoteOrderEntity> order = nullptr);

    const std::shared_ptr<QuoteOrderEntity>& order() const { return order_; }
    void setOrder(std::shared_ptr<QuoteOrderEntity> order);

    // ---- What the person is told; one callback for each alert ----
    // "DISCOUNTOVERTOTAL": a typed discounted total above the total.
    std::function<void()> onDiscountOverTotal;
    // "AMOUNTTOOLARGE": a rate that would make the order's total too large.
    std::function<void()> onAmountTooLarge;
    // "CUSTOMERNOTEXIST": the typed name is no published customer.
    std::function<void()> onCustomerNotExist;
    // "CUSTOMERDELETED": the order's customer, made on this device, was deleted.
    std::function<void()> onCustomerDeleted;
    // "SUBMITORDERALERT": the customer was made on this device and goes first.
    std::function<void()> onAskToUploadCustomer;
    // "DEMOMODELOGIN": nothing is submitted in the demo.
    std::function<void()> onDemoRefused;
    // "FAILED": the store refused the order.
    std::function<void()> onSaveFailed;

    // ---- Discount ----
    // A typed discounted total; above the total it is refused (the order keeps
    // its discount) and false is answered. The rate follows when the total is not 0.
    bool setDiscountedTotal(double discountedTotal);
    // A rate typed into the order's discount popover: the discounted total becomes
    // total × rate / 100. No upper limit (150 charges one and a half times), but
    // a total too large to store is refused.
    bool setDiscountRate(double rate);
    // After any change of the lines the discounted total follows the rate again.
    void linesChanged();

    // ---- Lines ----
    // The product screen's change of the line at the index (its product's count
    // and attribute text): merged into another line of the same SKU and
    // attributes, or taken by the line itself.
    void takeLineFromProductScreen(const vantorel_product_Entity& product, std::size_t index);
    // Deletes the line, its stored row at once (the order row then keeps the
    // totals of the lines left); false, with the line kept, when the store refused.
    bool removeLine(std::size_t index);

    // ---- Customer ----
    // A customer picked from the search list stays the order's customer while
    // the field shows its name, even when another customer has the same name.
    void pickCustomer(int customerId, const std::string& name);
    void forgetPickedCustomer() { picked_.reset(); }
    // The customer a typed name stands for: the picked one, else the published
    // customer of exactly that name; id 0 when there is none.
    std::shared_ptr<vantorel_customer_Entity> customerForText(const std::string& text) const;
    // Whether a customer of that id is stored, hidden or not.
    static bool isStoredCustomer(int customerId);
    // Whether unsubmitted orders wait for a customer made on this device that is
    // stored, hidden or not: those customers go first when every order is submitted.
    static bool localCustomersAwaitUpload();
    // The default address of a customer with the keys "Address", "City",
    // "State/Province/Region" and "Zip Code", read from the store whether or not
    // the customer is shown in the list.
    static std::map<std::string, std::string> addressOf(int customerId);

    // ---- Commands ----
    // The checks of a save: with the customer module on, a typed name that names
    // no customer is refused; the order then takes the customer. Then the order
    // is stored with exactly its lines. The serial, or 0 (told) on failure.
    int save(const std::string& typedCustomer, bool customerModuleOn);

    enum class SubmitStep {
        Refused,             // told why through its callback
        UploadCustomerFirst, // the person was asked; the order follows the customer's upload
        Upload,              // store the order and upload it
    };
    // What a submit of the order under that customer text has to do first.
    SubmitStep prepareSubmit(const std::string& typedCustomer, bool customerModuleOn, int loginType);
    // After the customer's upload: the customer's server id, read again by name
    // when the order was not re-keyed; false when the customer is still local.
    bool takeUploadedCustomer();

private:
    std::shared_ptr<QuoteOrderEntity> order_;
    struct Picked {
        int customerId;
        std::string name;
    };
    std::optional<Picked> picked_;
};
