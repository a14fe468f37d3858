/*
 * Checks how the shared data manager picks, opens and releases the database of a client. The
 * client id, from the session or from a context, becomes a lower-case folder below documents, and
 * the first use copies a template database there unless a file exists. The manager and its
 * connection are shared by the whole process, so the tests set the client first, open, and release
 * before they expect another client's file. Other tests cover the order of the table models, the
 * migration walk and refused ids.
 */
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "tests/support/TestHome.h"

#include <typeinfo>

namespace fm = fnd::FileManager;

class DataAccessManagerTest : public testsupport::TestHome {
protected:
    // Only sets the id in the shared session. Nothing is opened until sharedDataModel is called,
    // so this has to come first.
    void login(const std::string& clientID) { LoginMode::sharedInstance()->clientID = clientID; }
    std::string docs() const { return fnd::AppPaths::documents(); }
};

TEST_F(DataAccessManagerTest, FirstUseCopiesTheTemplateIntoTheLowerCaseClientFolder) {
    login("ACME");
    auto manager = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(manager->hasModels());
    EXPECT_EQ(DataAccessManager::dataFilePath(), docs() + "/acme/vantorel_lite.sqlite");
    EXPECT_TRUE(fm::fileExists(docs() + "/acme/vantorel_lite.sqlite"));
    EXPECT_EQ(SharedDatabase::sharedDataBase()->databasePath(), docs() + "/acme/vantorel_lite.sqlite");
    EXPECT_TRUE(SharedDatabase::sharedDataBase()->shouldCacheStatements());
    EXPECT_EQ(DataAccessManager::sharedDataModel(), manager);
}

// The table own_rows is made by the test itself, so finding its row after reopening proves that
// the file was not overwritten.
TEST_F(DataAccessManagerTest, AnExistingDatabaseIsNeverReplacedByTheTemplate) {
    login("acme");
    DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    ASSERT_TRUE(db->executeUpdate("create table own_rows (v text)"));
    ASSERT_TRUE(db->executeUpdate("insert into own_rows values (?)", {"kept"}));
    // Closes the connection, so the next use has to open the file from disk and meets the existing
    // database.
    DataAccessManager::releaseDataModel();

    DataAccessManager::sharedDataModel()->createEditableDatabaseOfDataCacheStoreIfNeeded();
    auto rows = SharedDatabase::sharedDataBase()->executeQuery("select v from own_rows");
    ASSERT_TRUE(rows.next());
    // The column was created as "v"; the lookup by name ignores case.
    EXPECT_EQ(rows.stringForColumn("V"), "kept");
}

TEST_F(DataAccessManagerTest, ReleaseClosesAndTheNextUseOpensTheClientHeldThen) {
    login("first");
    DataAccessManager::sharedDataModel();
    // Keeping this pointer lets the test ask the old connection whether it was closed after the
    // manager has let go of it.
    auto firstConnection = SharedDatabase::sharedDataBase();
    DataAccessManager::releaseDataModel();
    EXPECT_FALSE(firstConnection->isOpen());
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);

    login("Second");
    DataAccessManager::sharedDataModel();
    EXPECT_EQ(SharedDatabase::sharedDataBase()->databasePath(), docs() + "/second/vantorel_lite.sqlite");
    EXPECT_TRUE(SharedDatabase::sharedDataBase()->isOpen());
}

TEST_F(DataAccessManagerTest, ModelsAreMadeInTheirOrder) {
    login("acme");
    auto m = DataAccessManager::sharedDataModel();
    std::vector<BaseDataModel*> expected = {m->productmodel.get(),
                                            m->imagemodel.get(),
                                            m->categorymodel.get(),
                                            m->pacmodel.get(),
                                            m->iconmodel.get(),
                                            m->favoritemodel.get(),
                                            m->comparemodel.get(),
                                            m->pricemodel.get(),
                                            m->productrelatedmodel.get(),
                                            m->productMaterialModel.get(),
                                            m->libraryCategoryModel.get(),
                                            m->libraryFilesModel.get(),
                                            m->customerModel.get(),
                                            m->configMode.get(),
                                            m->quoteOrderModel.get(),
                                            m->loginUserModel.get(),
                                            m->libraryFavoriteModel.get()};
    // The size is asserted before the loop, which indexes the list by the positions of expected.
    ASSERT_EQ(m->dataModelList.size(), 17u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(expected[i], nullptr);
        // Compares the pointers, so the list must hold the very objects that the named members
        // hold, in this order.
        EXPECT_EQ(m->dataModelList[i].get(), expected[i]) << "position " << i;
    }
}

namespace {
// A table model that notes its id when visited and gives a preset answer. It holds the log by
// reference, so the vector must live as long as the model may be asked to migrate.
struct RecordingModel : BaseDataModel {
    RecordingModel(std::vector<int>& log, int id, MigrationResult result) : log(log), id(id), result(result) {}
    MigrationResult updateVersion() override {
        log.push_back(id);
        return result;
    }
    std::vector<int>& log;
    int id;
    MigrationResult result;
};
} // namespace

TEST_F(DataAccessManagerTest, MigrationWalkVisitsEveryModelInListOrderWhateverTheyAnswer) {
    login("acme");
    auto m = DataAccessManager::sharedDataModel();
    std::vector<int> visited;
    // The failing model comes first, so a walk that stopped at a failure would record only 1.
    m->dataModelList = {std::make_shared<RecordingModel>(visited, 1, MigrationResult::Failed),
                        std::make_shared<RecordingModel>(visited, 2, MigrationResult::Migrated),
                        std::make_shared<RecordingModel>(visited, 3, MigrationResult::Unchanged)};
    std::vector<std::string> logged;
    fnd::setLogSink([&](const std::string& line) { logged.push_back(line); });
    m->updateVersion();
    // The sink writes to a local vector, so it is removed before that vector goes out of scope.
    fnd::setLogSink(nullptr);
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    // Only the failed step is logged, by its place in the walk.
    EXPECT_EQ(logged, std::vector<std::string>{"migration step of table model 1 failed"});
}

TEST_F(DataAccessManagerTest, ARefusedClientIdLeavesDocumentsUntouched) {
    // The last entry needs its explicit length of 3. Built from the literal alone it would end at
    // the NUL and become "a", an ordinary id.
    const std::string refused[] = {"", ".", "..", "../evil", "a/b", "a\\b", std::string("a\0b", 3)};
    for (const auto& id : refused) {
        SCOPED_TRACE(id);
        login(id);
        EXPECT_EQ(DataAccessManager::dataFilePath(), "");
        auto m = DataAccessManager::sharedDataModel();
        EXPECT_FALSE(m->hasModels());
        m->updateVersion(); // harmless without models
        EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
        EXPECT_TRUE(fm::contentsOfDirectory(docs()).empty());
        // Joined to the documents path, "../evil" would climb out of that folder, so the place
        // above it is checked as well.
        EXPECT_FALSE(fm::fileExists(fnd::AppPaths::home() + "/evil"));
        // Without the release the next id would get this manager again and its own refusal would
        // not be tested.
        DataAccessManager::releaseDataModel();
    }
}

TEST_F(DataAccessManagerTest, AFileWhereTheClientFolderShouldBeMakesAManagerWithoutModels) {
    // A plain file takes the name of the client folder, so the folder can't be created. The test
    // then checks that the file kept its content.
    fm::writeFileAtomically(docs() + "/acme", "not a folder");
    login("acme");
    EXPECT_FALSE(DataAccessManager::sharedDataModel()->hasModels());
    std::string text;
    fm::readFile(docs() + "/acme", text);
    EXPECT_EQ(text, "not a folder");
}

TEST_F(DataAccessManagerTest, WithoutATemplateAnEmptyDatabaseIsOpened) {
    fnd::AppPaths::setResources(home + "/no-resources");
    login("acme");
    auto m = DataAccessManager::sharedDataModel();
    // The resource path is shared by the process, so it is reset as soon as the opening is done.
    fnd::AppPaths::setResources({});
    EXPECT_TRUE(m->hasModels());
    EXPECT_FALSE(SharedDatabase::sharedDataBase()->tableExists("vantorel_product"));
}

TEST_F(DataAccessManagerTest, TheTemplateHoldsTheClientTables) {
    login("acme");
    DataAccessManager::sharedDataModel();
    auto db = SharedDatabase::sharedDataBase();
    for (const char* table : {"vantorel_product", "vantorel_category", "vantorel_product_price", "vantorel_customer",
                              "vantorel_quote_order", "vantorel_quote_order_item", "vantorel_login_user",
                              "vantorel_library_files", "Vantorel_component_config"}) {
        EXPECT_TRUE(db->tableExists(table)) << table;
    }
}

namespace {
std::shared_ptr<vantorel_product_Entity> productWithSku(int id, const std::string& sku) {
    auto p = std::make_shared<vantorel_product_Entity>();
    p->product_id = id;
    p->product_sku = sku;
    p->product_name = "P" + std::to_string(id);
    p->product_publish = 1;
    return p;
}

// A missing product gives a marker text, so it can't be mistaken for a product whose SKU is empty
// or not set.
std::optional<std::string> skuOf(DataAccessManager& m, int productId) {
    auto p = m.getProductByProductId(productId);
    return p ? p->product_sku : std::optional<std::string>("(no product)");
}
} // namespace

// The client comes from the context the manager was opened with, never from the
// session: the database file, the SKU placeholder and the order number.
TEST_F(DataAccessManagerTest, AManagerOpenedWithAContextServesThatClientWhateverTheSessionHolds) {
    login("acme");
    auto m = DataAccessManager::openDataModel(ClientContext::forClient("Beta", "anna", 7));
    ASSERT_TRUE(m->hasModels());
    EXPECT_EQ(SharedDatabase::sharedDataBase()->databasePath(), docs() + "/beta/vantorel_lite.sqlite");
    EXPECT_EQ(m->context().clientFolder, docs() + "/beta");
    EXPECT_EQ(m->context().vendorId, 7);
    EXPECT_EQ(DataAccessManager::sharedDataModel(), m);

    ASSERT_TRUE(m->saveToDatabaseProduct(
        RecordList<vantorel_product_Entity>{productWithSku(5, "Beta_5"), productWithSku(6, "acme_6")}));
    // The client id, an underscore and the product id form a placeholder, so "Beta_5" on product 5
    // reads as empty. "acme_6" matches the session's client but not the context's and stays.
    EXPECT_EQ(skuOf(*m, 5), "");
    EXPECT_EQ(skuOf(*m, 6), "acme_6");
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the number begins with "anna_".
    EXPECT_EQ(m->quoteOrderModel->generateNewOrderNumber().rfind("anna_", 0), 0u);

    // Opening another client closes the first.
    auto other = DataAccessManager::openDataModel(ClientContext::forClient("gamma", "bo", 0));
    // The old manager is still held by m, so its address can't have been reused and the comparison
    // is meaningful.
    EXPECT_NE(other, m);
    EXPECT_EQ(SharedDatabase::sharedDataBase()->databasePath(), docs() + "/gamma/vantorel_lite.sqlite");
}

// A login reply that gives the server's form of the same client keeps the open
// store and its placeholder follows; a session that moved to another client
// releases it, so the next use opens that client's file.
TEST_F(DataAccessManagerTest, ASessionChangeKeepsTheStoreOfTheSameFolderAndReleasesAnother) {
    auto session = LoginMode::sharedInstance();
    session->clientID = "acme";
    session->acountID = "rep";
    auto m = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(m->saveToDatabaseProduct(RecordList<vantorel_product_Entity>{productWithSku(1, "ACME_1")}));
    // The match is case-sensitive: while the client is "acme", the SKU "ACME_1" counts as a real
    // one.
    EXPECT_EQ(skuOf(*m, 1), "ACME_1");

    session->clientID = "ACME";
    session->vendorId = 3;
    // The new spelling leads to the same lower-case folder, so the store stays open and only its
    // context changes.
    DataAccessManager::sessionChanged();
    EXPECT_EQ(DataAccessManager::sharedDataModel(), m);
    EXPECT_EQ(m->context().clientID, "ACME");
    EXPECT_EQ(m->context().vendorId, 3);
    // The stored row is the same as before, yet it now reads as empty. The placeholder is
    // therefore recognised on reading, with the client id held at that moment.
    EXPECT_EQ(skuOf(*m, 1), "");

    session->clientID = "other";
    DataAccessManager::sessionChanged();
    // The change of client only closes the old store; the new one is opened by the next call for
    // the manager.
    EXPECT_EQ(SharedDatabase::sharedDataBase(), nullptr);
    DataAccessManager::sharedDataModel();
    EXPECT_EQ(SharedDatabase::sharedDataBase()->databasePath(), docs() + "/other/vantorel_lite.sqlite");
}
