#pragma once

#include "Classes/Network/SyncTableStream.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class SyncAllTableRst;
class SyncCustomerTableRst;

// Stores the tables of the sync's replies: each reply in one transaction, one
// batch (a savepoint of it) a table, in the sync's order of the tables, stopping
// at the first batch that fails and keeping those before it. Main thread only.
class SyncTableStore {
public:
    // One table of a reply. A table without rows still goes to its model (some
    // clear their table for it); a model that answers NO for no rows has simply
    // nothing to store.
    struct Batch {
        std::size_t rows;
        std::function<bool()> store;
        const char* failure;
        // The table's model may be given its rows a part at a time: it stores them
        // row by row and clears no table first.
        bool inParts = false;
    };

    // The batches in one transaction; false (with the failing batch's log line)
    // at the first that fails, the batches before it kept.
    static bool storeReply(const std::vector<Batch>& batches);

    // A whole reply, or the commit of one stored in parts while it was read.
    // Names of re-sent pictures go to `resent` once their batch is stored.
    static bool storeProductTables(const SyncAllTableRst& reply, std::unordered_set<std::string>& resent);
    static bool storeCustomerTables(const SyncCustomerTableRst& reply);

    // The stores the table requests store their records through while their
    // replies are read, in the batches and order above. They store nothing once
    // `engine` is gone; keepResent takes the names of re-sent pictures once the
    // reply is committed.
    static std::shared_ptr<TablePartStore<SyncAllTableRst>>
    productPartStore(std::weak_ptr<const void> engine, std::function<void(std::unordered_set<std::string>&)> keepResent);
    static std::shared_ptr<TablePartStore<SyncCustomerTableRst>> customerPartStore(std::weak_ptr<const void> engine);
};
