#pragma once

#include "BaseDataModel.h"
#include "ClientContext.h"
#include "RecordList.h"
#include "RecordReaders.h"

#include <memory>
#include <optional>
#include <string>

// A list of products kept on the device only (the comparison list, the
// favourites): one table of product id, sku and name. The two lists differ in
// one rule only, which products their reads leave out.
template <class Entry> class ProductListTable : public BaseDataModel, private ClientScopedModel {
public:
    enum class Missing { Kept, LeftOut }; // entries whose product row is missing

    ProductListTable(std::shared_ptr<const ClientContext> client, const char* table, Missing missing)
        : ClientScopedModel(std::move(client)), table_(table), missing_(missing) {}

    // Every entry whose product was not deleted on the server (hidden products
    // stay), each with the placeholder sku read as empty.
    RecordList<Entry> entries() {
        RecordList<Entry> list;
        auto db = database();
        if (!db) return list;
        // The table is one of the two fixed names above, never outside input.
        const std::string sql =
            missing_ == Missing::Kept
                ? "SELECT t1.* FROM " + table_ +
                      " t1 LEFT JOIN vantorel_product t2 ON t1.product_id = t2.product_id "
                      "WHERE coalesce(t2.product_publish, 0) <> -1 ORDER BY t1.rowid"
                : "SELECT t1.*  FROM " + table_ +
                      " t1,vantorel_product t2 where t1.product_id = t2.product_id and t2.product_publish <> -1";
        auto rows = db->executeQuery(sql);
        while (rows.next()) {
            auto entry = read(rows);
            entry->product_sku = RecordReaders::shownSku(entry->product_sku, entry->product_id, client().clientID);
            list.push_back(entry);
        }
        return list;
    }
    std::shared_ptr<Entry> entry(int productId) {
        auto db = database();
        if (!db) return nullptr;
        auto rows = db->executeQuery("select * from " + table_ + " where  product_id = ?", {productId});
        return rows.next() ? read(rows) : nullptr;
    }
    // True when the entry was added; a product already in the list answers false.
    bool add(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name) {
        auto db = database();
        if (!db) return false;
        return db->executeUpdate("INSERT INTO " + table_ + "(product_id,product_sku,product_name) VALUES(?,?,?);",
                                 {productId, sku, name});
    }
    void remove(int productId) {
        if (auto db = database()) db->executeUpdate("delete from " + table_ + " where product_id = ?", {productId});
    }
    void removeAll() {
        if (auto db = database()) db->executeUpdate("delete from " + table_);
    }

private:
    static std::shared_ptr<Entry> read(const ResultSet& row) {
        auto entry = std::make_shared<Entry>();
        entry->product_id = row.intForColumn("product_id");
        entry->product_sku = row.stringForColumn("product_sku");
        entry->product_name = row.stringForColumn("product_name");
        return entry;
    }

    std::string table_;
    Missing missing_;
};
