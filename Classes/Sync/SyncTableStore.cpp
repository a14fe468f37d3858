#include "Classes/Sync/SyncTableStore.h"

#include "Classes/Network/RequestSyncAllTable.h"
#include "Classes/Network/RequestSyncCustomerTable.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"

#include <iterator>
#include <optional>

namespace {

using Batch = SyncTableStore::Batch;

// Every batch in order, or only those that may be stored in parts. A reply stored
// in parts is stored whole again after a failure, which then writes the log line.
bool storeInOrder(const std::vector<Batch>& batches, bool partsOnly = false, bool quiet = false) {
    for (const auto& batch : batches) {
        if (partsOnly && !batch.inParts) continue;
        if (!batch.store() && batch.rows != 0) {
            if (!quiet) fnd::Log("%s", batch.failure);
            return false;
        }
    }
    return true;
}

} // namespace

// Each batch a savepoint of the reply's transaction: one commit instead of one a table.
bool SyncTableStore::storeReply(const std::vector<Batch>& batches) {
    auto db = SharedDatabase::sharedDataBase();
    if (!db || !db->isOpen()) return false;
    Transaction reply(*db, Transaction::Mode::Exclusive);
    if (!reply.began()) {
        if (!batches.empty()) fnd::Log("%s", batches.front().failure);
        return false;
    }
    bool stored = storeInOrder(batches);
    return reply.commit() && stored;
}

namespace {

// The dependent rows a reply stored in parts clears once per parent, and only
// for parents that held some before it.
struct ProductParents {
    HeldParents attributes;
    HeldParents links;
    static std::optional<ProductParents> read() {
        auto attributes = ProductModel::productsHoldingAttributes();
        auto links = productAndcategoryXrefModel::productsHoldingLinks();
        if (!attributes || !links) return std::nullopt;
        return ProductParents{std::move(*attributes), std::move(*links)};
    }
};
struct CustomerParents {
    HeldParents rows;
    static std::optional<CustomerParents> read() {
        auto rows = CustomerModel::customersHoldingRows();
        if (!rows) return std::nullopt;
        return CustomerParents{std::move(*rows)};
    }
};

// The sync's order of the product tables. Names of re-sent images go to `resent`
// once their batch is stored.
std::vector<Batch> productBatches(DataAccessManager& data, const SyncAllTableRst& r, ProductParents* held,
                                  std::unordered_set<std::string>& resent) {
    return {
        {r.productTable.size(),
         [&, held] { return data.saveToDatabaseProduct(r.productTable, held ? &held->attributes : nullptr); },
         "Error on product sync!", true},
        {r.productAttributeTable.size(), [&] { return data.saveToDatabaseProductAttribute(r.productAttributeTable); },
         "Error on ProductAttribute sync!", true},
        {r.fieldsAttributeTable.size(),
         [&] { return data.saveToDatabaseFieldsProductAttribute(r.fieldsAttributeTable); },
         "Error on fieldsProductAttribute sync!"},
        {r.productCategoryXrefTable.size(),
         [&, held] { return data.saveToDatabasePxrefC(r.productCategoryXrefTable, held ? &held->links : nullptr); },
         "Error on productAndcategoryTable sync!", true},
        {r.productPriceTable.size(), [&] { return data.saveToDatabasePrice(r.productPriceTable); },
         "Error on Price sync!", true},
        {r.productRelatedTable.size(), [&] { return data.saveToDatabaseProductrelated(r.productRelatedTable); },
         "Error on productrelated sync!", true},
        {r.imagesTable.size(),
         [&] {
             if (!data.saveToDatabaseImage(r.imagesTable)) return false;
             // Re-sent images are downloaded again; the download replaces the file
             // only once the new version is whole.
             for (const auto& image : r.imagesTable) {
                 if (!image) continue;
                 for (const auto* name : {&image->image_thumb_address, &image->image_full_address})
                     if (*name && !(*name)->empty()) resent.insert(**name);
             }
             return true;
         },
         "Error on imageTable sync!", true},
        {r.categoryTable.size(), [&] { return data.saveToDatabaseCategory(r.categoryTable); },
         "Error on category sync!"},
        {r.productRelatedFilesTable.size(),
         [&] { return data.saveToDatabaseProductRelatedFile(r.productRelatedFilesTable); },
         "Error on productRelatedFilesTable sync!"},
        {r.productTagTable.size(), [&] { return data.saveToDatabaseProductTag(r.productTagTable); },
         "Error on productTagTable sync!"},
        {r.productRelateTagTable.size(), [&] { return data.saveToDatabaseProductRelatedTag(r.productRelateTagTable); },
         "Error on productRelateTagTable sync!"},
    };
}

template <typename List> void moveOnto(List& from, List& into) {
    if (into.empty()) into.swap(from);
    else into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

// The lists productBatches stores whole, moved from one part onto those kept
// until the end of the reply.
void keepWhole(SyncAllTableRst& from, SyncAllTableRst& into) {
    moveOnto(from.fieldsAttributeTable, into.fieldsAttributeTable);
    moveOnto(from.categoryTable, into.categoryTable);
    moveOnto(from.productRelatedFilesTable, into.productRelatedFilesTable);
    moveOnto(from.productTagTable, into.productTagTable);
    moveOnto(from.productRelateTagTable, into.productRelateTagTable);
}

// The lists productBatches stores in parts.
void dropParts(SyncAllTableRst& r) {
    r.productTable.clear();
    r.productAttributeTable.clear();
    r.productCategoryXrefTable.clear();
    r.productPriceTable.clear();
    r.productRelatedTable.clear();
    r.imagesTable.clear();
}

std::vector<Batch> customerBatches(DataAccessManager& data, const SyncCustomerTableRst& r, CustomerParents* held) {
    return {
        {r.customerTable.size(),
         [&, held] { return data.saveToDatabaseCustomer(r.customerTable, held ? &held->rows : nullptr); },
         "Error on Customer sync!", true},
        {r.customerAttributeTable.size(),
         [&] { return data.saveToDatabaseCustomerAttribute(r.customerAttributeTable); },
         "Error on CustomerAttribute sync!", true},
        {r.fieldsAttributeTable.size(),
         [&] { return data.saveToDatabaseFieldsCustomerAttribute(r.fieldsAttributeTable); },
         "Error on fieldsCustomerAttribute sync!"},
        {r.customerAddressTable.size(), [&] { return data.saveToDatabaseCustomerAddress(r.customerAddressTable); },
         "Error on customerAddressTable sync!", true},
        {r.customerContactTable.size(), [&] { return data.saveToDatabaseCustomerContact(r.customerContactTable); },
         "Error on saveToDatabaseCustomerContact sync!", true},
    };
}

// The count of stored records travels with the lists kept to the end, so that
// the reply counts the records of every part.
void keepWhole(SyncCustomerTableRst& from, SyncCustomerTableRst& into) {
    moveOnto(from.fieldsAttributeTable, into.fieldsAttributeTable);
    into.storedCount += from.storedCount;
    from.storedCount = 0;
}

void countStored(SyncAllTableRst&) {}

void countStored(SyncCustomerTableRst& r) {
    r.storedCount += r.customerTable.size() + r.customerAttributeTable.size() + r.customerAddressTable.size();
}

void dropParts(SyncCustomerTableRst& r) {
    countStored(r);
    r.customerTable.clear();
    r.customerAttributeTable.clear();
    r.customerAddressTable.clear();
    r.customerContactTable.clear();
}

// A table reply stored as it is read (TablePartStore), in the batches and order
// of the whole reply. Its transaction begins with the first part; the sync commits
// it when it takes the reply, and a reply it does not take rolls it back when dropped.
template <typename Reply, typename Parents> class SyncPartStore : public TablePartStore<Reply> {
public:
    using Batches = std::function<std::vector<Batch>(DataAccessManager&, const Reply&, Parents*,
                                                     std::unordered_set<std::string>& resent)>;
    // keepResent takes the names of re-sent images once the reply is committed.
    SyncPartStore(std::weak_ptr<const void> engine, Batches batches,
                  std::function<void(std::unordered_set<std::string>&)> keepResent, const char* firstFailure)
        : engine_(std::move(engine)), batches_(std::move(batches)), keepResent_(std::move(keepResent)),
          firstFailure_(firstFailure) {}

    bool storePart(Reply& reply) override {
        if (!begin()) return false;
        // A failure takes back the whole reply, so its batches need no savepoints.
        JoinedBatches joined(*db_);
        const bool stored = storeInOrder(batches_(*data_, reply, &*parents_, resent_), true, true);
        countStored(reply);
        // The tables stored whole wait for the end, in the order they were read.
        keepWhole(reply, whole_);
        return stored;
    }

    bool storeRest(Reply& reply) override {
        if (!begin()) return false;
        keepWhole(reply, whole_);
        keepWhole(whole_, reply);
        JoinedBatches joined(*db_);
        const bool stored = storeInOrder(batches_(*data_, reply, &*parents_, resent_), false, true);
        // Counted as stored, then dropped: their rows are in the database now.
        dropParts(reply);
        return stored;
    }

    void discard() override {
        transaction_.reset();
        whole_ = Reply();
        parents_.reset();
        resent_.clear();
    }

    bool couldNotBegin() const override { return refused_; }

    bool commit() override {
        if (refused_) {
            fnd::Log("%s", firstFailure_);
            return false;
        }
        if (!transaction_ || !transaction_->commit()) {
            discard();
            return false;
        }
        transaction_.reset();
        keepResent_(resent_);
        discard();
        return true;
    }

private:
    bool begin() {
        if (transaction_) return true;
        if (refused_ || engine_.expired()) return false;
        data_ = DataAccessManager::sharedDataModel();
        db_ = SharedDatabase::sharedDataBase();
        if (!data_ || !db_ || !db_->isOpen()) return false;
        auto transaction = std::make_unique<Transaction>(*db_, Transaction::Mode::Exclusive);
        if (!transaction->began()) {
            refused_ = true;
            return false;
        }
        parents_ = Parents::read();
        if (!parents_) return false;
        transaction_ = std::move(transaction);
        return true;
    }

    std::weak_ptr<const void> engine_;
    Batches batches_;
    std::function<void(std::unordered_set<std::string>&)> keepResent_;
    const char* firstFailure_;
    std::shared_ptr<DataAccessManager> data_;
    std::shared_ptr<SharedDatabase> db_;
    std::unique_ptr<Transaction> transaction_;
    std::optional<Parents> parents_;
    std::unordered_set<std::string> resent_;
    // The records of the tables stored whole, read in earlier parts.
    Reply whole_;
    bool refused_ = false;
};


} // namespace

bool SyncTableStore::storeProductTables(const SyncAllTableRst& r, std::unordered_set<std::string>& resent) {
    if (r.storedParts) return r.storedParts->commit();
    auto data = DataAccessManager::sharedDataModel();
    return storeReply(productBatches(*data, r, nullptr, resent));
}

bool SyncTableStore::storeCustomerTables(const SyncCustomerTableRst& r) {
    if (r.storedParts) return r.storedParts->commit();
    auto data = DataAccessManager::sharedDataModel();
    return storeReply(customerBatches(*data, r, nullptr));
}

std::shared_ptr<TablePartStore<SyncAllTableRst>>
SyncTableStore::productPartStore(std::weak_ptr<const void> engine,
                                 std::function<void(std::unordered_set<std::string>&)> keepResent) {
    return std::make_shared<SyncPartStore<SyncAllTableRst, ProductParents>>(std::move(engine), productBatches,
                                                                            std::move(keepResent),
                                                                            "Error on product sync!");
}

std::shared_ptr<TablePartStore<SyncCustomerTableRst>>
SyncTableStore::customerPartStore(std::weak_ptr<const void> engine) {
    return std::make_shared<SyncPartStore<SyncCustomerTableRst, CustomerParents>>(
        std::move(engine),
        [](DataAccessManager& data, const SyncCustomerTableRst& r, CustomerParents* held,
           std::unordered_set<std::string>&) { return customerBatches(data, r, held); },
        [](std::unordered_set<std::string>&) {}, "Error on Customer sync!");
}
