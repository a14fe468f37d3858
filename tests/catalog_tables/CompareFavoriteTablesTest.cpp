/*
 * Checks the compare and favourite lists, which are two separate tables fed with the same product
 * id, SKU and name. The tests cover adding twice, deleting from one list, and what happens to the
 * entries when the product they point to is deleted, unpublished or unknown.
 */
#include "CatalogFixture.h"

using ::testing::ElementsAre;

class CompareFavoriteTest : public CatalogFixture {};

TEST_F(CompareFavoriteTest, AddingTwiceGivesOneRowAndTheSecondAnswersNo) {
    EXPECT_TRUE(m->saveToDatabaseCompare(1, "A", "Chair"));
    // A repeated id is refused and the first row is left alone, which is why the name read back is
    // still "Chair".
    EXPECT_FALSE(m->saveToDatabaseCompare(1, "A", "Chair again"));
    EXPECT_EQ(count("vantorel_compare"), 1);
    EXPECT_EQ(m->getCompareByCompareId(1)->product_name, "Chair");

    EXPECT_TRUE(m->saveToDatabaseFavorite(1, "A", "Chair"));
    EXPECT_FALSE(m->saveToDatabaseFavorite(1, "A", "Chair again"));
    EXPECT_EQ(count("vantorel_favorite"), 1);
    EXPECT_EQ(m->getFavoriteByFavoriteId(1)->product_name, "Chair");
    EXPECT_EQ(m->getFavoriteByFavoriteId(2), nullptr);
    EXPECT_EQ(m->getCompareByCompareId(2), nullptr);
}

TEST_F(CompareFavoriteTest, DeletedProductsLeaveBothListsMissingOnesOnlyTheFavourites) {
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{
        product(1, "A", "A"), product(2, "B", "B"), product(3, "C", "C"), product(4, "D", "D", 0)}));
    // Entry 5 has no product at all, product 4 is unpublished, and entry 3 carries a placeholder
    // SKU.
    for (int id : {1, 2, 3, 4, 5}) {
        std::string sku = id == 3 ? "acme_3" : "S" + std::to_string(id);
        ASSERT_TRUE(m->saveToDatabaseCompare(id, sku, "N" + std::to_string(id)));
        ASSERT_TRUE(m->saveToDatabaseFavorite(id, sku, "N" + std::to_string(id)));
    }
    // Saving product 2 again with publish -1 marks it as deleted, which is different from the 0 of
    // product 4.
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{product(2, "B", "B", -1)}));

    auto compares = m->getCompares();
    EXPECT_THAT(productIds(compares), ElementsAre(1, 3, 4, 5));
    EXPECT_EQ(compares[1]->product_sku, ""); // the placeholder SKU
    EXPECT_EQ(compares[0]->product_sku, "S1");

    auto favourites = m->getFavorites();
    // Entry 5 is missing here although the compare list keeps it: a favourite needs an existing
    // product, a compare entry does not.
    EXPECT_THAT(productIds(favourites), ::testing::UnorderedElementsAre(1, 3, 4));
    // The order of favourites isn't fixed, so product 3 is searched for instead of being read by
    // position.
    for (const auto& f : favourites) {
        if (f->product_id == 3) {
            EXPECT_EQ(f->product_sku, "");
        }
    }
}

TEST_F(CompareFavoriteTest, DeletingOneListLeavesTheOther) {
    ASSERT_TRUE(m->saveToDatabaseCompare(1, "A", "A"));
    ASSERT_TRUE(m->saveToDatabaseCompare(2, "B", "B"));
    ASSERT_TRUE(m->saveToDatabaseFavorite(1, "A", "A"));
    ASSERT_TRUE(m->saveToDatabaseFavorite(2, "B", "B"));

    m->deleteSingleCompareByCompareId(1);
    EXPECT_EQ(count("vantorel_compare"), 1);
    m->deleteAllCompare();
    EXPECT_EQ(count("vantorel_compare"), 0);
    EXPECT_EQ(count("vantorel_favorite"), 2);
    m->deleteSingleFavoriteByFavoriteId(2);
    EXPECT_EQ(m->getFavoriteByFavoriteId(2), nullptr);
    m->deleteAllFavorites();
    EXPECT_EQ(count("vantorel_favorite"), 0);
    // Removed entries can be added again.
    EXPECT_TRUE(m->saveToDatabaseCompare(1, "A", "A"));
}
