#pragma once

#include "Database/SharedDatabase.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The representative's work that has not reached the server yet: the quote
// orders not uploaded with their lines, and the customers made on the device
// (negative ids) with their attributes, addresses and contacts, also those
// added to server customers. A full resync removes the client folder; this is
// kept across it and put back into the fresh database.
class UnsentWork {
public:
    // Reads the unsent work of the current client's database; empty when the
    // client has no database, nothing when its rows could not all be read.
    static std::shared_ptr<UnsentWork> keepUnsentWork();

    // Writes the kept rows into the current client's database (made from the
    // template when missing), all in one transaction; answers whether they went in.
    bool restoreUnsentWork() const;

    enum class Resync {
        Done,          // the client data is gone and the unsent work is back in the fresh database
        Stopped,       // the unsent work could not be kept safe: nothing was removed
        RestoreFailed, // the client data is gone; the old database waits at safetyCopyPath()
    };

    // The full-resync step: keeps the unsent work and a copy of the old database
    // in Application Support, drops the data store, runs removeClientData (which
    // deletes the client folder) and restores the work into the fresh database.
    // Without both safety copies nothing is removed. The copy of the old database
    // goes only once the restore succeeded.
    static Resync removeClientDataKeepingUnsentWork(const std::function<void()>& removeClientData);

    bool empty() const;
    std::size_t rowCount(const std::string& table) const;

    // Where the old database waits while a resync runs.
    static std::string safetyCopyPath(const std::string& clientFolderName);

private:
    struct Table {
        std::string name;
        std::vector<std::string> columns;
        std::vector<SqlValues> rows;
    };
    std::vector<Table> tables_;
};
