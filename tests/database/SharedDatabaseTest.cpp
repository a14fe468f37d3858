/*
 * Exercises the one kept database connection: how it is shared and released, how values are bound
 * and read back, what failures answer, and how transactions and batches undo themselves. The
 * fixture opens a fresh file with one table, item, whose name column refuses null; that rule is
 * how several tests provoke a failing write. Work goes through db, except that the batch test
 * reaches the same connection through a model. As the connection is kept between calls, it must be
 * released after each test, or the next one would be handed the old file.
 */
#include "Database/BaseDataModel.h"
#include "Database/SharedDatabase.h"
#include "Platform/Foundation/Log.h"
#include "tests/support/TestHome.h"

#include <string>
#include <vector>

class SharedDatabaseTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        db = SharedDatabase::databaseWithPath(home + "/test.sqlite");
        ASSERT_TRUE(db->open());
        // Switched on before the tests run a statement, because the caching test counts what is
        // kept.
        db->setShouldCacheStatements(true);
        ASSERT_TRUE(db->executeStatements(
            "create table item (id integer primary key, name text not null, price real, made real);"));
    }
    // Drops the fixture's own pointer before releasing the kept connection. The log sink is
    // cleared as well, since one test installs a sink that writes to a local vector, which is gone
    // by now.
    void TearDown() override {
        db.reset();
        SharedDatabase::releaseDataBase();
        fnd::setLogSink(nullptr);
        TestHome::TearDown();
    }
    // Answers -1 when the query gives no row, so a failed read can't pass for an empty table,
    // which counts 0.
    int count() {
        auto rows = db->executeQuery("select count(*) as n from item");
        return rows.next() ? rows.intForColumn("n") : -1;
    }
    std::shared_ptr<SharedDatabase> db;
};

TEST_F(SharedDatabaseTest, TheKeptConnectionIgnoresALaterPath) {
    auto again = SharedDatabase::databaseWithPath(home + "/other.sqlite");
    EXPECT_EQ(again, db);
    EXPECT_EQ(again->databasePath(), home + "/test.sqlite");
    EXPECT_EQ(SharedDatabase::sharedDataBase(), db);
}

TEST_F(SharedDatabaseTest, ReleaseClosesTheConnectionAndItsOpenResults) {
    db->executeUpdate("insert into item (id, name) values (?, ?)", {1, "a"});
    auto rows = db->executeQuery("select * from item");
    SharedDatabase::releaseDataBase();
    // The test's own pointer keeps the object alive after the release, so it can still be asked;
    // it is closed, not dangling.
    EXPECT_FALSE(db->isOpen());
    EXPECT_FALSE(rows.next());
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
}

TEST_F(SharedDatabaseTest, ValuesAreBoundNeverPasted) {
    const std::string hostile = "x'); drop table item; --";
    // The empty optional binds as null, which is why made reads back without a value below.
    ASSERT_TRUE(db->executeUpdate("insert into item (id, name, price, made) values (?, ?, ?, ?)",
                                  {7, hostile, 12.5, std::optional<double>()}));
    auto rows = db->executeQuery("select * from item where name = ?", {hostile});
    ASSERT_TRUE(rows.next());
    // Column names match whatever their case: the table says id and name, the reads say ID and
    // Name.
    EXPECT_EQ(rows.intForColumn("ID"), 7);
    EXPECT_EQ(rows.stringForColumn("Name"), hostile);
    EXPECT_DOUBLE_EQ(rows.doubleForColumn("price"), 12.5);
    EXPECT_FALSE(rows.dateForColumn("made").has_value());
    EXPECT_FALSE(rows.next());
    EXPECT_TRUE(db->tableExists("item"));
}

TEST_F(SharedDatabaseTest, NullAndMissingColumnsReadAsZeroOrAbsent) {
    std::vector<std::string> logged;
    fnd::setLogSink([&](const std::string& line) { logged.push_back(line); });
    db->executeUpdate("insert into item (id, name) values (1, 'a')");
    auto rows = db->executeQuery("select id, name, price from item");
    ASSERT_TRUE(rows.next());
    EXPECT_DOUBLE_EQ(rows.doubleForColumn("price"), 0.0);
    EXPECT_EQ(rows.intForColumn("nosuch"), 0);
    EXPECT_FALSE(rows.stringForColumn("nosuch").has_value());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("nosuch"), std::string::npos);
}

TEST_F(SharedDatabaseTest, AFailingQueryGivesNoRowsAndAFailingWriteAnswersNo) {
    fnd::setLogSink([](const std::string&) {});
    auto rows = db->executeQuery("select * from no_such_table");
    EXPECT_FALSE(rows.next());
    EXPECT_FALSE(db->executeUpdate("insert into item (id) values (1)"));               // name is not null
    EXPECT_FALSE(db->executeUpdate("insert into item (id, name) values (?, ?)", {1})); // too few values
}

TEST_F(SharedDatabaseTest, StatementsAreCachedAndNestedUseGetsItsOwn) {
    // One SQL text runs fifty times with changing values, so the cache must grow with the number
    // of texts and not of runs.
    for (int i = 0; i < 50; ++i) {
        db->executeUpdate("insert or replace into item (id, name) values (?, ?)", {i, "n" + std::to_string(i)});
    }
    size_t cached = db->cachedStatementCount();
    EXPECT_LE(cached, 3u);

    // The same query inside its own loop must not reset the outer one.
    int outer = 0, inner = 0;
    // Ids 0, 1 and 2 match, so the outer loop turns 3 times and the inner one 3 times in each
    // turn, 9 in all. A shared statement would upset these counts.
    auto a = db->executeQuery("select id from item where id < ?", {3});
    while (a.next()) {
        ++outer;
        auto b = db->executeQuery("select id from item where id < ?", {3});
        while (b.next()) ++inner;
    }
    EXPECT_EQ(outer, 3);
    EXPECT_EQ(inner, 9);
}

TEST_F(SharedDatabaseTest, TransactionRollsBackUnlessCommitted) {
    {
        // The block's end destroys the guard, and without a commit that undoes the insert.
        Transaction t(*db);
        ASSERT_TRUE(t.began());
        db->executeUpdate("insert into item (id, name) values (1, 'gone')");
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db->inTransaction());
    {
        Transaction t(*db);
        db->executeUpdate("insert into item (id, name) values (2, 'kept')");
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(count(), 1);
}

namespace {
struct ItemModel : BaseDataModel {
    bool save(const std::vector<std::pair<int, const char*>>& rows) {
        // The callback's answer decides the batch: false takes everything back, true lets it be
        // committed.
        return saveBatch([&](SharedDatabase& db) {
            if (!db.executeUpdate("DELETE FROM item")) return false;
            for (auto& [id, name] : rows) {
                // A null name is refused even with REPLACE, because the column has no default to
                // put in its place. Returning at once means later rows aren't tried.
                if (!db.executeUpdate("INSERT or REPLACE into item (id, name) values (?, ?)", {id, name})) return false;
            }
            return true;
        });
    }
};
} // namespace

TEST_F(SharedDatabaseTest, ABatchWithARowThatBreaksAConstraintLeavesTheTableAsItWas) {
    fnd::setLogSink([](const std::string&) {});
    ItemModel model;
    ASSERT_TRUE(model.save({{1, "a"}, {2, "b"}}));
    // The delete and the first row ran before the refused one: all of it goes back.
    EXPECT_FALSE(model.save({{3, "c"}, {4, nullptr}, {5, "e"}}));
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(db->inTransaction());
    auto rows = db->executeQuery("select name from item order by id");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringForColumn("name"), "a");
    // Ends the read before the next batch deletes from the same table.
    rows.close();
    // An empty list is a valid batch: the delete alone runs and is committed, leaving no rows.
    EXPECT_TRUE(model.save({}));
    EXPECT_EQ(count(), 0);
    SharedDatabase::releaseDataBase();
    EXPECT_FALSE(model.save({{4, "d"}})); // no connection
}
