#pragma once

#include "Classes/Network/NetworkRecDelegate.h"
#include "Database/Entities.h"
#include "Database/QuoteOrderEntity.h"
#include "Platform/UI/WeakRef.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the order screen showing the store's orders hears; every call is optional.
class QuoteOrderStoreDelegate : public ui::Referable {
public:
    // An upload, or the login before it, has ended.
    virtual void finishedUploadQuoteOrders(const std::string& /*status*/, const std::string& /*message*/) {}
    // The current order was saved or dropped from a catalogue screen while an
    // editor showed it: the editor closes itself.
    virtual void popSelfView() {}
};

// The one keeper of quote orders in memory from login to logout: the current
// order that catalogue adds go into, and the pending order such an add starts
// when no order is open (often the same object). It also uploads the stored
// orders (518), logging in again first after an offline login. Main thread only.
class QuoteOrderStore : public NetworkRecDelegate {
public:
    // The tag of the orders button of the main tab bar.
    static constexpr int kOrderBadgeTag = 5;
    // What the delegate hears, with the localised text of this key, when orders
    // were held back because their customer is not uploaded yet.
    static constexpr const char* kCustomerNotUploadedStatus = "CUSTOMERNOTUPLOADED";

    // Made on first use, under a lock.
    static std::shared_ptr<QuoteOrderStore> sharedQuoteOrderStore();
    // Drops the store with its current and pending orders (at logout).
    static void freeInstance();

    QuoteOrderStore();

    // Which modules are shown, from the stored configuration.
    void loadByConfig();
    bool isCustomerOnShow() const { return isCustomerOnShow_; }
    void setIsCustomerOnShow(bool shown) { isCustomerOnShow_ = shown; }
    bool isOrderOnShow() const { return isOrderOnShow_; }

    // The pending order, made first when there is none.
    std::shared_ptr<QuoteOrderEntity> createNewQuoteOrder();
    // Whether a line of the current order is in another currency than the product's price.
    bool diffItemCYExist(const vantorel_product_Entity& product);
    // Adds the product (its count and attribute text set by the caller) to the
    // current order, merging it into a line of the same product and attributes.
    bool addToOrder(const std::shared_ptr<vantorel_product_Entity>& product);
    // Stores the current order with its lines; the current and pending orders go either way.
    bool saveCurrentQuoteOrder();
    // Drops the current order unsaved.
    void removeCurrentQuoteOrder();
    int getCurrentQuoteOrderItemsCount() const;

    std::vector<std::shared_ptr<QuoteOrderEntity>> fetchQuoteOrders(int kind, const std::optional<std::string>& search);
    bool removeQuoteOrder(int serial);
    // The unit price charged now: the discount price while the discount runs, else the price.
    double retriveProductPriceWithProductID(int productId, int count);
    // After a local customer upload: each entry's old local id (pid) becomes its server id.
    void updateOrderTable(const std::vector<std::shared_ptr<vantorel_customer_Entity>>& customers);

    const std::shared_ptr<QuoteOrderEntity>& curQuoteOrder() const { return curQuoteOrder_; }
    void setCurQuoteOrder(std::shared_ptr<QuoteOrderEntity> order) { curQuoteOrder_ = std::move(order); }
    const std::shared_ptr<QuoteOrderEntity>& addQuoteOrder() const { return addQuoteOrder_; }
    void setAddQuoteOrder(std::shared_ptr<QuoteOrderEntity> order) { addQuoteOrder_ = std::move(order); }

    // Uploads the order of that serial, or every unsubmitted order for 0: at
    // once online, after a new login when offline, not at all otherwise. An order
    // whose customer is still local is never sent: the caller uploads the customer
    // first; a held-back order ends the upload with kCustomerNotUploadedStatus
    // (after the others were sent and marked), never with "200".
    void startUploadQuoteOrder(int serial);
    std::int32_t ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;

    // An upload is under way; no sync starts meanwhile.
    bool submitting() const { return submitting_; }
    // Serial of the order under upload, 0 all unsubmitted, -1 none.
    int currentQuoteOrderId() const { return currentQuoteOrderId_; }
    // 2 while the store's own login stands for an upload that follows it.
    int needWork() const { return needWork_; }

    ui::WeakRef<QuoteOrderStoreDelegate> delegate;
    void setDelegate(QuoteOrderStoreDelegate* d) { delegate = d; }

private:
    // Drops the current order, then the pending one, or asks an open editor to close.
    void dropCurrentOrder();
    void showLineCountBadge(bool animated);
    void requestUploadQuoteOrder(int serial);
    void requestLogin();
    void uploadQuoteOrdersFinished(const NetBaseRst& reply);
    void loginFinished(const NetBaseRst& reply);
    void tellDelegate(const NetBaseRst& reply);
    void tellDelegate(const std::string& status, const std::string& message);

    std::shared_ptr<QuoteOrderEntity> curQuoteOrder_;
    std::shared_ptr<QuoteOrderEntity> addQuoteOrder_;
    bool isCustomerOnShow_ = true;
    bool isOrderOnShow_ = true;
    bool submitting_ = false;
    int currentQuoteOrderId_ = -1;
    int needWork_ = 0;
    // The orders that went into the upload text under way: only they are marked
    // uploaded, never one saved after the text was made.
    std::vector<int> sentOrderIds_;
    // Whether that upload held back orders whose customer is still local.
    bool ordersHeldBack_ = false;
};
