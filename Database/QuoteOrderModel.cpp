/*
 * Keeps quote orders and their lines in two SQLite tables, migrates those tables and builds the
 * JSON upload. A save numbers the order and its new lines, then replaces the stored lines in one
 * exclusive transaction. Reading goes the other way: rows become entities, which then get their
 * customers and products from the other models. The upload is built straight from the stored rows
 * of orders not yet marked as uploaded. It returns the ids it contains, and these are what the
 * marking step needs after sending. Orders of customers known only to the device wait until their
 * customer ids are replaced.
 */
#include "QuoteOrderModel.h"

#include "Classes/Common/DateText.h"
#include "DataAccessManager.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The columns of both tables in their final form, in order, with their types as
// the tables declare them; discount_rat comes last, added by the migration.
struct Column {
    const char* name;
    const char* type;
};

// rebuildTable copies only the columns named here and the rate column, so a column must be listed
// for its values to survive a migration. The words "NOT NULL DEFAULT 0" in a type are also
// searched for there and must keep this exact spelling.
const Column kOrderColumns[] = {
    {"order_id", "integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL"},
    {"customer_id", "INTEGER NOT NULL DEFAULT 0"},
    {"customer_info_id", "Varchar(32)"},
    {"vendor_id", "integer NOT NULL DEFAULT 0"},
    {"order_number", "Varchar(32) DEFAULT NULL"},
    {"order_total", "double DEFAULT NULL"},
    {"order_subtotal", "double DEFAULT NULL"},
    {"order_tax", "Float DEFAULT NULL"},
    {"order_tax_details", "TEXT DEFAULT NULL"},
    {"order_shipping", "Float DEFAULT NULL"},
    {"order_shipping_tax", "Float DEFAULT NULL"},
    {"coupon_discount", "double DEFAULT NULL"},
    {"coupon_code", "Varchar(32) DEFAULT NULL"},
    {"order_discount", "double DEFAULT NULL"},
    {"order_currency", "Varchar(16) DEFAULT NULL"},
    {"order_status", "Varchar(1) DEFAULT NULL"},
    {"cdate", "Varchar(100) DEFAULT NULL"},
    {"mdate", "Varchar(100) DEFAULT NULL"},
    {"ship_method", "Varchar(255) DEFAULT NULL"},
    {"customer_note", "TEXT DEFAULT NULL"},
    {"ip_address", "Varchar(15) DEFAULT NULL"},
    {"uploaded", "integer"},
    {"customer_name", "VARCHAR(64)"},
};

// None of these columns forbids NULL apart from the key, so the rebuild copies their values
// unchanged.
const Column kItemColumns[] = {
    {"order_item_id", "integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL"},
    {"order_id", "integer DEFAULT NULL"},
    {"customer_info_id", "Varchar(32) DEFAULT NULL"},
    {"vendor_id", "integer DEFAULT NULL"},
    {"product_id", "integer DEFAULT NULL"},
    {"order_item_sku", "Varchar(64) DEFAULT NULL"},
    {"order_item_name", "Varchar(64) DEFAULT NULL"},
    {"product_quantity", "integer DEFAULT NULL"},
    {"product_item_price", "double DEFAULT NULL"},
    {"product_final_price", "double DEFAULT NULL"},
    {"order_item_currency", "Varchar(16) DEFAULT NULL"},
    {"order_item_subtotal", "double"},
    {"order_status", "Varchar(1) DEFAULT NULL"},
    {"cdate", "Varchar(100) DEFAULT NULL"},
    {"mdate", "Varchar(100) DEFAULT NULL"},
    {"product_attribute", "TEXT DEFAULT NULL"},
};

// Kept out of the lists above because a table that lacks it gets it later through addColumn, while
// a new table or one that already has it gets it in the rebuild.
const Column kRateColumn = {"discount_rat", "double"};

// The name of an order's customer: the customer's own while it is stored, else the one the order kept.
const char* const kCurrentCustomerName = "coalesce(nullif(c.customer_name, ''), o.customer_name)";

// Values are bound by position: a column added or moved here needs the same change in writeOrder.
// An order saved again under its id replaces its former row.
const char* const kInsertOrder =
    "INSERT OR REPLACE INTO vantorel_quote_order(order_id,customer_id,customer_info_id,vendor_id,order_number,"
    "order_total,order_subtotal,order_tax,order_tax_details,order_shipping,order_shipping_tax,coupon_discount,"
    "coupon_code,order_discount,order_currency,order_status,cdate,mdate,ship_method,customer_note,ip_address,"
    "uploaded,customer_name,discount_rat) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// Shared by the plain and the replacing insert of writeLine, whose list of values must follow this
// order.
const char* const kItemColumnList =
    "(order_item_id,order_id,customer_info_id,vendor_id,product_id,order_item_sku,order_item_name,"
    "product_quantity,product_item_price,product_final_price,order_item_currency,order_item_subtotal,"
    "order_status,cdate,mdate,product_attribute,discount_rat) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

// An absent text is written as an empty one instead of NULL, and a NULL column goes into the
// upload as an empty text.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// Rounds to single precision and widens again, so 0.1 becomes about 0.100000001. The upload cuts
// the extra digits off the shipping figures with kSingleDigits.
double single(double value) { return static_cast<double>(static_cast<float>(value)); }

// Changes ASCII letters only, as SQLite's built-in lower() does, so both sides of the search fold
// alike. Bytes of 0x80 and above pass through, which keeps multi-byte UTF-8 characters whole.
std::string asciiLower(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return value;
}

// The query must give a single number in its first column. The result set is closed before
// returning, so no read is left open when the caller goes on to write.
int maxOf(SharedDatabase& db, const char* sql) {
    auto rows = db.executeQuery(sql);
    int largest = rows.next() ? static_cast<int>(rows.longForColumnIndex(0)) : 0;
    rows.close();
    return largest;
}

// With replace, a stored line of the same serial is overwritten; without it, such a line makes the
// insert fail on the primary key. Subtotal and rate are worked out here, at the time of writing. A
// line without a product stores product id 0.
bool writeLine(SharedDatabase& db, const QuoteOrderItemEntity& item, bool replace) {
    std::string sql = std::string(replace ? "INSERT OR REPLACE INTO" : "INSERT INTO") + " vantorel_quote_order_item" +
                      kItemColumnList;
    return db.executeUpdate(sql, {item.serial, item.orderID, text(item.customerInfo), 0,
                                  item.product ? item.product->product_id : 0, text(item.sku), text(item.name),
                                  item.quantity, item.price, item.finalPrice, text(item.currency), item.subtotal(),
                                  static_cast<int>(item.status), text(item.cdate), text(item.mdate),
                                  text(item.attributes), item.discountRate()});
}

// Total and subtotal come from the lines in memory, not from the order's own subtotal field. The
// discount is stored as a figure: the -1 that means "follow the rate" is resolved by discount()
// before it is written. The customer's name is stored as well, as the fallback for when the
// customer is no longer in its table.
bool writeOrder(SharedDatabase& db, const QuoteOrderEntity& order) {
    const auto& customer = order.customer;
    return db.executeUpdate(kInsertOrder, {order.serial,
                                           customer ? customer->customer_id : 0,
                                           text(order.customerInfo),
                                           0,
                                           text(order.number),
                                           order.total(),
                                           order.originalTotal(),
                                           single(order.tax),
                                           text(order.taxDetails),
                                           single(order.shipping),
                                           single(order.shippingTax),
                                           order.couponDiscount,
                                           text(order.couponCode),
                                           order.discount(),
                                           text(order.currency),
                                           static_cast<int>(order.status),
                                           text(order.cdate),
                                           text(order.mdate),
                                           text(order.shippingMethod),
                                           order.customerNote(),
                                           text(order.ipAddress),
                                           order.uploaded,
                                           customer ? text(customer->customer_name) : std::string(),
                                           order.discountRat});
}

// What a save gives the record, taken back when the save fails so that the record
// still matches what is stored.
class SaveSnapshot {
public:
    // Has to be made before the save hands out a number or serials, or there would be nothing
    // older to return to. Null lines are recorded too and skipped when restoring.
    explicit SaveSnapshot(QuoteOrderEntity& order) : order_(order), serial_(order.serial), number_(order.number) {
        for (const auto& item : order.items)
            lines_.push_back({item, item ? item->serial : 0, item ? item->orderID : 0});
    }
    // Undoes only what a save assigns: the order's serial and number, and each line's serial and
    // order id. A new order is back at serial 0, so the next attempt numbers it afresh.
    void restore() {
        order_.serial = serial_;
        order_.number = number_;
        for (auto& line : lines_) {
            if (!line.item) continue;
            line.item->serial = line.serial;
            line.item->orderID = line.orderID;
        }
    }

private:
    struct Line {
        // Shared ownership keeps the line alive until a possible restore, even if the order's list
        // changes meanwhile.
        std::shared_ptr<QuoteOrderItemEntity> item;
        int serial;
        int orderID;
    };
    // A reference, so the snapshot must not outlive the order it was made from.
    QuoteOrderEntity& order_;
    int serial_;
    std::optional<std::string> number_;
    std::vector<Line> lines_;
};

// Fills the line from its own row only. The product is attached later by
// fetchQuoteOrderItemsWithQuoteOrder, which needs the product id from the same row.
std::shared_ptr<QuoteOrderItemEntity> readItem(const ResultSet& rows) {
    auto item = std::make_shared<QuoteOrderItemEntity>();
    item->serial = rows.intForColumn("order_item_id");
    item->orderID = rows.intForColumn("order_id");
    item->customerInfo = rows.stringForColumn("customer_info_id");
    item->sku = rows.stringForColumn("order_item_sku");
    item->name = rows.stringForColumn("order_item_name");
    item->quantity = rows.intForColumn("product_quantity");
    item->price = rows.doubleForColumn("product_item_price");
    item->finalPrice = rows.doubleForColumn("product_final_price");
    item->currency = rows.stringForColumn("order_item_currency");
    item->status = static_cast<short>(rows.intForColumn("order_status"));
    item->cdate = rows.stringForColumn("cdate");
    item->mdate = rows.stringForColumn("mdate");
    item->attributes = rows.stringForColumn("product_attribute");
    // Rows stored before lines kept their rate have none: the rate is then computed.
    if (!rows.columnIsNull("discount_rat")) item->setDiscontRat(rows.doubleForColumn("discount_rat"));
    return item;
}

// Leaves the customer empty and the lines unread; fetchQuoteOrders fills both in. The query must
// deliver every column of the order table under its own name.
std::shared_ptr<QuoteOrderEntity> readOrder(const ResultSet& rows) {
    auto order = std::make_shared<QuoteOrderEntity>();
    order->serial = rows.intForColumn("order_id");
    order->customerInfo = rows.stringForColumn("customer_info_id");
    order->number = rows.stringForColumn("order_number");
    order->subtotal = rows.doubleForColumn("order_subtotal");
    order->tax = rows.doubleForColumn("order_tax");
    order->taxDetails = rows.stringForColumn("order_tax_details");
    order->shipping = rows.doubleForColumn("order_shipping");
    order->shippingTax = rows.doubleForColumn("order_shipping_tax");
    order->couponDiscount = rows.doubleForColumn("coupon_discount");
    order->couponCode = rows.stringForColumn("coupon_code");
    // The order now reports the stored figure. It follows its lines and rate again only after the
    // discount is set to -1.
    order->setDiscount(rows.doubleForColumn("order_discount"));
    order->currency = rows.stringForColumn("order_currency");
    order->status = static_cast<short>(rows.intForColumn("order_status"));
    order->cdate = rows.stringForColumn("cdate");
    order->mdate = rows.stringForColumn("mdate");
    order->shippingMethod = rows.stringForColumn("ship_method");
    order->setCustomerNote(rows.stringForColumn("customer_note"));
    order->ipAddress = rows.stringForColumn("ip_address");
    order->uploaded = rows.boolForColumn("uploaded");
    order->discountRat = rows.doubleForColumn("discount_rat");
    order->unsaved = false;
    return order;
}

// Works from the row and not from an entity, so the server gets exactly the stored figures and
// nothing is computed again on the way.
nlohmann::json itemObject(const ResultSet& rows) {
    return {
        {"order_item_id", rows.longForColumn("order_item_id")},
        {"order_id", rows.longForColumn("order_id")},
        {"customer_info_id", text(rows.stringForColumn("customer_info_id"))},
        {"vendor_id", rows.longForColumn("vendor_id")},
        {"product_id", rows.longForColumn("product_id")},
        {"order_item_sku", text(rows.stringForColumn("order_item_sku"))},
        {"order_item_name", text(rows.stringForColumn("order_item_name"))},
        {"product_quantity", rows.longForColumn("product_quantity")},
        {"product_item_price", QuoteOrderModel::uploadNumber(rows.doubleForColumn("product_item_price"))},
        {"product_final_price", QuoteOrderModel::uploadNumber(rows.doubleForColumn("product_final_price"))},
        {"order_item_currency", text(rows.stringForColumn("order_item_currency"))},
        {"order_item_subtotal", QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_item_subtotal"))},
        {"order_status", rows.longForColumn("order_status")},
        {"cdate", text(rows.stringForColumn("cdate"))},
        {"mdate", text(rows.stringForColumn("mdate"))},
        {"product_attribute", text(rows.stringForColumn("product_attribute"))},
        {"discount_rat", QuoteOrderModel::uploadNumber(rows.doubleForColumn("discount_rat"))},
    };
}

// Needs the column current_customer_name, which only buildUpload's query supplies. The vendor id
// is passed in because writeOrder stores 0 in that column. The rate travels under the key
// discount_rats here, but as discount_rat in the lines.
nlohmann::json orderObject(const ResultSet& rows, int vendorId) {
    return {
        {"order_id", rows.longForColumn("order_id")},
        {"customer_id", rows.longForColumn("customer_id")},
        {"customer_info_id", text(rows.stringForColumn("customer_info_id"))},
        {"customer_name", text(rows.stringForColumn("current_customer_name"))},
        {"vendor_id", vendorId},
        {"order_number", text(rows.stringForColumn("order_number"))},
        {"order_total", QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_total"))},
        {"order_subtotal", QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_subtotal"))},
        {"order_tax", QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_tax"))},
        {"order_tax_details", text(rows.stringForColumn("order_tax_details"))},
        {"order_shipping",
         QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_shipping"), QuoteOrderModel::kSingleDigits)},
        {"order_shipping_tax",
         QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_shipping_tax"), QuoteOrderModel::kSingleDigits)},
        {"coupon_discount", QuoteOrderModel::uploadNumber(rows.doubleForColumn("coupon_discount"))},
        {"coupon_code", text(rows.stringForColumn("coupon_code"))},
        {"order_discount", QuoteOrderModel::uploadNumber(rows.doubleForColumn("order_discount"))},
        {"order_currency", text(rows.stringForColumn("order_currency"))},
        {"order_status", rows.longForColumn("order_status")},
        {"cdate", text(rows.stringForColumn("cdate"))},
        {"mdate", text(rows.stringForColumn("mdate"))},
        {"ship_method", text(rows.stringForColumn("ship_method"))},
        {"customer_note", text(rows.stringForColumn("customer_note"))},
        {"ip_address", text(rows.stringForColumn("ip_address"))},
        {"uploaded", rows.boolForColumn("uploaded")},
        {"discount_rats", QuoteOrderModel::uploadNumber(rows.doubleForColumn("discount_rat"))},
    };
}

std::vector<std::string> columnsOf(SharedDatabase& db, const std::string& table) {
    std::vector<std::string> names;
    auto rows = db.executeQuery("SELECT name FROM pragma_table_info(?)", {table});
    while (rows.next()) names.push_back(rows.stringForColumn("name").value_or(""));
    rows.close();
    return names;
}

// Rebuilds a table in its final form and copies every row with every value the old
// table holds, all in one transaction; a missing table is made in its final form,
// the rate column included. Only names of the fixed column list reach the
// statements.
template <size_t N> bool rebuildTable(const std::string& table, const Column (&columns)[N], const char* indexSql) {
    auto db = SharedDatabase::sharedDataBase();
    if (!db) return false;
    // Each early return below leaves the transaction uncommitted, so a rebuild that stops halfway
    // leaves the old table in place.
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    bool exists = db->tableExists(table);
    auto old = columnsOf(*db, table);
    auto has = [&](const char* name) { return std::find(old.begin(), old.end(), name) != old.end(); };
    // False only for an existing table without the rate; updateVersion then adds the column once
    // the rebuild is done.
    bool keepRate = !exists || has(kRateColumn.name);
    std::string temp = "temp_" + table;

    std::string create = "CREATE TABLE " + table + " (";
    std::string target, source;
    // Builds the column definitions and the two copy lists together, so that target and source
    // name the same columns in the same order. A column the old table lacks goes into the
    // definition alone: without an old customer_name, the copied rows get that column's default.
    auto add = [&](const Column& column, bool last) {
        create += std::string(column.name) + " " + column.type + (last ? ")" : ",");
        if (!has(column.name)) return;
        if (!target.empty()) {
            target += ",";
            source += ",";
        }
        target += column.name;
        std::string type = column.type;
        // A NULL in a column that may not hold one takes the column's default.
        source += type.find("NOT NULL DEFAULT 0") != std::string::npos ? "ifnull(" + std::string(column.name) + ",0)"
                                                                       : std::string(column.name);
    };
    // The closing parenthesis belongs to the last column: the last list entry when the rate is
    // left out, otherwise the rate column.
    for (size_t i = 0; i < N; ++i) add(columns[i], i + 1 == N && !keepRate);
    if (keepRate) add(kRateColumn, true);

    // A missing table has no rows to copy, so creating it and its index is enough.
    if (!exists) {
        if (!db->executeUpdate(create) || !db->executeUpdate(indexSql)) return false;
        return transaction.commit();
    }
    // The order matters: renaming frees the name for the new table, and the copy must finish
    // before the old one is dropped. The index comes last because its name stays taken while the
    // renamed table still exists; IF NOT EXISTS would then skip it and the drop would remove the
    // old one. The first failure stops the chain.
    bool ok = db->executeUpdate("ALTER TABLE " + table + " RENAME TO " + temp) && db->executeUpdate(create) &&
              (target.empty() ||
               db->executeUpdate("INSERT INTO " + table + " (" + target + ") SELECT " + source + " FROM " + temp)) &&
              db->executeUpdate("DROP TABLE " + temp) &&
              // The old table's index went with it.
              db->executeUpdate(indexSql);
    if (!ok) return false;
    return transaction.commit();
}

// Copies the present customer names into the orders. The EXISTS test spares orders whose customer
// is gone: without it the subquery would give NULL and wipe out the name they kept. Orders without
// a customer, id 0, are not touched.
bool fillCustomerNames() {
    auto db = SharedDatabase::sharedDataBase();
    return db && db->executeUpdate(
                     "UPDATE vantorel_quote_order SET customer_name = (SELECT c.customer_name FROM vantorel_customer c "
                     "WHERE c.customer_id = vantorel_quote_order.customer_id) WHERE customer_id != 0 AND EXISTS "
                     "(SELECT 1 FROM vantorel_customer c WHERE c.customer_id = vantorel_quote_order.customer_id)");
}

} // namespace

// Rebuilds the order table, then the line table, then fills in the names, which needs the
// customer_name column the first rebuild provides. Each rebuild commits by itself, so a later
// failure leaves the earlier ones in place. Running the whole step again is possible, since a
// table already in its final form is simply rebuilt.
MigrationResult QuoteOrderModel::updateVersion() {
    if (!connectionIsGood() ||
        !rebuildTable(
            "vantorel_quote_order", kOrderColumns,
            "CREATE INDEX IF NOT EXISTS idx_vantorel_quote_order_customer_id ON vantorel_quote_order(customer_id)")) {
        return MigrationResult::Failed;
    }
    if (!connectionIsGood() || !rebuildTable("vantorel_quote_order_item", kItemColumns,
                                             "CREATE INDEX IF NOT EXISTS idx_vantorel_quote_order_item_order_id ON "
                                             "vantorel_quote_order_item(order_id)")) {
        return MigrationResult::Failed;
    }
    if (!connectionIsGood() || !fillCustomerNames()) return MigrationResult::Failed;
    // Both tables are rebuilt every time: the step always migrates.
    auto result = addColumn("vantorel_quote_order", kRateColumn.name, kRateColumn.type);
    // The line table is not altered when the order table could not get its rate column.
    if (result == MigrationResult::Failed) return result;
    return MigrationResult::Migrated & addColumn("vantorel_quote_order_item", kRateColumn.name, kRateColumn.type);
}

// Rounds to the given number of significant digits by writing the value as text and reading it
// back. With 6 digits 0.100000001 becomes 0.1, and 12.0 goes out as the integer 12. The limit of
// 1e16 keeps the conversion to a 64-bit integer within range.
nlohmann::json QuoteOrderModel::uploadNumber(double value, int significantDigits) {
    // JSON has no way to write infinity or NaN, so both are sent as 0.
    if (!std::isfinite(value)) return 0;
    char written[64];
    std::snprintf(written, sizeof written, "%.*g", significantDigits, value);
    const double rounded = std::strtod(written, nullptr);
    // A whole value goes out as an integer: no decimal point, no trailing zero.
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 1e16) return static_cast<std::int64_t>(rounded);
    // The shortest text that reads back as the rounded value has no more digits than it.
    return rounded;
}

// Joins the account id, an underscore and the current time as twelve digits, from the two-digit
// year down to the second.
std::string QuoteOrderModel::generateNewOrderNumber() {
    return client().acountID + "_" + DateText::stringFromTime(fnd::Clock::current(), "yyMMddHHmmss");
}

// Gives 0 without a database, so callers that add 1 start numbering at 1.
int QuoteOrderModel::retriveMaxOrderID() {
    auto db = database();
    return db ? maxOf(*db, "SELECT max(order_id) FROM vantorel_quote_order") : 0;
}

// Looks across the lines of every order, because line serials are unique in the whole table and
// not just within one order.
int QuoteOrderModel::retriveMaxOrderItemID() {
    auto db = database();
    return db ? maxOf(*db, "SELECT max(order_item_id) FROM vantorel_quote_order_item") : 0;
}

// Returns the order's id, or 0 when nothing was saved. On success the number, serial and order ids
// given here stay in the record, so saving it again updates the same row.
int QuoteOrderModel::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order) {
    if (!order) return 0;
    auto db = database();
    if (!db || !db->isOpen()) return 0;
    // Exclusive from before the highest ids are read: another connection cannot store an order or
    // line in between and take the same id.
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return 0;
    SaveSnapshot snapshot(*order);

    // An order that already has a number keeps it through later saves.
    if (!order->number || order->number->empty()) order->number = generateNewOrderNumber();
    if (order->serial == 0) order->serial = retriveMaxOrderID() + 1;

    // New lines number on from every stored line and every line of this order.
    int nextSerial = retriveMaxOrderItemID();
    // With 12 as the highest stored serial and lines in memory at 15 and 0, the new line gets 16.
    // Looking at the stored lines alone would give 13 and could later run into the 15.
    for (const auto& item : order->items) {
        if (item) nextSerial = std::max(nextSerial, item->serial);
    }

    // The order's stored lines are replaced by its lines in memory; a plain insert
    // never takes over a line of another order.
    bool ok = writeOrder(*db, *order) &&
              db->executeUpdate("DELETE FROM vantorel_quote_order_item WHERE order_id = ?", {order->serial});
    // Runs after the old lines are deleted, so lines that keep their serial can be inserted again.
    // A line taken out of the list in memory is thereby gone from the table too.
    for (const auto& item : order->items) {
        if (!ok) break;
        if (!item) continue;
        if (item->serial == 0) item->serial = ++nextSerial;
        // Set on every line, since a new order receives its serial only in this call.
        item->orderID = order->serial;
        ok = writeLine(*db, *item, false);
    }
    if (ok) ok = transaction.commit();
    if (!ok) {
        // The database is rolled back first and the record after it, so both are again as they
        // were before the call.
        transaction.rollback();
        snapshot.restore();
        fnd::Log("quote order %d not saved", order->serial);
        return 0;
    }
    return order->serial;
}

// A null line counts as done. A line with serial 0 joins the order with the highest stored id, so
// its order has to be stored first; a line that has a serial keeps its order and replaces its row.
bool QuoteOrderModel::saveQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item) {
    if (!item) return true;
    auto db = database();
    if (!db) return false;
    if (item->serial == 0) {
        item->orderID = retriveMaxOrderID();
        item->serial = retriveMaxOrderItemID() + 1;
    }
    return writeLine(*db, *item, true);
}

// Any kind other than NotUploaded and Uploaded lists both sorts. An empty or absent search text
// sets no condition.
QuoteOrderList QuoteOrderModel::fetchQuoteOrders(int kind, const std::optional<std::string>& searchText) {
    QuoteOrderList orders;
    auto db = database();
    auto manager = DataAccessManager::sharedDataModel();
    if (!db || !manager->customerModel) return orders;

    // The search follows the customer's name as it is now (a local customer may have been renamed).
    std::string sql = "SELECT o.* FROM vantorel_quote_order o LEFT JOIN vantorel_customer c ON c.customer_id = "
                      "o.customer_id WHERE 1";
    // Stays empty unless there is a search; the upload condition is written into the statement as
    // a constant.
    SqlValues values;
    if (kind == NotUploaded) sql += " AND o.uploaded = 0";
    if (kind == Uploaded) sql += " AND o.uploaded = 1";
    if (searchText && !searchText->empty()) {
        sql += std::string(" AND (lower(") + kCurrentCustomerName +
               ") LIKE ? ESCAPE '\\' OR lower(o.order_number) LIKE ? ESCAPE '\\')";
        // Bound twice, once for the customer name and once for the order number.
        std::string pattern = likeContaining(asciiLower(*searchText));
        values = {pattern, pattern};
    }
    // cdate is "MM/dd/yyyy HH:mm:ss": newest first means year, month, day, time.
    sql += " ORDER BY substr(o.cdate,7,4) DESC, substr(o.cdate,1,2) DESC, substr(o.cdate,4,2) DESC, "
           "substr(o.cdate,12) DESC, o.order_id DESC";

    // The left join keeps orders whose customer is no longer stored. Only the order's columns are
    // selected, so customer_id and customer_name below are the order's own.
    auto rows = db->executeQuery(sql, values);
    while (rows.next()) {
        auto order = readOrder(rows);
        int customerId = rows.intForColumn("customer_id");
        auto customer = manager->customerModel->getCustomerByCustomerId(customerId);
        if (!customer) customer = std::make_shared<vantorel_customer_Entity>();
        // An order keeps its customer's id even when that customer is no longer stored.
        if (customer->customer_id == 0) customer->customer_id = customerId;
        // The name kept in the order row stands in when the customer is gone or has no name.
        if (!customer->customer_name || customer->customer_name->empty()) {
            customer->customer_name = text(rows.stringForColumn("customer_name"));
        }
        order->customer = customer;
        orders.push_back(order);
    }
    // The lines are read in a second pass, after this result set is closed, so their queries do
    // not run inside it.
    rows.close();
    for (auto& order : orders) {
        order->items = fetchQuoteOrderItemsWithQuoteOrder(order->serial).value_or(QuoteOrderItemList{});
    }
    return orders;
}

// Tells two cases apart: id 0, an order never stored, gives nothing at all, while a missing
// database or an order without lines gives an empty list.
std::optional<QuoteOrderItemList> QuoteOrderModel::fetchQuoteOrderItemsWithQuoteOrder(int orderId) {
    if (orderId == 0) return std::nullopt;
    QuoteOrderItemList items;
    auto db = database();
    if (!db) return items;
    // Runs parallel to items: entry i is the product id of line i. The products are looked up only
    // after the rows are closed.
    std::vector<int> productIds;
    auto rows = db->executeQuery("SELECT * FROM vantorel_quote_order_item WHERE order_id = ?", {orderId});
    while (rows.next()) {
        items.push_back(readItem(rows));
        productIds.push_back(rows.intForColumn("product_id"));
    }
    rows.close();
    auto manager = DataAccessManager::sharedDataModel();
    for (size_t i = 0; i < items.size(); ++i) {
        // Whatever its publish flag; nothing when the product is no longer stored.
        auto product = manager->productmodel ? manager->productmodel->getAllProductByProductId(productIds[i]) : nullptr;
        // The attributes chosen for this line replace the product's own text.
        if (product) product->attributes = items[i]->attributes;
        items[i]->product = product;
    }
    return items;
}

// Deletes the order and its lines together or not at all, so no lines are left behind without an
// order. An id that matches no row is not an error for the deletes.
bool QuoteOrderModel::removeQuoteOrder(int orderId) {
    auto db = database();
    if (!db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    bool ok = db->executeUpdate("DELETE FROM vantorel_quote_order WHERE order_id = ?", {orderId}) &&
              db->executeUpdate("DELETE FROM vantorel_quote_order_item WHERE order_id = ?", {orderId});
    return ok && transaction.commit();
}

// Finds the line by its serial and recomputes the totals of its order within the same transaction,
// so the two cannot drift apart if one step fails.
bool QuoteOrderModel::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item) {
    if (!item) return false;
    auto db = database();
    if (!db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    // Read from the table before the delete, while the row still exists. It stays 0 when the line
    // was never stored, and then no totals are updated.
    int orderId = 0;
    {
        auto rows =
            db->executeQuery("SELECT order_id FROM vantorel_quote_order_item WHERE order_item_id = ?", {item->serial});
        if (rows.next()) orderId = static_cast<int>(rows.longForColumnIndex(0));
        rows.close();
    }
    // The order row keeps totals of the lines it has: the history and the upload read them.
    bool ok = db->executeUpdate("DELETE FROM vantorel_quote_order_item WHERE order_item_id = ?", {item->serial}) &&
              (orderId == 0 || storeTotalsOfStoredLines(*db, orderId));
    return ok && transaction.commit();
}

// Does in SQL what total() and originalTotal() do in memory, and must stay in line with them.
// Lines of 2 at 40 and 1 at -1 give a total of 80; with a rate of 90 the discounted total becomes
// 72. The caller provides the transaction.
bool QuoteOrderModel::storeTotalsOfStoredLines(SharedDatabase& db, int orderId) {
    double total = 0, listTotal = 0;
    // A line with a negative price yields NULL in the CASE, which sum() ignores. An order with no
    // lines left has a NULL sum, which coalesce turns into 0.
    auto rows = db.executeQuery(
        "SELECT coalesce(sum(CASE WHEN product_final_price >= 0 THEN product_quantity * product_final_price END), 0),"
        " coalesce(sum(CASE WHEN product_item_price >= 0 THEN product_quantity * product_item_price END), 0)"
        " FROM vantorel_quote_order_item WHERE order_id = ?",
        {orderId});
    if (rows.next()) {
        total = rows.doubleForColumnIndex(0);
        listTotal = rows.doubleForColumnIndex(1);
    }
    rows.close();
    // After a change of the lines the discounted total follows the order's rate again.
    return db.executeUpdate("UPDATE vantorel_quote_order SET order_total = ?, order_subtotal = ?, order_discount = ? * "
                            "coalesce(discount_rat, 100) / 100 WHERE order_id = ?",
                            {total, listTotal, total, orderId});
}

// Removes the lines alone. The order row stays, with the totals it had.
bool QuoteOrderModel::removeQuoteOrderItemsByQuoteOrderID(int orderId) {
    auto db = database();
    return db && db->executeUpdate("DELETE FROM vantorel_quote_order_item WHERE order_id = ?", {orderId});
}

// Moves orders from a customer's pid to its customer_id: with pid -3 and customer_id 57, orders
// stored under -3 now belong to 57. Such an order is no longer held back by buildUpload. An absent
// list gives false, an empty one commits without a change.
bool QuoteOrderModel::updateOrderTable(
    const std::optional<std::vector<std::shared_ptr<vantorel_customer_Entity>>>& customers) {
    if (!customers) return false;
    auto db = database();
    if (!db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    for (const auto& customer : *customers) {
        if (!customer) continue;
        if (!db->executeUpdate("UPDATE vantorel_quote_order SET customer_id = ? WHERE customer_id = ?",
                               {customer->customer_id, customer->pid})) {
            return false; // the guard rolls every order back
        }
    }
    return transaction.commit();
}

// Builds the upload for one order, or for every order not yet uploaded when the id is 0. An order
// already marked as uploaded is left out even when asked for by its id.
QuoteOrderModel::Upload QuoteOrderModel::buildUpload(int orderId) {
    Upload upload;
    // Set before the database is checked, so the result has its "order" array even when there is
    // nothing to send.
    upload.structure = {{"order", nlohmann::json::array()}};
    auto db = database();
    if (!db) return upload;
    // The order goes out with its customer's name as it is now, not as it was when the order was saved.
    std::string sql = std::string("SELECT o.*, ") + kCurrentCustomerName +
                      " AS current_customer_name FROM vantorel_quote_order o LEFT JOIN vantorel_customer c ON "
                      "c.customer_id = o.customer_id WHERE o.uploaded = 0";
    SqlValues values;
    if (orderId != 0) {
        sql += " AND o.order_id = ?";
        values.push_back(orderId);
    }
    int vendorId = client().vendorId;
    auto rows = db->executeQuery(sql, values);
    while (rows.next()) {
        // The server knows nothing of a customer made on the device until its
        // upload re-keys the order: sent before, the order would lose its customer.
        if (rows.longForColumn("customer_id") < 0) {
            // Reported separately, so the caller can tell an order that has to wait from one that
            // does not exist.
            upload.heldBackIds.push_back(rows.intForColumn("order_id"));
            continue;
        }
        // The order and its id are added together; the loop below relies on both lists having the
        // same positions.
        upload.structure["order"].push_back(orderObject(rows, vendorId));
        upload.orderIds.push_back(rows.intForColumn("order_id"));
    }
    rows.close();
    auto& list = upload.structure["order"];
    // Adds the lines once the order rows are closed. They are nested two deep: each order has an
    // "order_item" object whose "order_items" array holds them.
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]["order_item"] = fetchQuoteOrderItemsDicWithQuoteOrder(upload.orderIds[i])
                                    .value_or(nlohmann::json{{"order_items", nlohmann::json::array()}});
    }
    return upload;
}

// Returns the structure alone, without the ids of the sent and held-back orders.
nlohmann::json QuoteOrderModel::fetchUnsubmittedQuoteOrdersDic(int orderId) { return buildUpload(orderId).structure; }

// Gives nothing for id 0; without a database or without lines the "order_items" array is present
// but empty.
std::optional<nlohmann::json> QuoteOrderModel::fetchQuoteOrderItemsDicWithQuoteOrder(int orderId) {
    if (orderId == 0) return std::nullopt;
    nlohmann::json lines = nlohmann::json::array();
    auto db = database();
    if (db) {
        auto rows = db->executeQuery("SELECT * FROM vantorel_quote_order_item WHERE order_id = ?", {orderId});
        while (rows.next()) lines.push_back(itemObject(rows));
        rows.close();
    }
    return nlohmann::json{{"order_items", lines}};
}

// Writes the structure as compact JSON on one line, with non-ASCII characters left unescaped. The
// ids returned with it are the orders the text contains, to be passed to setQuoteOrdersToUploaded
// after sending.
QuoteOrderUploadText QuoteOrderModel::fetchQuoteOrdersDicString(int orderId) {
    auto upload = buildUpload(orderId);
    // A text that is not UTF-8 is sent with replacement characters rather than not at all.
    // The text holds customers' names and prices: it is never logged.
    return QuoteOrderUploadText{upload.structure.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                std::move(upload.orderIds), std::move(upload.heldBackIds)};
}

// Marks all the given orders or none of them. It takes the ids that were sent instead of marking
// everything pending, so held-back orders and orders made during the sending stay due. An empty
// list succeeds without a change.
bool QuoteOrderModel::setQuoteOrdersToUploaded(const std::vector<int>& sentOrderIds) {
    auto db = database();
    if (!db || !db->isOpen()) return false;
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return false;
    for (int orderId : sentOrderIds) {
        if (!db->executeUpdate("UPDATE vantorel_quote_order SET uploaded = 1 WHERE order_id = ?", {orderId}))
            return false;
    }
    return transaction.commit();
}
