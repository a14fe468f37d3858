#include "Database/SharedDatabase.h"
#include "tests/support/TestHome.h"

#include <vector>

// A guard made inside an open transaction is a savepoint: each inner batch is
// whole or absent, and only the outer commit makes them durable.
class NestedTransactionTest : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        db = SharedDatabase::databaseWithPath(home + "/nested.sqlite");
        ASSERT_TRUE(db->open());
        ASSERT_TRUE(db->executeStatements("create table item (id integer primary key, name text not null);"));
    }
    void TearDown() override {
        db.reset();
        SharedDatabase::releaseDataBase();
        TestHome::TearDown();
    }
    std::vector<int> ids() {
        std::vector<int> found;
        auto rows = db->executeQuery("select id from item order by id");
        while (rows.next()) found.push_back(rows.intForColumn("id"));
        return found;
    }
    // One inner batch of two rows; the second row may break the NOT NULL rule.
    bool batch(int first, bool commit, bool secondFails = false) {
        Transaction inner(*db);
        if (!inner.began()) return false;
        db->executeUpdate("insert into item (id, name) values (?, ?)", {first, "a"});
        if (secondFails && !db->executeUpdate("insert into item (id, name) values (?, ?)", {first + 1, nullptr}))
            return false; // the guard rolls the whole batch back
        if (!secondFails) db->executeUpdate("insert into item (id, name) values (?, ?)", {first + 1, "b"});
        return commit && inner.commit();
    }
    std::shared_ptr<SharedDatabase> db;
};

TEST_F(NestedTransactionTest, InnerBatchesAreWholeAndTheOuterCommitKeepsThem) {
    {
        Transaction outer(*db);
        ASSERT_TRUE(outer.began());
        EXPECT_TRUE(batch(1, true));
        EXPECT_FALSE(batch(10, true, true)); // broken inside: none of its rows
        EXPECT_FALSE(batch(20, false));      // never committed: none of its rows
        EXPECT_TRUE(batch(30, true));
        EXPECT_TRUE(db->inTransaction());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 30, 31}));
}

TEST_F(NestedTransactionTest, AnOuterRollbackTakesTheCommittedInnerBatchesWithIt) {
    {
        Transaction outer(*db);
        ASSERT_TRUE(outer.began());
        EXPECT_TRUE(batch(1, true));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(ids().empty());
    // Without an outer transaction a batch commits on its own.
    EXPECT_TRUE(batch(5, true));
    EXPECT_EQ(ids(), (std::vector<int>{5, 6}));
}

TEST_F(NestedTransactionTest, JoinedBatchesBecomePartOfTheOuterTransactionOnlyWhileTheScopeLives) {
    {
        Transaction outer(*db);
        ASSERT_TRUE(outer.began());
        {
            JoinedBatches joined(*db);
            EXPECT_FALSE(batch(10, true, true)); // its first row stays, for the owner to take back
            EXPECT_TRUE(batch(20, true));
        }
        EXPECT_EQ(ids(), (std::vector<int>{10, 20, 21}));
        EXPECT_FALSE(batch(30, true, true)); // a savepoint again: none of its rows
        EXPECT_EQ(ids(), (std::vector<int>{10, 20, 21}));
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(ids().empty());
    // Outside a transaction the scope changes nothing: a batch is whole on its own.
    JoinedBatches joined(*db);
    EXPECT_FALSE(batch(40, true, true));
    EXPECT_TRUE(ids().empty());
}
