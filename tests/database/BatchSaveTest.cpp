/*
 * Checks that each batch save of the data manager is all or nothing. A table of cases pairs a save
 * with the table it writes to, and one test runs the same steps over all of them: save two rows,
 * make a trigger refuse the second row of the next batch, and compare the table with its earlier
 * content. The trigger is then dropped and the same batch must succeed. The saves differ in record
 * type and key fields, so small fillers adapt them to one common signature.
 */
#include "Platform/Foundation/Log.h"
#include "tests/catalog_tables/CatalogFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Saves two records with ids first and first + 1 through one batch operation.
using Save = std::function<bool(DataAccessManager&, int first)>;

// Turns a pointer to a save method and a filler for one record into a Save. Callers name Record
// explicitly, which lets a plain lambda convert to the std::function parameter; the type could not
// be deduced from a lambda.
template <typename Record> Save twoRows(bool (DataAccessManager::*save)(const std::optional<RecordList<Record>>&),
                                        std::function<void(Record&, int)> fill) {
    // Both are captured by value because the returned Save outlives this call.
    return [save, fill](DataAccessManager& manager, int first) {
        RecordList<Record> list;
        // With first = 10 the filler gets 10 and then 11, each on a fresh record, so the two rows
        // of a batch never share an id.
        for (int id : {first, first + 1}) {
            auto record = std::make_shared<Record>();
            fill(*record, id);
            list.push_back(record);
        }
        // The list converts to the optional that the save methods take, so the save always sees a
        // list that is present and holds two records.
        return (manager.*save)(list);
    };
}

// Builds a text that differs for each id, for example "SKU-10" from "SKU-" and 10.
std::string named(const char* prefix, int id) { return prefix + std::to_string(id); }

// The table must be the one the save really inserts into. The test puts its trigger on that name,
// and with a wrong name the trigger would never fire and the save would not be refused.
struct Case {
    const char* table;
    Save save;
};

// Every batch save of the table models, each with the table its rows go to.
std::vector<Case> batchSaves() {
    using M = DataAccessManager;
    // Each filler sets the key of its record and a few values that tell rows apart. The test calls
    // them with the ids 1 and 2 first, then 10 and 11.
    return {
        {"vantorel_product", twoRows<vantorel_product_Entity>(&M::saveToDatabaseProduct,
                                                              [](auto& r, int id) {
                                                                  r.product_id = id;
                                                                  r.product_sku = named("SKU-", id);
                                                              })},
        {"vantorel_product_attribute", twoRows<vantorel_product_attribute_Entity>(&M::saveToDatabaseProductAttribute,
                                                                                  [](auto& r, int id) {
                                                                                      r.attribute_id = id;
                                                                                      // Both batches belong to product 1, so rows differ
                                                                                      // by attribute id and value only.
                                                                                      r.product_id = 1;
                                                                                      r.default_value = named("v", id);
                                                                                  })},
        {"vantorel_fields_product_attribute",
         twoRows<vantorel_fields_product_attribute_Entity>(&M::saveToDatabaseFieldsProductAttribute,
                                                           [](auto& r, int id) {
                                                               r.field_id = id;
                                                               r.field_name = named("field", id);
                                                           })},
        {"vantorel_product_tag", twoRows<vantorel_tag_entity>(&M::saveToDatabaseProductTag,
                                                              [](auto& r, int id) {
                                                                  r.tag_id = id;
                                                                  r.tag_name = named("tag", id);
                                                              })},
        {"vantorel_product_related_tag",
         twoRows<vantorel_product_related_tag_Entity>(&M::saveToDatabaseProductRelatedTag,
                                                      [](auto& r, int id) {
                                                          // Tag and product move together, which gives the
                                                          // links (1, 1) and (2, 2), then (10, 10) and (11,
                                                          // 11).
                                                          r.tag_id = id;
                                                          r.product_id = id;
                                                      })},
        {"vantorel_image", twoRows<vantorel_image_Entity>(&M::saveToDatabaseImage,
                                                          [](auto& r, int id) {
                                                              r.image_id = id;
                                                              // The images of both batches share this key, so only
                                                              // the image id and the address separate them.
                                                              r.key_id = 1;
                                                              r.image_full_address = named("p", id);
                                                          })},
        {"vantorel_category", twoRows<vantorel_category_Entity>(&M::saveToDatabaseCategory,
                                                                [](auto& r, int id) {
                                                                    r.category_id = id;
                                                                    r.category_name = named("c", id);
                                                                })},
        {"vantorel_product_category_xref",
         twoRows<vantorel_product_category_xref_Entity>(&M::saveToDatabasePxrefC,
                                                        [](auto& r, int id) {
                                                            // Batch 10 links the same product as batch 1. When
                                                            // its second link is refused, the links to the
                                                            // categories 1 and 2 have to be there again.
                                                            r.category_id = id;
                                                            r.product_id =
                                                                1; // the first link clears the product's stored links
                                                        })},
        {"vantorel_icon", twoRows<vantorel_icon_Entity>(&M::saveToDatabaseIcon,
                                                        [](auto& r, int id) {
                                                            r._id = id;
                                                            r.name = named("i", id);
                                                        })},
        {"vantorel_product_price", twoRows<vantorel_product_price_Entity>(&M::saveToDatabasePrice,
                                                                          [](auto& r, int id) {
                                                                              r.price_id = id;
                                                                              r.product_id = id;
                                                                              // Gives the prices 10 and 20 for the first batch,
                                                                              // 100 and 110 for the second.
                                                                              r.price = id * 10.0;
                                                                          })},
        {"vantorel_product_related", twoRows<vantorel_product_related_Entity>(&M::saveToDatabaseProductrelated,
                                                                              [](auto& r, int id) {
                                                                                  r.product_id = id;
                                                                                  r.related_product_sku =
                                                                                      named("SKU-", id);
                                                                              })},
        {"vantorel_product_related_file",
         twoRows<vantorel_product_related_files_Entity>(&M::saveToDatabaseProductRelatedFile,
                                                        [](auto& r, int id) {
                                                            r.file_id = id;
                                                            r.product_id = id;
                                                            // The SKU is built from the same id as the product,
                                                            // so file 10 goes with product 10 and "SKU-10".
                                                            r.product_sku = named("SKU-", id);
                                                        })},
        {"vantorel_library_category", twoRows<vantorel_library_category_Entity>(&M::saveToDatabaseLibraryCategory,
                                                                                [](auto& r, int id) {
                                                                                    r.categoryID = id;
                                                                                    r.name = named("lc", id);
                                                                                })},
        {"vantorel_library_files", twoRows<vantorel_library_files_Entity>(&M::saveToDatabaseLibraryFiles,
                                                                          [](auto& r, int id) {
                                                                              r.id = id;
                                                                              // The suffix is added after the id, so id 1 gives
                                                                              // "f1.pdf".
                                                                              r.file_name = named("f", id) + ".pdf";
                                                                          })},
        {"vantorel_customer", twoRows<vantorel_customer_Entity>(&M::saveToDatabaseCustomer,
                                                                [](auto& r, int id) {
                                                                    r.customer_id = id;
                                                                    r.customer_name = named("customer", id);
                                                                    r.customer_publish = 1;
                                                                })},
        {"vantorel_customer_attribute", twoRows<vantorel_customer_attribute_Entity>(&M::saveToDatabaseCustomerAttribute,
                                                                                    [](auto& r, int id) {
                                                                                        r.attribute_id = id;
                                                                                        // As with the product attributes, the owner stays
                                                                                        // the same across both batches and the attribute id
                                                                                        // changes.
                                                                                        r.customer_id = 1;
                                                                                        r.attribute_value =
                                                                                            named("a", id);
                                                                                    })},
        {"vantorel_fields_customer_attribute",
         twoRows<vantorel_fields_customer_attribute_Entity>(&M::saveToDatabaseFieldsCustomerAttribute,
                                                            [](auto& r, int id) {
                                                                r.field_id = id;
                                                                r.field_name = named("field", id);
                                                            })},
        {"vantorel_customer_address", twoRows<vantorel_customer_address_Entity>(&M::saveToDatabaseCustomerAddress,
                                                                                [](auto& r, int id) {
                                                                                    r.indexId = id;
                                                                                    // All addresses belong to customer 1, so a save that
                                                                                    // removed rows by owner and then failed would show
                                                                                    // up as lost rows.
                                                                                    r.customerId = 1;
                                                                                    r.customerAddress =
                                                                                        named("street ", id);
                                                                                })},
        {"vantorel_customer_contact", twoRows<vantorel_customer_contact_entity>(&M::saveToDatabaseCustomerContact,
                                                                                [](auto& r, int id) {
                                                                                    r.contactID = id;
                                                                                    r.customerID = 1;
                                                                                    r.first_name = named("Al", id);
                                                                                })},
        {"Vantorel_component_config", twoRows<ConfigEntity>(&M::syncConfigData,
                                                            [](auto& r, int id) {
                                                                // This record gets no numeric id here. The type text
                                                                // carries it, as "type1" or "type10", while the
                                                                // description is the same for all rows.
                                                                r.configType = named("type", id);
                                                                r.desc = "1,1,1";
                                                            })},
    };
}

} // namespace

// Adds a way to read a whole table as text to the catalog fixture, which supplies the manager m
// and the connection db used below.
class BatchSaveTest : public CatalogFixture {
protected:
    void TearDown() override {
        // The test silences the log, and a failed ASSERT leaves its body early. Resetting the sink
        // here makes sure later tests log as usual in that case too.
        fnd::setLogSink(nullptr);
        CatalogFixture::TearDown();
    }

    // Every row of the table as text, in storage order. Names come from the
    // test's own list.
    std::vector<std::string> rowsOf(const std::string& table) {
        std::vector<std::string> rows;
        // A fixed order makes two readings comparable by ==. The table name is joined into the
        // text because SQL can't bind a name as a parameter.
        auto result = db->executeQuery("SELECT * FROM " + table + " ORDER BY rowid");
        while (result.next()) {
            std::string row;
            // Each column ends in "|" and a NULL reads as "-", so the values 7, NULL and an empty
            // text give "7|-||". A NULL that turned into an empty text is therefore noticed.
            for (int i = 0; i < result.columnCount(); ++i) row += result.stringForColumnIndex(i).value_or("-") + "|";
            rows.push_back(row);
        }
        return rows;
    }
};

// Runs every case in one test. The trigger and its counting table have the same names in each
// round, so they must be dropped before the next case creates them again.
TEST_F(BatchSaveTest, ARefusedRowLeavesTheTableAsItWasAndTheSaveAnswersNo) {
    // An empty sink swallows whatever the refused inserts log, so expected failures don't clutter
    // the test output.
    fnd::setLogSink([](const std::string&) {});
    for (const auto& c : batchSaves()) {
        // Adds the table name to the message of any failure in this round, as the checks
        // themselves don't tell which case is running.
        SCOPED_TRACE(c.table);
        ASSERT_TRUE(c.save(*m, 1));
        auto before = rowsOf(c.table);
        // The table must hold exactly the two rows just saved. Otherwise the comparison below
        // would not start from a known state.
        ASSERT_EQ(before.size(), 2u);

        // The second row of the next batch is refused; its delete and first row
        // have run by then.
        ASSERT_TRUE(
            db->executeStatements(std::string("CREATE TEMP TABLE inserted(n INTEGER);"
                                              "CREATE TEMP TRIGGER refuse_second BEFORE INSERT ON main.") +
                                  c.table +
                                  " BEGIN INSERT INTO inserted VALUES (1);"
                                  " SELECT RAISE(ABORT, 'refused') WHERE (SELECT count(*) FROM inserted) > 1; END;"));
        // The trigger counts inserts: the first row makes the count 1 and passes, the second makes
        // it 2 and is aborted. ABORT undoes only the failing statement and keeps the transaction
        // open, so the save itself has to roll back the first row and its delete.
        EXPECT_FALSE(c.save(*m, 10));
        // A transaction left open would take in the following statements, and the rows could look
        // right on this connection without being committed.
        EXPECT_FALSE(db->inTransaction());
        // Compares content and order, so a lost old row, a left-over row 10 or a changed column
        // all fail.
        EXPECT_EQ(rowsOf(c.table), before);

        // Without the refusal the same batch goes in whole.
        ASSERT_TRUE(db->executeStatements("DROP TRIGGER refuse_second; DROP TABLE inserted;"));
        // The same ids succeed now, which shows that the trigger alone caused the refusal and that
        // the failed attempt left nothing in the way.
        EXPECT_TRUE(c.save(*m, 10));
        // Only a change is asked for, not a row count. The product links, for one, replace the
        // stored links of product 1, so that table need not grow to four rows.
        EXPECT_NE(rowsOf(c.table), before);
    }
}
