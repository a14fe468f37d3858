#pragma once

#include "SharedDatabase.h"

#include <functional>
#include <memory>

// The base of every table model. Models keep no connection of their own: each
// operation fetches the shared one when it runs.
class BaseDataModel {
public:
    virtual ~BaseDataModel() = default;

    // The model's migration step; answers whether it succeeded. Models with
    // nothing to migrate keep this one.
    virtual bool updateVersion() { return false; }

protected:
    static std::shared_ptr<SharedDatabase> database() { return SharedDatabase::sharedDataBase(); }

    // The connection check that opens each group of migration statements: the
    // connection is open and the table list can be read.
    static bool connectionIsGood() {
        auto db = database();
        return db && db->goodConnection();
    }

    // One batch save: an exclusive transaction around body, committed whatever single
    // rows did (a failing row is logged and skipped by body). Answers the commit.
    static bool saveBatch(const std::function<void(SharedDatabase&)>& body) {
        auto db = database();
        if (!db || !db->isOpen()) return false;
        Transaction transaction(*db, Transaction::Mode::Exclusive);
        if (!transaction.began()) return false;
        body(*db);
        return transaction.commit();
    }
};
