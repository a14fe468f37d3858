/*
 * Stores product prices and reads one back together with the answer whether its discount applies
 * at the moment. saveToDatabasePrice writes the rows, getPriceEntityByProductId folds a product's
 * rows into one record and compares the discount dates with the current time, and updateVersion
 * creates the table or rebuilds it. The create text, the added discount_rat and kPriceColumns
 * together describe the table and have to change together.
 */
#include "PriceModel.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/Log.h"

#include <string>
#include <vector>

namespace {

const char* const kCreatePriceTable =
    "CREATE TABLE if not exists vantorel_product_price(price_id integer PRIMARY KEY  NOT NULL  DEFAULT (0),"
    "product_id integer,vendor_group_id_list Varchar,vendor_state_id_list Varchar,vendor_id_list Varchar,"
    "customer_id_list Varchar,price double,currency Varchar,discount_price double,discount_identifier Varchar,"
    "discount_start_date Date DEFAULT (NULL),discount_end_date Date DEFAULT (NULL),discount_publish integer,"
    "tier_start_date Date DEFAULT (NULL),tier_end_date Date DEFAULT (NULL),tier_quantity_price Varchar DEFAULT (NULL),"
    "tier_publish integer)";
// SQLite fails this on a table that already has discount_rat, so it may run only right after
// kCreatePriceTable has made a fresh table.
const char* const kAddDiscountRate = "ALTER TABLE vantorel_product_price ADD discount_rat double ";
const char* const kPriceIndex =
    "CREATE INDEX IF NOT EXISTS idx_vantorel_product_price_product_id ON vantorel_product_price(product_id)";

// Columns the rebuild may copy. A name the new table lacks would make the copying INSERT fail, and
// a column left out here would lose its values at the next rebuild.
const char* const kPriceColumns[] = {"price_id",
                                     "product_id",
                                     "vendor_group_id_list",
                                     "vendor_state_id_list",
                                     "vendor_id_list",
                                     "customer_id_list",
                                     "price",
                                     "currency",
                                     "discount_price",
                                     "discount_identifier",
                                     "discount_start_date",
                                     "discount_end_date",
                                     "discount_publish",
                                     "tier_start_date",
                                     "tier_end_date",
                                     "tier_quantity_price",
                                     "tier_publish",
                                     "discount_rat"};

} // namespace

std::shared_ptr<vantorel_product_price_Entity> PriceModel::getPriceEntityByProductId(int productId) {
    auto record = std::make_shared<vantorel_product_price_Entity>();
    auto db = database();
    if (!db) return record;
    auto rows = db->executeQuery("select * from vantorel_product_price where product_id = ?", {productId});
    // Every row writes into the same record, so with several rows the last one read stands.
    // discount_flag is set back to true for each row, or an earlier expired row would decide for a
    // later valid one.
    while (rows.next()) {
        record->discount_flag = true;
        record->price_id = rows.intForColumn("price_id");
        record->product_id = rows.intForColumn("product_id");
        record->tier_publish = rows.intForColumn("tier_publish");
        record->vendor_group_id_list = rows.stringForColumn("vendor_group_id_list");
        record->vendor_state_id_list = rows.stringForColumn("vendor_state_id_list");
        record->currency = rows.stringForColumn("currency");
        record->discount_identifier = rows.stringForColumn("discount_identifier");
        record->tier_quantity_price = rows.stringForColumn("tier_quantity_price");
        record->price = rows.doubleForColumn("price");
        record->discount_price = rows.doubleForColumn("discount_price");
        record->discontRat = rows.doubleForColumn("discount_rat");
        // A missing date reads as the first instant of 1970.
        record->discount_start_date = rows.doubleForColumn("discount_start_date");
        record->discount_end_date = rows.doubleForColumn("discount_end_date");
        record->tier_start_date = rows.doubleForColumn("tier_start_date");
        record->tier_end_date = rows.doubleForColumn("tier_end_date");

        double now = PublicFunction::currentTimeInterval();
        // Both ends of the period count as inside. With start 100, end 200 and price 10, a now of
        // 200 keeps the flag and 201 clears it. A missing end date reads 0, so now lies past it
        // and the flag is cleared. A price of 0 passes, a negative one does not.
        if (now < *record->discount_start_date || now > *record->discount_end_date || record->price < 0) {
            record->discount_flag = false;
        }
    }
    return record;
}

bool PriceModel::saveToDatabasePrice(const OptionalRecordList<vantorel_product_price_Entity>& prices) {
    // A missing list is refused before a batch starts, while an empty list runs one without
    // inserts.
    if (!prices) return false;
    return saveBatch([&](SharedDatabase& db) {
        for (const auto& p : *prices) {
            if (!p) continue;
            if (!db.executeUpdate(
                    "INSERT or REPLACE INTO vantorel_product_price(price_id,product_id,vendor_group_id_list,"
                    "vendor_state_id_list,vendor_id_list,customer_id_list,price,currency,discount_price,discount_"
                    "identifier,"
                    "discount_start_date,discount_end_date,discount_publish,tier_start_date,tier_end_date,"
                    "tier_quantity_price,tier_publish,discount_rat) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    {p->price_id, p->product_id, p->vendor_group_id_list, p->vendor_state_id_list, p->vendor_id_list,
                     p->customer_id_list, p->price, p->currency, p->discount_price, p->discount_identifier,
                     p->discount_start_date, p->discount_end_date, p->discount_publish, p->tier_start_date,
                     p->tier_end_date, p->tier_quantity_price, p->tier_publish, p->discontRat})) {
                return false;
            }
        }
        return true;
    });
}

// Runs inside the caller's transaction and expects no price table yet. The && stops at the first
// failing step, and the caller then does not commit.
bool PriceModel::createPriceTable(SharedDatabase& db) {
    return db.executeUpdate(kCreatePriceTable) && db.executeUpdate(kAddDiscountRate) && db.executeUpdate(kPriceIndex);
}

// Answers Migrated or Failed, never Unchanged: an existing table is rebuilt on each call, even
// when its columns are already complete.
MigrationResult PriceModel::updateVersion() {
    if (!connectionIsGood()) return MigrationResult::Failed;
    auto db = database();
    if (!db->tableExists("vantorel_product_price")) {
        Transaction transaction(*db, Transaction::Mode::Exclusive);
        bool created = transaction.began() && createPriceTable(*db) && transaction.commit();
        return created ? MigrationResult::Migrated : MigrationResult::Failed;
    }

    // Copy every column the old table has, the discount rate included, so that a
    // rebuild never drops what the last sync stored.
    std::string columns;
    // Builds the text used for both the target and the source of the copy, such as
    // "price_id,product_id,price". Naming the columns frees the copy from their order in the old
    // table. An old table without discount_rat gives at most seventeen names, and the rate is null
    // in the copied rows.
    for (const char* column : kPriceColumns) {
        if (!db->columnExists("vantorel_product_price", column)) continue;
        if (!columns.empty()) columns += ",";
        columns += column;
    }

    // One transaction: when any step fails the old table stays as it was.
    Transaction transaction(*db, Transaction::Mode::Exclusive);
    if (!transaction.began()) return MigrationResult::Failed;
    // The order matters. The rename frees the name for the new table, and discount_rat is added
    // before the copy that may fill it. The index comes after the drop because the renamed table
    // keeps its index under the same name, and IF NOT EXISTS would then skip the new one.
    bool rebuilt = db->executeUpdate("ALTER TABLE vantorel_product_price RENAME TO temp_vantorel_product_price;") &&
                   db->executeUpdate(kCreatePriceTable) && db->executeUpdate(kAddDiscountRate) &&
                   db->executeUpdate("INSERT INTO vantorel_product_price(" + columns + ") SELECT " + columns +
                                     " FROM temp_vantorel_product_price") &&
                   db->executeUpdate("DROP TABLE temp_vantorel_product_price") && db->executeUpdate(kPriceIndex);
    if (!rebuilt) {
        fnd::Log("price table rebuild failed; the old rows are kept");
        return MigrationResult::Failed;
    }
    return transaction.commit() ? MigrationResult::Migrated : MigrationResult::Failed;
}
