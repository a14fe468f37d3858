/*
 * Runs a long list of manager calls against a manager that has no models and checks each kind of
 * answer. The fixture builds on TestHome directly, because CatalogFixture insists on a manager
 * with models.
 */
#include "CatalogFixture.h"

// A manager whose database could not be opened has no models: every catalogue and
// library operation answers nothing, 0 or false, and the two lookups that always
// answer a record give a fresh one.
class FacadeWithoutModelsTest : public testsupport::TestHome {};

TEST_F(FacadeWithoutModelsTest, EveryOperationAnswersNothing) {
    // A client id containing a path step is what keeps the database from being opened here.
    LoginMode::sharedInstance()->clientID = "../escape";
    auto m = DataAccessManager::sharedDataModel();
    ASSERT_FALSE(m->hasModels());

    EXPECT_TRUE(m->getAllProducts().empty());
    EXPECT_TRUE(m->getAllProductTags().empty());
    EXPECT_TRUE(m->getAllTagsByProductID(1).empty());
    EXPECT_EQ(m->getProductByProductId(1), nullptr);
    EXPECT_FALSE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{}));
    EXPECT_EQ(m->getImageByKeyId(1), nullptr);
    EXPECT_EQ(m->getFullImagePathByTitle("top bar"), std::nullopt);
    EXPECT_EQ(m->getCategoryWithCategoryid(3)->category_id, 0);
    EXPECT_EQ(m->getCategoryCountUnderCategoryid(0), 0);
    EXPECT_FALSE(m->saveToDatabasePxrefC(RecordList<vantorel_product_category_xref_Entity>{}));
    EXPECT_TRUE(m->getAllIconAddress().empty());
    EXPECT_FALSE(m->saveToDatabaseCompare(1, "A", "A"));
    EXPECT_FALSE(m->saveToDatabaseFavorite(1, "A", "A"));
    // The delete calls return nothing to compare, so the check is that they come back at all.
    m->deleteAllCompare();
    m->deleteAllFavorites();
    auto price = m->getPriceEntityByProductId(1);
    ASSERT_NE(price, nullptr);
    EXPECT_FALSE(price->discount_flag);
    // The list is absent here, not present and empty.
    EXPECT_FALSE(m->getrelatedProductIDsByProductid(1));
    EXPECT_TRUE(m->getProductRelatedFilesByProductId(1).empty());
    EXPECT_TRUE(m->getLibraryCategorys().empty());
    EXPECT_FALSE(m->saveToDatabaseLibraryUpdate(std::make_shared<vantorel_library_files_update_Entity>()));
    EXPECT_TRUE(m->getLibFilesBysearchName("a", LibraryFileOrder::Title).empty());
    EXPECT_EQ(m->getFileIDbyFileName("a.pdf"), 0);
    // With models the same call answers true, as LibraryFilesTest shows, so the false here comes
    // from the absent models and not from the absent list.
    EXPECT_FALSE(m->saveToDatabaseLibraryFiles(std::nullopt));
    EXPECT_EQ(m->getLibraryFavoriteByFavoriteId(1), nullptr);
    EXPECT_FALSE(m->saveToDatabaseLibraryFavorite(1, "a.pdf"));
    m->deleteLibraryFavoriteByFavoriteId(1);
    m->updateVersion();
}
