#include "DataAccessManager.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cctype>

namespace {
const char* const kDatabaseFileName = "vantorel_lite.sqlite";

std::shared_ptr<DataAccessManager>& instance() {
    static std::shared_ptr<DataAccessManager> manager;
    return manager;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::shared_ptr<DataAccessManager> DataAccessManager::sharedDataModel() {
    auto& slot = instance();
    if (!slot) {
        slot.reset(new DataAccessManager());
        slot->open();
    }
    return slot;
}

void DataAccessManager::releaseDataModel() {
    instance().reset();
    SharedDatabase::releaseDataBase();
}

std::string DataAccessManager::clientFolderPath() {
    std::string clientID = LoginMode::sharedInstance()->clientID;
    // The client id comes from the login form or the server and becomes a folder
    // name: only one plain name may pass.
    return fnd::FileManager::childPath(fnd::AppPaths::documents(), lowercase(clientID));
}

std::string DataAccessManager::dataFilePath() {
    std::string folder = clientFolderPath();
    return folder.empty() ? std::string() : fnd::FileManager::appendingPathComponent(folder, kDatabaseFileName);
}

void DataAccessManager::createEditableDatabaseOfDataCacheStoreIfNeeded() {
    std::string folder = clientFolderPath();
    if (folder.empty()) return;
    if (!fnd::FileManager::isDirectory(folder)) {
        fnd::FileManager::createDirectory(folder, true);
    }
    std::string path = dataFilePath();
    if (fnd::FileManager::fileExists(path)) return;
    std::string templatePath = fnd::AppPaths::resourcePath("vantorel_lite", "sqlite");
    if (templatePath.empty() || !fnd::FileManager::copyItem(templatePath, path)) {
        fnd::Log("could not copy the template database to %s", path.c_str());
    }
}

void DataAccessManager::open() {
    std::string path = dataFilePath();
    if (path.empty()) {
        fnd::Log("refused client id \"%s\": it cannot name a client folder",
                 LoginMode::sharedInstance()->clientID.c_str());
        return;
    }
    createEditableDatabaseOfDataCacheStoreIfNeeded();
    if (!fnd::FileManager::isDirectory(clientFolderPath())) {
        fnd::Log("Open database error!");
        return;
    }
    auto db = SharedDatabase::databaseWithPath(path);
    if (!db->open()) {
        fnd::Log("Open database error!");
        return;
    }
    db->setShouldCacheStatements(true);
    productmodel = std::make_shared<ProductModel>();
    dataModelList.push_back(productmodel);
    imagemodel = std::make_shared<ImageModel>();
    dataModelList.push_back(imagemodel);
    categorymodel = std::make_shared<CategoryModel>();
    dataModelList.push_back(categorymodel);
    pacmodel = std::make_shared<productAndcategoryXrefModel>();
    dataModelList.push_back(pacmodel);
    iconmodel = std::make_shared<IconModel>();
    dataModelList.push_back(iconmodel);
    favoritemodel = std::make_shared<FavoriteModel>();
    dataModelList.push_back(favoritemodel);
    comparemodel = std::make_shared<CompareModel>();
    dataModelList.push_back(comparemodel);
    pricemodel = std::make_shared<PriceModel>();
    dataModelList.push_back(pricemodel);
    productrelatedmodel = std::make_shared<ProductRelatedModel>();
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
    quoteOrderModel = std::make_shared<QuoteOrderModel>();
    dataModelList.push_back(quoteOrderModel);
    loginUserModel = std::make_shared<LoginUserModel>();
    dataModelList.push_back(loginUserModel);
    libraryFavoriteModel = std::make_shared<LibraryFavoriteModel>();
    dataModelList.push_back(libraryFavoriteModel);
}

void DataAccessManager::updateVersion() {
    for (auto& model : dataModelList) model->updateVersion();
}

// ---- ConfigMode (configMode) ----

bool DataAccessManager::syncConfigData(const std::optional<ConfigEntityList>& rows) {
    return configMode ? configMode->syncConfigData(rows) : false;
}

std::shared_ptr<ConfigEntity> DataAccessManager::queryConfig(const std::optional<std::string>& cfgType) {
    return configMode ? configMode->queryConfig(cfgType) : nullptr;
}
