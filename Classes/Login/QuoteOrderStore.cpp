/*
 * Keeps the open order in memory while products are added to it, writes it through the data access
 * manager, and uploads stored orders over the network. The current and the pending order are often
 * one shared object, so dropping one also looks at the other. An upload started offline is parked
 * in needWork_ and currentQuoteOrderId_, and the login reply picks it up from there. Both kinds of
 * reply enter through ReciveHttpRespondInfo, which sorts them by command code, and the outcome
 * goes to the delegate, if one is still alive.
 */
#include "Classes/Login/QuoteOrderStore.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/NetworkModel.h"
#include "Classes/Network/RequestLogin.h"
#include "Classes/Network/RequestUploadQuoteOrder.h"
#include "Database/DataAccessManager.h"
#include "Database/ServiceSlot.h"

#include <algorithm>
#include <mutex>

namespace {

bool isEmptyText(const std::optional<std::string>& text) { return !text || text->empty(); }

} // namespace

// The configuration is read inside the factory, so no caller gets a store that still has the
// default module flags.
std::shared_ptr<QuoteOrderStore> QuoteOrderStore::sharedQuoteOrderStore() {
    return ServiceSlot<QuoteOrderStore>::current().get([] {
        auto store = std::make_shared<QuoteOrderStore>();
        store->loadByConfig();
        return store;
    });
}

void QuoteOrderStore::freeInstance() { ServiceSlot<QuoteOrderStore>::current().reset(); }

QuoteOrderStore::QuoteOrderStore() = default;

void QuoteOrderStore::loadByConfig() {
    auto config = ConfigManager::sharedInstance();
    isCustomerOnShow_ = config->isOnShow(ConfigManager::Customer);
    isOrderOnShow_ = config->isOnShow(ConfigManager::Order);
}

// Repeated calls return the same object until the pending order is dropped or replaced, so its
// starting values are set just once. Its serial is not set here, and addToOrder tests for serial 0
// when it numbers lines.
std::shared_ptr<QuoteOrderEntity> QuoteOrderStore::createNewQuoteOrder() {
    if (!addQuoteOrder_) {
        auto order = std::make_shared<QuoteOrderEntity>();
        order->isInEdit = true;
        order->discountRat = 100;
        order->setDiscount(-1);
        order->ipAddress = PublicFunction::getDeviceId();
        order->setUploaded(false);
        order->cdate = order->mdate = PublicFunction::currentTime();
        addQuoteOrder_ = std::move(order);
    }
    return addQuoteOrder_;
}

// With no open order or no lines there is nothing to conflict with, so the answer is false. Once
// there are lines, a product without a price row counts as different from all of them.
bool QuoteOrderStore::diffItemCYExist(const vantorel_product_Entity& product) {
    if (!curQuoteOrder_ || curQuoteOrder_->items.empty()) return false;
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(product.product_id);
    const std::optional<std::string> currency = price ? price->currency : std::nullopt;
    return std::any_of(curQuoteOrder_->items.begin(), curQuoteOrder_->items.end(), [&](const auto& line) {
        // A missing currency on either side never counts as the same.
        return !line->currency || !currency || *line->currency != *currency;
    });
}

bool QuoteOrderStore::addToOrder(const std::shared_ptr<vantorel_product_Entity>& product) {
    // The current and pending orders become the same object here. That is how dropCurrentOrder can
    // later tell an order started by an add from one opened in an editor.
    if (!curQuoteOrder_) curQuoteOrder_ = createNewQuoteOrder();
    QuoteOrderEntity& order = *curQuoteOrder_;

    auto same = std::find_if(order.items.begin(), order.items.end(), [&](const auto& line) {
        return line->product && line->product->product_id == product->product_id &&
               (isEmptyText(line->attributes) || line->attributes == product->attributes);
    });
    if (same != order.items.end()) {
        (*same)->quantity += product->count;
    } else {
        auto data = DataAccessManager::sharedDataModel();
        auto price = data->getPriceEntityByProductId(product->product_id);
        auto line = std::make_shared<QuoteOrderItemEntity>();
        line->product = product;
        line->currency = price ? price->currency : std::nullopt;
        // The order takes the currency of the line added last. Callers that want a single currency
        // have to ask diffItemCYExist before adding.
        order.currency = line->currency;
        line->quantity = product->count;
        line->sku = product->product_sku;
        line->name = product->product_name;
        line->attributes = product->attributes;
        line->price = price ? price->price : 0;
        // price holds the list price, while finalPrice holds what is charged now. With a price of
        // 10 and a running discount price of 8, the line stores 10 and 8.
        line->finalPrice = retriveProductPriceWithProductID(product->product_id, product->count);
        if (order.serial != 0) {
            // Line serials key the line table across every order.
            int largest = data->retriveMaxOrderItemID();
            // Lines added earlier but not yet saved are unknown to the database, so they are
            // counted too. If the largest stored serial is 40 and an unsaved line already has 41,
            // the new line gets 42. Without this loop both would get 41.
            for (const auto& other : order.items) largest = std::max(largest, other->serial);
            line->orderID = order.serial;
            line->serial = largest + 1;
        }
        line->cdate = line->mdate = PublicFunction::currentTime();
        order.items.push_back(std::move(line));
        // The badge counts lines, so it is refreshed in this branch only: merging into an existing
        // line leaves the count as it was.
        if (order.unsaved) showLineCountBadge(true);
    }
    // Any add, merged or new, puts the discount back to the starting values of
    // createNewQuoteOrder, because the order's contents have changed.
    order.setDiscount(-1);
    order.discountRat = 100;
    return true;
}

// Returns true only after the data store has accepted the order. With no current order it still
// runs dropCurrentOrder, so a leftover pending order goes or an open editor is asked to close.
bool QuoteOrderStore::saveCurrentQuoteOrder() {
    if (!curQuoteOrder_) {
        dropCurrentOrder();
        return false;
    }
    // The save replaces the order's stored lines inside its own transaction, so
    // a refused save leaves both the stored order and the one in memory as they
    // were: the user's order is kept open, never dropped unsaved.
    if (DataAccessManager::sharedDataModel()->saveQuoteOrder(curQuoteOrder_) < 1) return false;
    // Other holders of this shared order, such as a screen, see it without lines from here on.
    curQuoteOrder_->items.clear();
    dropCurrentOrder();
    return true;
}

void QuoteOrderStore::removeCurrentQuoteOrder() { dropCurrentOrder(); }

// A pending order is dropped without telling the delegate. Only when there is none is the delegate
// asked to close its editor, since the order then came from elsewhere. Both pointers are handled
// because resetting one would leave the shared object alive through the other.
void QuoteOrderStore::dropCurrentOrder() {
    curQuoteOrder_.reset();
    if (addQuoteOrder_) {
        addQuoteOrder_.reset();
    } else if (auto* d = delegate.get()) {
        d->popSelfView();
    }
}

int QuoteOrderStore::getCurrentQuoteOrderItemsCount() const {
    return curQuoteOrder_ ? static_cast<int>(curQuoteOrder_->items.size()) : 0;
}

std::vector<std::shared_ptr<QuoteOrderEntity>>
QuoteOrderStore::fetchQuoteOrders(int kind, const std::optional<std::string>& search) {
    return DataAccessManager::sharedDataModel()->fetchQuoteOrders(kind, search);
}

bool QuoteOrderStore::removeQuoteOrder(int serial) {
    return DataAccessManager::sharedDataModel()->removeQuoteOrder(serial);
}

// A product without a price row costs 0. The count has no influence on the unit price.
double QuoteOrderStore::retriveProductPriceWithProductID(int productId, int /*count*/) {
    auto price = DataAccessManager::sharedDataModel()->getPriceEntityByProductId(productId);
    if (!price) return 0;
    return price->discount_flag ? price->discount_price : price->price;
}

void QuoteOrderStore::updateOrderTable(const std::vector<std::shared_ptr<vantorel_customer_Entity>>& customers) {
    DataAccessManager::sharedDataModel()->updateOrderTable(customers);
    // The call above changes the stored orders, while the two in memory are separate objects and
    // need the same change. For an entry with pid 12 and customer_id 340, an open order for
    // customer 12 now points to 340. Otherwise a later save would bring the old id back.
    for (const auto& entry : customers) {
        for (const auto* order : {&addQuoteOrder_, &curQuoteOrder_}) {
            if (*order && (*order)->customer && (*order)->customer->customer_id == entry->pid) {
                (*order)->customer->customer_id = entry->customer_id;
            }
        }
    }
}

void QuoteOrderStore::showLineCountBadge(bool animated) {
    // Uses existingInstance so that refreshing a badge does not create a session. Two lines with
    // quantities 5 and 1 show "2".
    const auto session = LoginMode::existingInstance();
    if (!session || !curQuoteOrder_) return;
    const auto& setBadge = session->hooks.application.setBadgeValue;
    if (setBadge) setBadge(std::to_string(curQuoteOrder_->items.size()), kOrderBadgeTag, animated);
}

void QuoteOrderStore::startUploadQuoteOrder(int serial) {
    switch (LoginMode::sharedInstance()->loginType) {
    case LoginMode::Online: requestUploadQuoteOrder(serial); break;
    case LoginMode::Offline:
        // loginFinished reads both values when the login reply arrives, so they are set before the
        // request is sent.
        needWork_ = 2;
        currentQuoteOrderId_ = serial;
        requestLogin();
        break;
    default: break; // the demo and a failed login send nothing
    }
}

void QuoteOrderStore::requestUploadQuoteOrder(int serial) {
    submitting_ = true;
    currentQuoteOrderId_ = serial;
    auto upload = DataAccessManager::sharedDataModel()->fetchQuoteOrdersDicString(serial);
    // The ids are kept beside the text because the reply handler marks exactly these orders.
    // Fetching them again when the reply comes could include orders that were not sent.
    sentOrderIds_ = std::move(upload.orderIds);
    ordersHeldBack_ = !upload.heldBackIds.empty();
    if (sentOrderIds_.empty() && ordersHeldBack_) {
        // Every order asked for waits for its customer: nothing goes out.
        submitting_ = false;
        // The state is back to idle before the delegate is told, so it may start another upload
        // from within the call.
        currentQuoteOrderId_ = -1;
        ordersHeldBack_ = false;
        tellDelegate(kCustomerNotUploadedStatus, Language::text(kCustomerNotUploadedStatus));
        return;
    }
    auto request = std::make_shared<RequestUploadQuoteOrder>();
    request->setSyncData(std::move(upload.text));
    // The request is given a weak reference, which by itself does not keep the store alive after
    // freeInstance.
    request->setReceiveDelegete(weak_from_this());
    NetworkModel::sharedInstance()->sendRequest(request);
}

void QuoteOrderStore::requestLogin() {
    auto request = std::make_shared<RequestLogin>(); // account, password, client and device of the session
    request->setReceiveDelegete(weak_from_this());
    NetworkModel::sharedInstance()->sendRequest(request);
}

std::int32_t QuoteOrderStore::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) {
    if (!reply) return 0;
    // Tested before the command code because this status ends the session whichever request it
    // answers. Neither finishing method runs then.
    if (reply->isStatus("207")) {
        NetworkModel::sharedInstance()->logoutWithLockedUser("207", reply->message);
        return 0;
    }
    if (reply->cmdCode == RequestUploadQuoteOrder::kCmdCode) {
        uploadQuoteOrdersFinished(*reply);
    } else if (reply->cmdCode == RequestLogin::kCmdCode) {
        loginFinished(*reply);
    }
    return 0;
}

void QuoteOrderStore::uploadQuoteOrdersFinished(const NetBaseRst& reply) {
    submitting_ = false;
    if (reply.isStatus("200")) DataAccessManager::sharedDataModel()->setQuoteOrdersToUploaded(sentOrderIds_);
    // Copied because the member is cleared before the delegate is called, which leaves the store
    // ready for a new upload started from that call. Suppose three orders were asked for and one
    // was held back: on "200" two are marked uploaded and the delegate hears
    // kCustomerNotUploadedStatus. On any other status none is marked and the reply itself is
    // passed on.
    const bool heldBack = ordersHeldBack_;
    sentOrderIds_.clear();
    ordersHeldBack_ = false;
    currentQuoteOrderId_ = -1;
    // The sent orders are marked, but the upload did not carry every order asked for.
    if (heldBack && reply.isStatus("200")) {
        tellDelegate(kCustomerNotUploadedStatus, Language::text(kCustomerNotUploadedStatus));
    } else {
        tellDelegate(reply);
    }
}

void QuoteOrderStore::loginFinished(const NetBaseRst& reply) {
    auto session = LoginMode::sharedInstance();
    if (reply.isStatus("200")) {
        session->loginType = LoginMode::Online;
        const auto* login = dynamic_cast<const LoginRst*>(&reply);
        // A reply without a client id leaves the session's own id in place.
        if (login && login->clientId && !login->clientId->empty()) session->clientID = *login->clientId;
        // Has to follow the change of clientID and precede the upload, which reads its orders
        // through the data access manager.
        DataAccessManager::sessionChanged();
        if (needWork_ == 2) {
            // Cleared before the upload starts, so a later login reply does not send the same
            // order again.
            needWork_ = 0;
            requestUploadQuoteOrder(currentQuoteOrderId_);
        }
        return;
    }
    // After "999" the session counts as offline, and the next upload tries to log in again. After
    // any other failure it is None, for which startUploadQuoteOrder sends nothing.
    session->loginType = reply.isStatus("999") ? LoginMode::Offline : LoginMode::None;
    if (needWork_ == 2) {
        needWork_ = 0;
        submitting_ = false;
        tellDelegate(reply);
    }
}

void QuoteOrderStore::tellDelegate(const NetBaseRst& reply) {
    // An absent status or message reaches the delegate as empty text.
    tellDelegate(reply.status.value_or(""), reply.message.value_or(""));
}

void QuoteOrderStore::tellDelegate(const std::string& status, const std::string& message) {
    if (auto* d = delegate.get()) d->finishedUploadQuoteOrders(status, message);
}
