#pragma once

#include "SharedDatabase.h"

#include "Platform/Foundation/Log.h"

#include <functional>
#include <memory>
#include <string>

// What a migration step did: a step whose tables are in their final form already
// changes nothing, which is not a failure.
enum class MigrationResult { Unchanged, Migrated, Failed };

// Failed wins over Migrated, Migrated over Unchanged: the result of a step made
// of several groups.
inline MigrationResult operator&(MigrationResult a, MigrationResult b) {
    if (a == MigrationResult::Failed || b == MigrationResult::Failed) return MigrationResult::Failed;
    if (a == MigrationResult::Migrated || b == MigrationResult::Migrated) return MigrationResult::Migrated;
    return MigrationResult::Unchanged;
}
inline MigrationResult& operator&=(MigrationResult& a, MigrationResult b) { return a = a & b; }

// The base of every table model. Models keep no connection of their own: each
// operation fetches the shared one when it runs.
class BaseDataModel {
public:
    virtual ~BaseDataModel() = default;

    // The model's migration step. Models with nothing to migrate keep this one.
    virtual MigrationResult updateVersion() { return MigrationResult::Unchanged; }

protected:
    static std::shared_ptr<SharedDatabase> database() { return SharedDatabase::sharedDataBase(); }

    // The connection check that opens each group of migration statements: the
    // connection is open and the table list can be read.
    static bool connectionIsGood() {
        auto db = database();
        return db && db->goodConnection();
    }

    // Migration groups, each behind the connection check. Adding a column the
    // table has already, or creating a table that exists, changes nothing and
    // runs no statement (so a fresh database logs no error). Names and
    // declarations are the models' own constants.
    static MigrationResult addColumn(const std::string& table, const std::string& column,
                                     const std::string& declaration) {
        if (!connectionIsGood()) return MigrationResult::Failed;
        auto db = database();
        if (db->columnExists(table, column)) return MigrationResult::Unchanged;
        return db->executeUpdate("ALTER TABLE " + table + " ADD " + column + " " + declaration)
                   ? MigrationResult::Migrated
                   : MigrationResult::Failed;
    }
    static MigrationResult createTable(const std::string& table, const std::string& createSql) {
        if (!connectionIsGood()) return MigrationResult::Failed;
        auto db = database();
        if (db->tableExists(table)) return MigrationResult::Unchanged;
        return db->executeUpdate(createSql) ? MigrationResult::Migrated : MigrationResult::Failed;
    }

    // One batch save: an exclusive transaction around body, committed only when
    // body answers true. A body answers false at the first statement that fails,
    // and the batch then leaves every table as it was: a table emptied by its
    // delete and refused its rows must not be committed half done.
    static bool saveBatch(const std::function<bool(SharedDatabase&)>& body) {
        auto db = database();
        if (!db || !db->isOpen()) return false;
        Transaction transaction(*db, Transaction::Mode::Exclusive);
        if (!transaction.began()) return false;
        if (!body(*db)) {
            fnd::Log("batch not stored: a row was refused, the tables are left as they were");
            return false; // the transaction rolls back as it goes
        }
        return transaction.commit();
    }
};
