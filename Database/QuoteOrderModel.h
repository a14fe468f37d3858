#pragma once

#include "BaseDataModel.h"
#include "ClientContext.h"
#include "CustomerEntities.h"
#include "QuoteOrderEntity.h"
#include "RecordList.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using QuoteOrderList = RecordList<QuoteOrderEntity>;
using QuoteOrderItemList = RecordList<QuoteOrderItemEntity>;

// The upload text of the orders not yet uploaded, with the ids of exactly the
// orders it carries: after a successful reply those, and only those, are marked
// uploaded, so an order saved after the text was built is sent next time.
// An order whose customer was made on the device and is not uploaded yet has no
// customer the server knows: it stays out of the text and is named in heldBackIds.
struct QuoteOrderUploadText {
    std::string text;
    std::vector<int> orderIds;
    std::vector<int> heldBackIds;
};

// Owns the quote-order and quote-order line tables.
class QuoteOrderModel : public BaseDataModel, private ClientScopedModel {
public:
    using ClientScopedModel::ClientScopedModel;

    // Kinds of fetchQuoteOrders().
    enum Kind { All = 0, Uploaded = 1, NotUploaded = 2 };

    // Brings both tables to their final form, creating a missing one; each step
    // runs only after the one before it succeeded.
    MigrationResult updateVersion() override;

    // Stores the order with exactly its lines, in one transaction: the order's
    // serial on success; 0, with the stored rows and the record as they were, on
    // failure. A new order gets its serial and number, new lines their serials.
    int saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    // One line; a line with serial 0 joins the order stored last.
    bool saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);

    // Newest first; searchText (bound, never part of the statement) keeps the orders
    // whose customer name or number contains it, ignoring case.
    QuoteOrderList fetchQuoteOrders(int kind, const std::optional<std::string>& searchText);
    // Nothing for order id 0.
    std::optional<QuoteOrderItemList> fetchQuoteOrderItemsWithQuoteOrder(int orderId);

    bool removeQuoteOrder(int orderId);
    // Deletes the stored line and gives its order the totals of the lines it still
    // has, the discounted total following the order's rate; all or nothing.
    bool removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    bool removeQuoteOrderItemsByQuoteOrderID(int orderId);

    // Digits of the upload text's numbers: single-precision columns keep 7.
    static constexpr int kDoubleDigits = 16;
    static constexpr int kSingleDigits = 7;
    // A number of the upload text: at most that many significant digits, no
    // trailing zeros, a whole value as an integer (323, 12.5, 0); 0 for a value
    // that is not finite.
    static nlohmann::json uploadNumber(double value, int significantDigits = kDoubleDigits);

    // The account id, "_" and the local time as yyMMddHHmmss.
    std::string generateNewOrderNumber();
    int retriveMaxOrderID();
    int retriveMaxOrderItemID();

    // After a customer upload: orders of each record's pid move to its customer_id,
    // all or none.
    bool updateOrderTable(const std::optional<std::vector<std::shared_ptr<vantorel_customer_Entity>>>& customers);

    // {"order": [...]} of the orders not yet uploaded (only orderId unless it is 0)
    // whose customer the server knows.
    nlohmann::json fetchUnsubmittedQuoteOrdersDic(int orderId);
    // {"order_items": [...]}; nothing for order id 0.
    std::optional<nlohmann::json> fetchQuoteOrderItemsDicWithQuoteOrder(int orderId);
    // The upload text of fetchUnsubmittedQuoteOrdersDic() and the ids it carries.
    QuoteOrderUploadText fetchQuoteOrdersDicString(int orderId);
    // Marks the orders that were sent (the orderIds of the upload text) uploaded, in
    // one transaction; answers the commit.
    bool setQuoteOrdersToUploaded(const std::vector<int>& sentOrderIds);

private:
    bool storeTotalsOfStoredLines(SharedDatabase& db, int orderId);
    struct Upload {
        nlohmann::json structure;
        std::vector<int> orderIds;
        std::vector<int> heldBackIds;
    };
    Upload buildUpload(int orderId);
};
