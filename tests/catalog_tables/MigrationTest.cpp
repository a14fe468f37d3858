/*
 * Tests that bring an older client database up to the schema of the template in the app's
 * resources and check that its rows survive. A test first calls openOlderDatabase() or
 * openFreshDatabase(), which leave the shared manager in m and its database in db. It then calls
 * updateVersion() on the manager for the whole walk, or on one model for a single step. schemaOf()
 * reduces a database to comparable tables and index names, and freshTemplate() gives the expected
 * side. TearDown() drops both pointers before the base class tears down its home.
 */
#include "CatalogFixture.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

namespace fm = fnd::FileManager;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// SQLite's column affinity rules: what a declared type means for stored values.
std::string affinity(std::string declared) {
    // Upper case first, because the searches below are case sensitive while SQLite's rule is not:
    // "Varchar" has to be found by CHAR.
    std::transform(declared.begin(), declared.end(), declared.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    // The order of these checks is part of the rule, as the first match wins: "CHARINT" holds both
    // CHAR and INT and is INTEGER.
    if (has("INT")) return "INTEGER";
    if (has("CHAR") || has("CLOB") || has("TEXT")) return "TEXT";
    // A column declared without a type is BLOB. schemaOf() passes an empty string when the type
    // reads as null, so it ends here too.
    if (has("BLOB") || declared.empty()) return "BLOB";
    if (has("REAL") || has("FLOA") || has("DOUB")) return "REAL";
    return "NUMERIC";
}

// The members are compared with ==, so what is kept here decides what counts as a difference:
// column names, their order, affinity and key. Defaults and NOT NULL are not part of it. A
// "varchar(20)" and a "text" column compare equal, since both come out as TEXT.
struct Schema {
    // table -> (column, affinity, key position) in column order
    std::map<std::string, std::vector<std::tuple<std::string, std::string, int>>> tables;
    // Names alone; the columns that an index covers are not compared.
    std::set<std::string> indexes;
};

// Collects the table names first and queries the single tables after that result set has gone out
// of scope. SQLite gives pk as 0 for a column outside the key and counts from 1 within it, so the
// column order of a compound key is compared too.
Schema schemaOf(SharedDatabase& db) {
    Schema schema;
    std::vector<std::string> names;
    {
        // SQLite itself makes sqlite_sequence for AUTOINCREMENT tables, so it is no table of the
        // application's schema.
        auto rows =
            db.executeQuery("select name from sqlite_master where type = 'table' and name <> 'sqlite_sequence'");
        while (rows.next()) names.push_back(*rows.stringForColumn("name"));
    }
    for (const auto& table : names) {
        auto rows = db.executeQuery("select name, type, pk from pragma_table_info(?)", {table});
        while (rows.next()) {
            schema.tables[table].emplace_back(*rows.stringForColumn("name"),
                                              affinity(rows.stringForColumn("type").value_or("")),
                                              rows.intForColumn("pk"));
        }
    }
    // Indexes that SQLite makes for PRIMARY KEY and UNIQUE constraints have a null sql, so this
    // leaves those made by CREATE INDEX.
    auto rows = db.executeQuery("select name from sqlite_master where type = 'index' and sql is not null");
    while (rows.next()) schema.indexes.insert(*rows.stringForColumn("name"));
    return schema;
}

std::string templatePath() { return fnd::AppPaths::resourcePath("vantorel_lite", "sqlite"); }

} // namespace

class MigrationTest : public testsupport::TestHome {
protected:
    // The client's database as an older release left it, opened through the manager.
    void openOlderDatabase() {
        LoginMode::sharedInstance()->clientID = "acme";
        ASSERT_FALSE(templatePath().empty());
        ASSERT_TRUE(fm::createDirectory(DataAccessManager::clientFolderPath(), true));
        ASSERT_TRUE(fm::copyItem(templatePath(), DataAccessManager::dataFilePath()));
        {
            // The test's own connection ends with this block, before open() lets the manager work
            // on the same file.
            SharedDatabase older(DataAccessManager::dataFilePath());
            ASSERT_TRUE(older.open());
            std::string script;
            ASSERT_TRUE(
                fm::readFile(std::string(VANTOREL_TEST_FIXTURES) + "/catalog_tables/older_catalog_tables.sql", script));
            ASSERT_TRUE(older.executeStatements(script));
        }
        open();
    }
    void openFreshDatabase() {
        LoginMode::sharedInstance()->clientID = "acme";
        open();
    }
    void open() {
        m = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(m->hasModels());
        db = SharedDatabase::sharedDataBase();
    }
    // Works on a scratch copy, so the template itself is never opened. The checks are EXPECT
    // because gtest's ASSERT macros return without a value and do not compile in a function that
    // returns a Schema.
    Schema freshTemplate() {
        std::string copy = fm::appendingPathComponent(testsupport::makeScratchFolder("template"), "fresh.sqlite");
        EXPECT_TRUE(fm::copyItem(templatePath(), copy));
        SharedDatabase fresh(copy);
        EXPECT_TRUE(fresh.open());
        return schemaOf(fresh);
    }
    // The name is joined into the SQL because a table name cannot be bound. A count query gives
    // one row even for an empty table, so -1 means that the query failed and cannot be mistaken
    // for 0.
    int count(const std::string& table) {
        auto rows = db->executeQuery("select count(*) from " + table);
        return rows.next() ? static_cast<int>(rows.longForColumnIndex(0)) : -1;
    }
    void TearDown() override {
        m.reset();
        db.reset();
        TestHome::TearDown();
    }

    std::shared_ptr<DataAccessManager> m;
    std::shared_ptr<SharedDatabase> db;
};

TEST_F(MigrationTest, AMigratedOlderDatabaseHasTheTablesAndColumnsOfAFreshTemplate) {
    openOlderDatabase();
    Schema before = schemaOf(*db);
    Schema fresh = freshTemplate();
    ASSERT_NE(before.tables, fresh.tables); // the fixture really is older

    m->updateVersion();
    Schema migrated = schemaOf(*db);
    EXPECT_EQ(migrated.tables, fresh.tables);
    EXPECT_EQ(migrated.indexes, fresh.indexes);

    // A later version change runs the walk again and changes nothing.
    m->updateVersion();
    EXPECT_EQ(schemaOf(*db).tables, fresh.tables);
}

TEST_F(MigrationTest, TheMigrationKeepsStoredRowsAndPriceRates) {
    openOlderDatabase();
    m->updateVersion();

    auto price = m->getPriceEntityByProductId(1);
    EXPECT_EQ(price->price_id, 100);
    EXPECT_DOUBLE_EQ(price->price, 1234.5);
    EXPECT_EQ(price->discount_start_date, 1000.5);
    EXPECT_EQ(price->strPrice(), "\u00a51,234.50");
    EXPECT_TRUE(m->getPriceEntityByProductId(2)->isHidden());
    EXPECT_EQ(count("vantorel_product_attribute"), 1);
    EXPECT_THAT(m->getAllLibFileUpdateIDs(), ElementsAre(7));
    EXPECT_FALSE(m->getLibFileUpdateByFileID(7)->oldFileName);

    // A rate stored after the migration survives the next version change.
    auto rated = std::make_shared<vantorel_product_price_Entity>(*price);
    // The copy still has price id 100, so the save replaces that row and the count of 2 below
    // still holds.
    rated->discontRat = 85.0;
    ASSERT_TRUE(m->saveToDatabasePrice(RecordList<vantorel_product_price_Entity>{rated}));
    // The price step rebuilds its table on each call, so this second run has to carry the new rate
    // over as well.
    EXPECT_EQ(m->pricemodel->updateVersion(), MigrationResult::Migrated);
    EXPECT_DOUBLE_EQ(m->getPriceEntityByProductId(1)->discontRat, 85.0);
    EXPECT_EQ(count("vantorel_product_price"), 2);
    EXPECT_FALSE(db->tableExists("temp_vantorel_product_price"));
}

TEST_F(MigrationTest, EachStepAnswersAndRunsTwiceWithoutHarm) {
    openOlderDatabase();
    std::vector<std::string> errors;
    // The sink holds a reference to the local errors and must be taken off before the test
    // returns. Up to that point the test uses EXPECT only, as a failing ASSERT would return with
    // the sink still set.
    fnd::setLogSink([&](const std::string& line) {
        if (line.find("error") != std::string::npos || line.find("failed") != std::string::npos) errors.push_back(line);
    });
    using R = MigrationResult;
    struct Step {
        const char* name;
        // Owned by the manager in m, which outlives the list.
        BaseDataModel* model;
        R first;  // on the older form: every step has work to do
        R second; // the tables are final: only the rebuilding steps still work
    };
    const std::vector<Step> steps = {
        {"products", m->productmodel.get(), R::Migrated, R::Migrated}, // the tag links are made again
        {"prices", m->pricemodel.get(), R::Migrated, R::Migrated},     // the price table is rebuilt again
        {"related files", m->productMaterialModel.get(), R::Migrated, R::Unchanged},
        {"pending updates", m->libraryCategoryModel.get(), R::Migrated, R::Unchanged},
        {"library favourites", m->libraryFavoriteModel.get(), R::Migrated, R::Unchanged},
        {"images (no step)", m->imagemodel.get(), R::Unchanged, R::Unchanged},
    };
    // The first pass runs to its end before the second starts, so the second meets the tables in
    // their final form.
    for (const auto& step : steps) EXPECT_EQ(step.model->updateVersion(), step.first) << step.name;
    Schema once = schemaOf(*db);
    // Taken after one pass; the same number after the second shows that making the links again
    // does not double them.
    int links = count("vantorel_product_related_tag");

    for (const auto& step : steps) EXPECT_EQ(step.model->updateVersion(), step.second) << step.name;
    fnd::setLogSink(nullptr);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_EQ(schemaOf(*db).tables, once.tables);
    EXPECT_EQ(schemaOf(*db).indexes, once.indexes);
    EXPECT_EQ(count("vantorel_product_related_tag"), links);
    EXPECT_EQ(count("vantorel_product_price"), 2);
}

TEST_F(MigrationTest, AFreshTemplateGoesThroughTheWalkUnchangedAndLogsNoError) {
    openFreshDatabase();
    ASSERT_TRUE(m->saveToDatabaseLibraryFavorite(3, "a.pdf"));
    std::vector<std::string> logged;
    // Stricter than a search for errors: one logged line of whatever kind fails the test.
    fnd::setLogSink([&](const std::string& line) { logged.push_back(line); });
    m->updateVersion();
    m->updateVersion();
    fnd::setLogSink(nullptr);
    EXPECT_TRUE(logged.empty()) << testing::PrintToString(logged);
    Schema fresh = freshTemplate();
    EXPECT_EQ(schemaOf(*db).tables, fresh.tables);
    EXPECT_EQ(schemaOf(*db).indexes, fresh.indexes);
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(3)->file_name, "a.pdf");
}

TEST_F(MigrationTest, APriceRebuildWhoseCopyFailsLeavesTheOldRows) {
    openFreshDatabase();
    // An old table without a key holding one price id twice: the copy into the keyed table fails.
    ASSERT_TRUE(db->executeStatements(
        "DROP TABLE vantorel_product_price;"
        "CREATE TABLE vantorel_product_price(price_id integer, product_id integer, price double, currency Varchar);"
        "INSERT INTO vantorel_product_price VALUES (5, 1, 10.0, 'USD'), (5, 2, 20.0, 'USD');"));

    // Price id 5 is there for products 1 and 2, so the second row breaks the key of the new table
    // and the step reports Failed.
    EXPECT_EQ(m->pricemodel->updateVersion(), MigrationResult::Failed);
    EXPECT_EQ(count("vantorel_product_price"), 2);
    EXPECT_FALSE(db->tableExists("temp_vantorel_product_price"));
    // The hand-made table has no such column, so its absence shows that the old table is still in
    // place and not an emptied new one.
    EXPECT_FALSE(db->columnExists("vantorel_product_price", "discount_rat"));
    // The old table has just four columns, and its rows can still be read through the manager.
    EXPECT_DOUBLE_EQ(m->getPriceEntityByProductId(2)->price, 20.0);
}

TEST_F(MigrationTest, AMissingPriceTableIsCreated) {
    openFreshDatabase();
    ASSERT_TRUE(db->executeUpdate("DROP TABLE vantorel_product_price"));
    EXPECT_EQ(m->pricemodel->updateVersion(), MigrationResult::Migrated);
    EXPECT_EQ(schemaOf(*db).tables, freshTemplate().tables);
}

TEST_F(MigrationTest, TagTextsLinkTheTagsThatAreWholeWordsLetterCaseAside) {
    openOlderDatabase();
    EXPECT_EQ(m->productmodel->updateVersion(), MigrationResult::Migrated);

    // Keyed by the exact name, so "blue" and "BLUE" stay two entries. Both list products 1 and 3,
    // because linking ignores letter case. "Red" lists 3 but not 1, whose word is "Dark Red": a
    // word may contain a space and has to match as a whole.
    std::map<std::string, std::vector<int>> linked;
    for (const auto& tag : m->getAllProductTags()) linked[*tag->tag_name] = tag->products;
    // Only published products' words become tags; "red" of the hidden product is none.
    EXPECT_THAT(linked, UnorderedElementsAre(std::pair<const std::string, std::vector<int>>("Dark Red", {1}),
                                             std::pair<const std::string, std::vector<int>>("blue", {1, 3}),
                                             std::pair<const std::string, std::vector<int>>("BLUE", {1, 3}),
                                             std::pair<const std::string, std::vector<int>>("redwood", {2}),
                                             std::pair<const std::string, std::vector<int>>("Red", {3})));
    EXPECT_TRUE(m->getTagsByProductID(5).empty());
}

TEST_F(MigrationTest, AServerTagIsLinkedToProductsCarryingItAsAWord) {
    openOlderDatabase();
    ASSERT_EQ(m->productmodel->updateVersion(), MigrationResult::Migrated);
    auto red = std::make_shared<vantorel_tag_entity>();
    red->tag_id = 1;
    red->tag_name = "red";
    // A tag batch replaces the stored tags, so "red" stands alone until the next step makes tags
    // and links from the products' texts again.
    ASSERT_TRUE(m->saveToDatabaseProductTag(RecordList<vantorel_tag_entity>{red}));
    ASSERT_EQ(m->productmodel->updateVersion(), MigrationResult::Migrated);

    for (const auto& tag : m->getAllProductTags()) {
        // The comparison is exact, so a tag named "Red" is passed over. Product 3 carries the word
        // as "Red" and is linked all the same.
        if (tag->tag_name == "red") {
            EXPECT_THAT(tag->products, ElementsAre(3)); // not "Dark Red", not "redwood"
            return;
        }
    }
    ADD_FAILURE() << "the server's tag was lost";
}
