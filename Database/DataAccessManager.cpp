/*
 * Keeps one manager for the logged-in client in a slot and routes data calls through it to the
 * table models. A request returns the open manager, or asks the installed context source for the
 * client and opens that client's database, copying the template first when no file is there.
 * Models are made only after the database has opened, so the forwarding methods test their model
 * pointer and give a default answer when it is null. A session change either rewrites the shared
 * context in place or releases manager and connection together. Migration is a separate call that
 * walks the models in order.
 */
#include "DataAccessManager.h"

#include "Database/ServiceSlot.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

namespace {
// The lookup, opening, release and session change all reach the manager through this one accessor,
// so they agree on which manager is open.
ServiceSlot<DataAccessManager>& slot() { return ServiceSlot<DataAccessManager>::current(); }

// The function-local static is built on the first call, so a source can be installed from another
// file's static initialisation without depending on the order in which the files are initialised.
DataAccessManager::ContextSource& contextSource() {
    static DataAccessManager::ContextSource source;
    return source;
}

// Without a session there is no client: a manager without models.
ClientContext currentContext() {
    // Calling an empty std::function throws std::bad_function_call, so the source is tested before
    // it is called.
    auto& source = contextSource();
    return source ? source() : ClientContext{};
}
} // namespace

// Installing a source leaves an open manager as it is. The new source is first asked at the next
// currentContext() call, for example from sessionChanged() or from the first use after a release.
void DataAccessManager::setContextSource(ContextSource source) { contextSource() = std::move(source); }

std::shared_ptr<DataAccessManager> DataAccessManager::sharedDataModel() {
    // The open manager is returned without comparing its client with the source's, so a change of
    // client takes effect here only after sessionChanged() or releaseDataModel() has run. A
    // manager whose open() failed stays in the slot too and is returned again without a new try;
    // openDataModel() or a release is what leads to another attempt.
    if (auto open = slot().existing()) return open;
    return openDataModel(currentContext());
}

std::shared_ptr<DataAccessManager> DataAccessManager::openDataModel(const ClientContext& context) {
    // The old manager must go before the new one is stored: releaseDataModel() empties the slot
    // and closes the shared connection, so running it later would drop the new manager and its
    // database.
    if (slot().existing()) releaseDataModel();
    // The constructor is private, which std::make_shared cannot reach, so the object is created
    // with new inside a member function.
    std::shared_ptr<DataAccessManager> manager(new DataAccessManager(context));
    // The manager is in the slot before open() runs, so a sharedDataModel() call made during
    // opening finds this one and does not start a second opening.
    slot().replace(manager);
    // open() reports nothing back. The manager is returned either way, and hasModels() tells the
    // caller whether opening worked.
    manager->open();
    return manager;
}

void DataAccessManager::releaseDataModel() {
    // The slot lets go first, so when it holds the last reference the models are destroyed before
    // the connection is closed. A caller that kept the shared_ptr still owns the old manager and
    // its models after this call.
    slot().reset();
    SharedDatabase::releaseDataBase();
}

void DataAccessManager::sessionChanged() {
    auto open = slot().existing();
    // With no manager open there is nothing to bring up to date: the next sharedDataModel() asks
    // the source anyway.
    if (!open) return;
    ClientContext now = currentContext();
    // The folder decides, not the client id, because the folder picks the database file. Ids "AB1"
    // and "ab1" give the same lower-case folder, so the manager stays and its context is
    // overwritten in place; "ab1" and "ab2" differ, so it is released. Assigning through the
    // pointer matters: the models were handed this same object, and giving context_ a new pointer
    // would leave them with the old values.
    if (now.clientFolder != open->context_->clientFolder) {
        // The local pointer still owns the manager here, so on this path its models live until the
        // return, after the connection has been closed. Nothing is reopened; the next
        // sharedDataModel() does that.
        releaseDataModel();
        return;
    }
    *open->context_ = std::move(now);
}

// Asks the source, not the open manager, and so opens nothing. Between a change in the session and
// sessionChanged() the answer can differ from context().clientFolder of the open manager.
std::string DataAccessManager::clientFolderPath() { return currentContext().clientFolder; }

// Only builds the path for the source's client; neither the folder nor the file is created or
// looked for here.
std::string DataAccessManager::dataFilePath() { return currentContext().dataFilePath(); }

void DataAccessManager::createEditableDatabaseOfDataCacheStoreIfNeeded() {
    const std::string& folder = context_->clientFolder;
    // An empty folder means the client has no usable place on disk, so nothing may be created or
    // copied.
    if (folder.empty()) return;
    if (!fnd::FileManager::isDirectory(folder)) {
        // The result is not looked at here; open() tests the folder again afterwards and stops if
        // it is still missing.
        fnd::FileManager::createDirectory(folder, true);
    }
    std::string path = context_->dataFilePath();
    // An existing file is left untouched, since it holds the client's stored data. Copying the
    // template over it would replace that data, so this test must stay ahead of the copy.
    if (fnd::FileManager::fileExists(path)) return;
    std::string templatePath = fnd::AppPaths::resourcePath("vantorel_lite", "sqlite");
    // The empty path is tested first, so copyItem() is not called when the template was not found
    // in the resources. Both failures are logged and nothing is returned to the caller.
    if (templatePath.empty() || !fnd::FileManager::copyItem(templatePath, path)) {
        fnd::Log("could not copy the template database to %s", path.c_str());
    }
}

// Works in stages: path, folder, connection, then models. Each early return comes before the first
// model is made, so a failed opening leaves the model pointers null and dataModelList empty, which
// is what hasModels() and the null tests in the forwarding methods rely on.
void DataAccessManager::open() {
    std::string path = context_->dataFilePath();
    // An empty path must stop the work here, before a folder or a database is touched.
    if (path.empty()) {
        fnd::Log("refused client id \"%s\": it cannot name a client folder", context_->clientID.c_str());
        return;
    }
    // Has to come before both the folder test and the opening of the database, since it is what
    // makes the folder and puts the template in place.
    createEditableDatabaseOfDataCacheStoreIfNeeded();
    // Catches a folder that could not be created. The log text is the same as for a failed
    // db->open() below, so the line in the log does not tell the two apart.
    if (!fnd::FileManager::isDirectory(context_->clientFolder)) {
        fnd::Log("Open database error!");
        return;
    }
    // The connection is asked for by path and is not handed to the model constructors below.
    // Closing it is left to releaseDataModel().
    auto db = SharedDatabase::databaseWithPath(path);
    if (!db->open()) {
        fnd::Log("Open database error!");
        return;
    }
    db->setShouldCacheStatements(true);
    // One object goes to both the product model and the product-category link model. They must get
    // the same one, or a change made to it by one would not be seen by the other. It is made anew
    // for each opening, so counts from an earlier client's database are not carried over.
    auto linkCounts = std::make_shared<CategoryLinkCounts>();
    // The models that depend on the client get the context_ pointer, not a copy of its values, so
    // that sessionChanged() can update them by writing to the shared object. A new model that
    // needs client data has to take it the same way.
    productmodel = std::make_shared<ProductModel>(context_, linkCounts);
    // A model needs both steps: the named pointer serves the forwarding methods, and the list
    // entry serves updateVersion(). One left out of the list would be passed over by the migration
    // walk without a log line. The order of these calls is the order of migration and fixes the
    // numbers in its log.
    dataModelList.push_back(productmodel);
    imagemodel = std::make_shared<ImageModel>();
    dataModelList.push_back(imagemodel);
    categorymodel = std::make_shared<CategoryModel>();
    dataModelList.push_back(categorymodel);
    // The second holder of linkCounts; the first is productmodel, which answers
    // getProductLinkCountsByCategory().
    pacmodel = std::make_shared<productAndcategoryXrefModel>(linkCounts);
    dataModelList.push_back(pacmodel);
    iconmodel = std::make_shared<IconModel>();
    dataModelList.push_back(iconmodel);
    favoritemodel = std::make_shared<FavoriteModel>(context_);
    dataModelList.push_back(favoritemodel);
    comparemodel = std::make_shared<CompareModel>(context_);
    dataModelList.push_back(comparemodel);
    pricemodel = std::make_shared<PriceModel>();
    dataModelList.push_back(pricemodel);
    productrelatedmodel = std::make_shared<ProductRelatedModel>(context_);
    dataModelList.push_back(productrelatedmodel);
    productMaterialModel = std::make_shared<ProductMaterialModel>();
    dataModelList.push_back(productMaterialModel);
    libraryCategoryModel = std::make_shared<LibraryCategoryModel>();
    dataModelList.push_back(libraryCategoryModel);
    libraryFilesModel = std::make_shared<LibraryFilesModel>();
    dataModelList.push_back(libraryFilesModel);
    customerModel = std::make_shared<CustomerModel>();
    dataModelList.push_back(customerModel);
    configMode = std::make_shared<ConfigMode>();
    dataModelList.push_back(configMode);
    quoteOrderModel = std::make_shared<QuoteOrderModel>(context_);
    dataModelList.push_back(quoteOrderModel);
    loginUserModel = std::make_shared<LoginUserModel>();
    dataModelList.push_back(loginUserModel);
    libraryFavoriteModel = std::make_shared<LibraryFavoriteModel>();
    dataModelList.push_back(libraryFavoriteModel);
}

// open() does not call this, so whoever opens the manager has to start the migration. Without
// models the list is empty and the loop does nothing.
void DataAccessManager::updateVersion() {
    // A failed step does not stop the walk: the other tables still get theirs.
    for (size_t i = 0; i < dataModelList.size(); ++i) {
        // Only Failed is logged; other results pass silently, and the caller gets no result in
        // either case.
        if (dataModelList[i]->updateVersion() == MigrationResult::Failed) {
            // The number counts from 1 in list order: index 0 is logged as 1, the product model,
            // and index 12 as 13, the customer model.
            fnd::Log("migration step of table model %zu failed", i + 1);
        }
    }
}

// ---- forwarding facade ----

// ---- ProductModel (productmodel) ----

RecordList<vantorel_product_Entity> DataAccessManager::getAllProducts() {
    // The pointer is null when opening failed, and the caller then gets a default-made result.
    // That can look the same as a database without matching rows; hasModels() tells them apart.
    // The other reading methods follow this pattern, with the fallback that suits their return
    // type.
    if (!productmodel) return {};
    return productmodel->getAllProducts();
}

RecordList<vantorel_tag_entity> DataAccessManager::getAllProductTags() {
    if (!productmodel) return {};
    return productmodel->getAllProductTags();
}

RecordList<vantorel_product_Entity> DataAccessManager::getProductsByCategory_id(int categoryId) {
    if (!productmodel) return {};
    return productmodel->getProductsByCategory_id(categoryId);
}

std::map<int, int> DataAccessManager::getProductLinkCountsByCategory() {
    // The fallback map has no keys, so a lookup has to allow for a category that is absent.
    if (!productmodel) return {};
    return productmodel->getProductLinkCountsByCategory();
}

std::shared_ptr<vantorel_product_Entity> DataAccessManager::getProductByProductId(int productId) {
    // The fallback is a null pointer, unlike getCategoryWithCategoryid() and
    // getPriceEntityByProductId(), which hand back a fresh record.
    if (!productmodel) return {};
    return productmodel->getProductByProductId(productId);
}

RecordList<product_attribute_cell_Entity> DataAccessManager::getProductAttributeByProductId(int productId) {
    if (!productmodel) return {};
    return productmodel->getProductAttributeByProductId(productId);
}

RecordList<vantorel_product_Entity>
DataAccessManager::getProductsBySearchString(const std::optional<std::string>& text) {
    if (!productmodel) return {};
    return productmodel->getProductsBySearchString(text);
}

RecordList<vantorel_tag_entity> DataAccessManager::getTagsByProductID(int productId) {
    if (!productmodel) return {};
    return productmodel->getTagsByProductID(productId);
}

std::vector<std::string> DataAccessManager::getAllTagsByProductID(int productId) {
    if (!productmodel) return {};
    return productmodel->getAllTagsByProduct_id(productId);
}

bool DataAccessManager::saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products) {
    // Both overloads share one path: a null held stands for a save without that bookkeeping. The
    // link and customer saves are split in the same way.
    return saveToDatabaseProduct(products, nullptr);
}

bool DataAccessManager::saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products,
                                              HeldParents* held) {
    // False means either that there are no models or that the model itself reported false. The
    // manager does not keep the held pointer; it goes straight to the model.
    if (!productmodel) return false;
    return productmodel->saveToDatabaseProduct(products, held);
}

bool DataAccessManager::saveToDatabaseProductAttribute(
    const OptionalRecordList<vantorel_product_attribute_Entity>& attributes) {
    if (!productmodel) return false;
    return productmodel->saveToDatabaseProductAttribute(attributes);
}

bool DataAccessManager::saveToDatabaseFieldsProductAttribute(
    const OptionalRecordList<vantorel_fields_product_attribute_Entity>& fields) {
    if (!productmodel) return false;
    return productmodel->saveToDatabaseFieldsProductAttribute(fields);
}

bool DataAccessManager::saveToDatabaseProductTag(const OptionalRecordList<vantorel_tag_entity>& tags) {
    if (!productmodel) return false;
    return productmodel->saveToDatabaseProductTag(tags);
}

bool DataAccessManager::saveToDatabaseProductRelatedTag(
    const OptionalRecordList<vantorel_product_related_tag_Entity>& links) {
    if (!productmodel) return false;
    return productmodel->saveToDatabaseProductRelatedTag(links);
}

// ---- ImageModel (imagemodel) ----

RecordList<vantorel_image_Entity> DataAccessManager::getManyImageByKeyId(int productId) {
    if (!imagemodel) return {};
    return imagemodel->getManyImageByKeyId(productId);
}

std::shared_ptr<vantorel_image_Entity> DataAccessManager::getImageByKeyId(int productId) {
    if (!imagemodel) return {};
    return imagemodel->getImageByKeyId(productId);
}

std::vector<std::map<std::string, std::string>> DataAccessManager::getPublishImages(bool published) {
    if (!imagemodel) return {};
    return imagemodel->getPublishImages(published);
}

bool DataAccessManager::saveToDatabaseImage(const OptionalRecordList<vantorel_image_Entity>& images) {
    if (!imagemodel) return false;
    return imagemodel->saveToDatabaseImage(images);
}

std::optional<std::string> DataAccessManager::getFullImagePathByTitle(const std::optional<std::string>& title) {
    // Here the braces make an optional without a value, not one that holds an empty string.
    if (!imagemodel) return {};
    return imagemodel->getFullImagePathByName(title);
}

// ---- CategoryModel (categorymodel) ----

std::map<int, std::vector<int>> DataAccessManager::getPublishedChildIdsByParent() {
    if (!categorymodel) return {};
    return categorymodel->getPublishedChildIdsByParent();
}

RecordList<vantorel_category_Entity> DataAccessManager::getCategoryWithParentCategoryid(int parentId) {
    if (!categorymodel) return {};
    return categorymodel->getCategoryWithParentCategoryid(parentId);
}

std::shared_ptr<vantorel_category_Entity> DataAccessManager::getCategoryWithCategoryid(int categoryId) {
    // A fresh record instead of null lets the caller read its fields without a null test when
    // there are no models. It is made for each call, so changing it affects no other caller.
    if (!categorymodel) return std::make_shared<vantorel_category_Entity>();
    return categorymodel->getCategoryWithCategoryid(categoryId);
}

int DataAccessManager::getParentCategoryId(int categoryId) {
    // Zero is also the answer when there are no models, so it cannot be told from a zero that the
    // model returns.
    if (!categorymodel) return 0;
    return categorymodel->getParentCategoryId(categoryId);
}

int DataAccessManager::getCategoryCountUnderCategoryid(int parentId) {
    if (!categorymodel) return 0;
    return categorymodel->getCategoryCountUnderCategoryid(parentId);
}

bool DataAccessManager::saveToDatabaseCategory(const OptionalRecordList<vantorel_category_Entity>& categories) {
    if (!categorymodel) return false;
    return categorymodel->saveToDatabaseCategory(categories);
}

// ---- productAndcategoryXrefModel (pacmodel) ----

bool DataAccessManager::saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links) {
    return saveToDatabasePxrefC(links, nullptr);
}

bool DataAccessManager::saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links,
                                             HeldParents* held) {
    // Link rows have to go through pacmodel, because it is the one writer here that was given the
    // link counts shared with productmodel.
    if (!pacmodel) return false;
    return pacmodel->saveToDatabasePxrefC(links, held);
}

// ---- IconModel (iconmodel) ----

std::vector<std::string> DataAccessManager::getAllIconAddress() {
    if (!iconmodel) return {};
    return iconmodel->getAllIconAddress();
}

bool DataAccessManager::saveToDatabaseIcon(const OptionalRecordList<vantorel_icon_Entity>& icons) {
    if (!iconmodel) return false;
    return iconmodel->saveToDatabaseIcon(icons);
}

// ---- FavoriteModel (favoritemodel) ----

RecordList<vantorel_favorite_Entity> DataAccessManager::getFavorites() {
    if (!favoritemodel) return {};
    return favoritemodel->getFavorites();
}

std::shared_ptr<vantorel_favorite_Entity> DataAccessManager::getFavoriteByFavoriteId(int productId) {
    if (!favoritemodel) return {};
    return favoritemodel->getFavoriteByFavoriteId(productId);
}

bool DataAccessManager::saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku,
                                               const std::optional<std::string>& name) {
    // The optional texts are passed on as they came, so a missing value and an empty text remain
    // different for the model.
    if (!favoritemodel) return false;
    return favoritemodel->saveToDatabaseFavorite(productId, sku, name);
}

void DataAccessManager::deleteSingleFavoriteByFavoriteId(int productId) {
    // Without models this does nothing, and the caller is not told.
    if (favoritemodel) favoritemodel->deleteSingleFavoriteByFavoriteId(productId);
}

void DataAccessManager::deleteAllFavorites() {
    if (favoritemodel) favoritemodel->deleteAllFavorites();
}

// ---- CompareModel (comparemodel) ----

RecordList<vantorel_compare_Entity> DataAccessManager::getCompares() {
    if (!comparemodel) return {};
    return comparemodel->getCompares();
}

std::shared_ptr<vantorel_compare_Entity> DataAccessManager::getCompareByCompareId(int productId) {
    if (!comparemodel) return {};
    return comparemodel->getCompareByCompareId(productId);
}

bool DataAccessManager::saveToDatabaseCompare(int productId, const std::optional<std::string>& sku,
                                              const std::optional<std::string>& name) {
    if (!comparemodel) return false;
    return comparemodel->saveToDatabaseCompare(productId, sku, name);
}

void DataAccessManager::deleteSingleCompareByCompareId(int productId) {
    if (comparemodel) comparemodel->deleteSingleCompareByCompareId(productId);
}

void DataAccessManager::deleteAllCompare() {
    if (comparemodel) comparemodel->deleteAllCompare();
}

// ---- PriceModel (pricemodel) ----

std::shared_ptr<vantorel_product_price_Entity> DataAccessManager::getPriceEntityByProductId(int productId) {
    // A price of 0 from this fallback does not prove that a price of 0 is stored; hasModels()
    // shows whether there was a database to ask.
    if (!pricemodel) return std::make_shared<vantorel_product_price_Entity>();
    return pricemodel->getPriceEntityByProductId(productId);
}

bool DataAccessManager::saveToDatabasePrice(const OptionalRecordList<vantorel_product_price_Entity>& prices) {
    if (!pricemodel) return false;
    return pricemodel->saveToDatabasePrice(prices);
}

// ---- ProductRelatedModel (productrelatedmodel) ----

std::optional<RecordList<vantorel_product_Entity>> DataAccessManager::getrelatedProductIDsByProductid(int productId) {
    // No value at all is returned here, which is different from a present but empty list. Callers
    // have to test the optional before they read the list.
    if (!productrelatedmodel) return {};
    return productrelatedmodel->getrelatedProductIDsByProductid(productId);
}

bool DataAccessManager::saveToDatabaseProductrelated(
    const OptionalRecordList<vantorel_product_related_Entity>& related) {
    if (!productrelatedmodel) return false;
    return productrelatedmodel->saveToDatabaseProductrelated(related);
}

// ---- ProductMaterialModel (productMaterialModel) ----

RecordList<vantorel_library_files_Entity> DataAccessManager::getProductRelatedFilesByProductId(int productId) {
    if (!productMaterialModel) return {};
    return productMaterialModel->getProductRelatedFilesByProductId(productId);
}

bool DataAccessManager::saveToDatabaseProductRelatedFile(
    const OptionalRecordList<vantorel_product_related_files_Entity>& files) {
    if (!productMaterialModel) return false;
    return productMaterialModel->saveToDatabaseProductRelatedFile(files);
}

// ---- LibraryCategoryModel (libraryCategoryModel) ----

RecordList<vantorel_library_category_Entity> DataAccessManager::getLibraryCategorys() {
    if (!libraryCategoryModel) return {};
    return libraryCategoryModel->getLibraryCategorys();
}

bool DataAccessManager::saveToDatabaseLibraryCategory(
    const OptionalRecordList<vantorel_library_category_Entity>& categories) {
    if (!libraryCategoryModel) return false;
    return libraryCategoryModel->saveToDatabaseLibraryCategory(categories);
}

// File update records belong to libraryCategoryModel and not to libraryFilesModel, although they
// are looked up by file id. Saving, listing, reading and deleting them must all go to the same
// model.
bool DataAccessManager::saveToDatabaseLibraryUpdate(
    const std::shared_ptr<vantorel_library_files_update_Entity>& update) {
    if (!libraryCategoryModel) return false;
    return libraryCategoryModel->saveToDatabaseLibraryUpdate(update);
}

std::vector<int> DataAccessManager::getAllLibFileUpdateIDs() {
    if (!libraryCategoryModel) return {};
    return libraryCategoryModel->getAllLibFileUpdateIDs();
}

std::shared_ptr<vantorel_library_files_update_Entity> DataAccessManager::getLibFileUpdateByFileID(int fileId) {
    if (!libraryCategoryModel) return {};
    return libraryCategoryModel->getLibFileUpdateByFileID(fileId);
}

void DataAccessManager::deleteFileUpdateWithFileID(int fileId) {
    if (libraryCategoryModel) libraryCategoryModel->deleteFileUpdateWithFileID(fileId);
}

// ---- LibraryFilesModel (libraryFilesModel) ----

RecordList<vantorel_library_files_Entity> DataAccessManager::getAllLibFiles() {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getAllLibFiles();
}

RecordList<vantorel_library_files_Entity> DataAccessManager::getAllLibFilesOrderByDate() {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getAllLibFilesOrderByDate();
}

RecordList<vantorel_library_files_Entity> DataAccessManager::getAllLibFilesOrderByType() {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getAllLibFilesOrderByType();
}

RecordList<vantorel_library_files_Entity> DataAccessManager::getLibFilesBycatalogId(int categoryId) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getLibFilesBycatalogId(categoryId);
}

RecordList<vantorel_library_files_Entity>
DataAccessManager::getLibFilesBysearchName(const std::optional<std::string>& text, LibraryFileOrder order) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getLibFilesBysearchName(text, order);
}

RecordList<vantorel_library_files_Entity>
DataAccessManager::getLibFilesBysearchName(const std::optional<std::string>& text, const std::string& orderBy) {
    // The order text is not checked here, only handed on; keeping it a std::string selects the
    // model's matching overload.
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getLibFilesBysearchName(text, orderBy);
}

std::shared_ptr<vantorel_library_files_Entity> DataAccessManager::getFilesByFileId(int fileId) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getFilesByFileId(fileId);
}

int DataAccessManager::getFileIDbyFileName(const std::optional<std::string>& fileName) {
    // No models gives 0, the same number the caller would see if the model answered 0, so it
    // should not be taken as proof about the stored files.
    if (!libraryFilesModel) return 0;
    return libraryFilesModel->getFileIDbyFileName(fileName);
}

std::optional<std::string> DataAccessManager::getTitleByFileName(const std::optional<std::string>& fileName) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getTitleByFileName(fileName);
}

std::optional<std::string> DataAccessManager::getCoverImageByFileName(const std::optional<std::string>& fileName) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getCoverImageByFileName(fileName);
}

std::optional<std::string> DataAccessManager::getFileTypeByFileName(const std::optional<std::string>& fileName) {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getFileTypeByFileName(fileName);
}

std::vector<std::string> DataAccessManager::getAllFilesImg() {
    if (!libraryFilesModel) return {};
    return libraryFilesModel->getAllFilesImg();
}

bool DataAccessManager::saveToDatabaseLibraryFiles(const OptionalRecordList<vantorel_library_files_Entity>& files) {
    if (!libraryFilesModel) return false;
    return libraryFilesModel->saveToDatabaseLibraryFiles(files);
}

// ---- CustomerModel (customerModel) ----

CustomerListStructure DataAccessManager::getAllCustomers(bool showHidden) {
    // The empty result is spelled out with its type because bare braces cannot be an operand of
    // the conditional operator.
    return customerModel ? customerModel->getAllCustomers(showHidden) : CustomerListStructure{};
}
CustomerAttributeCellList DataAccessManager::getAllAttributes() {
    return customerModel ? customerModel->getAllAttributes() : CustomerAttributeCellList{};
}
CustomerAttributeList DataAccessManager::getCustomerAttributes(int customerId) {
    return customerModel ? customerModel->getCustomerAttributes(customerId) : CustomerAttributeList{};
}
// Customers made on the device have negative ids (see PersonInfo::pid), so the fallback 0 is not
// the id of such a customer.
int DataAccessManager::getLastLocalCustomerId() { return customerModel ? customerModel->getLastLocalCustomerId() : 0; }
int DataAccessManager::getLastLocalCustomerAddressId() {
    return customerModel ? customerModel->getLastLocalCustomerAddressId() : 0;
}
int DataAccessManager::getLastLocalCustomerAttributesId() {
    return customerModel ? customerModel->getLastLocalCustomerAttributesId() : 0;
}
int DataAccessManager::getLastLocalCustomerContactsId() {
    return customerModel ? customerModel->getLastLocalCustomerContactsId() : 0;
}
bool DataAccessManager::saveToDatabaseCustomer(const std::optional<CustomerList>& customers) {
    return saveToDatabaseCustomer(customers, nullptr);
}

bool DataAccessManager::saveToDatabaseCustomer(const std::optional<CustomerList>& customers, HeldParents* held) {
    // The && stops at a null pointer, so the model is not called and the result is false. The
    // customer writes below rely on this in place of a separate test.
    return customerModel && customerModel->saveToDatabaseCustomer(customers, held);
}
bool DataAccessManager::saveToDatabaseCustomerAddress(const std::optional<CustomerAddressList>& addresses) {
    return customerModel && customerModel->saveToDatabaseCustomerAddress(addresses);
}
bool DataAccessManager::saveToDatabaseCustomerContact(const std::optional<CustomerContactList>& contacts) {
    return customerModel && customerModel->saveToDatabaseCustomerContact(contacts);
}
bool DataAccessManager::saveToDatabaseCustomerAttribute(const std::optional<CustomerAttributeList>& attributes) {
    return customerModel && customerModel->saveToDatabaseCustomerAttribute(attributes);
}
bool DataAccessManager::saveToDatabaseFieldsCustomerAttribute(const std::optional<CustomerFieldList>& fields) {
    return customerModel && customerModel->saveToDatabaseFieldsCustomerAttribute(fields);
}
bool DataAccessManager::updateCustomerTable(const std::optional<CustomerList>& customers) {
    return customerModel && customerModel->updateCustomerTable(customers);
}
bool DataAccessManager::updateCustomerAddressTable(const std::optional<CustomerAddressList>& addresses) {
    return customerModel && customerModel->updateCustomerAddressTable(addresses);
}
bool DataAccessManager::updateCustomerAttributeTable(const std::optional<CustomerAttributeList>& attributes) {
    return customerModel && customerModel->updateCustomerAttributeTable(attributes);
}
bool DataAccessManager::updateContactIdAfterUpload(const std::optional<CustomerContactList>& contacts) {
    return customerModel && customerModel->updateContactIdAfterUpload(contacts);
}
// The flag is an int here while PersonInfo::hidden is a bool. A bool argument converts to 0 or 1;
// another int is passed on unchanged.
bool DataAccessManager::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden) {
    return customerModel && customerModel->updateCustomerTableHiddenWithCustomerId(customerId, hidden);
}
// Customer id first, then address id. Both are plain ints, so the compiler does not notice when
// they are swapped; the same holds for the contact version below.
bool DataAccessManager::updateAddressToDefault(int customerId, int addressId) {
    return customerModel && customerModel->updateAddressToDefault(customerId, addressId);
}
bool DataAccessManager::updateContactToDefault(int customerId, int contactId) {
    return customerModel && customerModel->updateContactToDefault(customerId, contactId);
}
bool DataAccessManager::deleteCustomerTableWithID(int customerId) {
    return customerModel && customerModel->deleteCustomerTableWithID(customerId);
}
bool DataAccessManager::isInUnsubmitOrder(int customerId) {
    // Also false when there are no models, so before a deletion that depends on it the answer
    // means "not in an order" only if hasModels() is true.
    return customerModel && customerModel->isInUnsubmitOrder(customerId);
}

// ---- ConfigMode (configMode) ----

bool DataAccessManager::syncConfigData(const std::optional<ConfigEntityList>& rows) {
    return configMode ? configMode->syncConfigData(rows) : false;
}

std::shared_ptr<ConfigEntity> DataAccessManager::queryConfig(const std::optional<std::string>& cfgType) {
    // A null result covers a manager without models, so the caller tests the pointer before
    // reading the entry.
    return configMode ? configMode->queryConfig(cfgType) : nullptr;
}

// ---- QuoteOrderModel (quoteOrderModel) ----

QuoteOrderList DataAccessManager::fetchQuoteOrders(int kind, const std::optional<std::string>& searchText) {
    return quoteOrderModel ? quoteOrderModel->fetchQuoteOrders(kind, searchText) : QuoteOrderList{};
}
std::optional<QuoteOrderItemList> DataAccessManager::fetchQuoteOrderItemsWithQuoteOrder(int orderId) {
    // std::nullopt says that there was no model to ask, while a present but empty list is an
    // answer from the model.
    return quoteOrderModel ? quoteOrderModel->fetchQuoteOrderItemsWithQuoteOrder(orderId) : std::nullopt;
}
QuoteOrderUploadText DataAccessManager::fetchQuoteOrdersDicString(int orderId) {
    return quoteOrderModel ? quoteOrderModel->fetchQuoteOrdersDicString(orderId) : QuoteOrderUploadText{};
}
int DataAccessManager::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order) {
    // Without models nothing is saved and 0 comes back; the result is an int, so it must not be
    // read as the bool the other saves return.
    return quoteOrderModel ? quoteOrderModel->saveQuoteOrder(order) : 0;
}
bool DataAccessManager::removeQuoteOrder(int orderId) {
    return quoteOrderModel && quoteOrderModel->removeQuoteOrder(orderId);
}
bool DataAccessManager::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item) {
    return quoteOrderModel && quoteOrderModel->removeQuoteOrderItem(item);
}
bool DataAccessManager::removeQuoteOrderItemsByQuoteOrderID(int orderId) {
    return quoteOrderModel && quoteOrderModel->removeQuoteOrderItemsByQuoteOrderID(orderId);
}
int DataAccessManager::retriveMaxOrderItemID() {
    return quoteOrderModel ? quoteOrderModel->retriveMaxOrderItemID() : 0;
}
bool DataAccessManager::setQuoteOrdersToUploaded(const std::vector<int>& sentOrderIds) {
    return quoteOrderModel && quoteOrderModel->setQuoteOrdersToUploaded(sentOrderIds);
}
// Takes the same list type as updateCustomerTable() but goes to the quote order model. Neither
// method here calls the other.
bool DataAccessManager::updateOrderTable(const std::optional<CustomerList>& customers) {
    return quoteOrderModel && quoteOrderModel->updateOrderTable(customers);
}

// ---- LoginUserModel (loginUserModel) ----

bool DataAccessManager::saveUserInfo(const std::shared_ptr<LoginInfo>& info) {
    return loginUserModel && loginUserModel->saveUserInfo(info);
}

std::shared_ptr<LoginInfo> DataAccessManager::getUserInfo(const std::string& userName) {
    return loginUserModel ? loginUserModel->getUserInfo(userName) : nullptr;
}

std::string DataAccessManager::checkLocalUserInfo(const std::shared_ptr<LoginInfo>& info) {
    // The result is a text code, not a bool or a number, and callers have to compare it as text.
    // Without models the code is returned without looking at info.
    return loginUserModel ? loginUserModel->checkLocalUserInfo(info) : std::string("210");
}

// ---- LibraryFavoriteModel (libraryFavoriteModel) ----

std::shared_ptr<vantorel_library_favorite_Entity> DataAccessManager::getLibraryFavoriteByFavoriteId(int fileId) {
    // The id is a file id. Library favourites have their own model, separate from favoritemodel,
    // whose similarly named methods work with product ids, so the two kinds must not be mixed.
    if (!libraryFavoriteModel) return {};
    return libraryFavoriteModel->getFavoriteByFavoriteId(fileId);
}

bool DataAccessManager::saveToDatabaseLibraryFavorite(int fileId, const std::optional<std::string>& fileName) {
    if (!libraryFavoriteModel) return false;
    return libraryFavoriteModel->saveToDatabaseFavorite(fileId, fileName);
}

void DataAccessManager::deleteLibraryFavoriteByFavoriteId(int fileId) {
    if (libraryFavoriteModel) libraryFavoriteModel->deleteSingleFavoriteByFavoriteId(fileId);
}

std::vector<int> DataAccessManager::getAllLibraryFavoriteIds() {
    // An empty vector stands both for no models and for no favourites.
    return libraryFavoriteModel ? libraryFavoriteModel->getAllFavoriteIds() : std::vector<int>{};
}
