#pragma once

#include "ProductModel.h"
#include "ImageModel.h"
#include "CategoryModel.h"
#include "productAndcategoryXrefModel.h"
#include "IconModel.h"
#include "FavoriteModel.h"
#include "CompareModel.h"
#include "PriceModel.h"
#include "ProductRelatedModel.h"
#include "ProductMaterialModel.h"
#include "LibraryCategoryModel.h"
#include "LibraryFilesModel.h"
#include "CustomerModel.h"
#include "ConfigMode.h"
#include "QuoteOrderModel.h"
#include "LoginUserModel.h"
#include "LibraryFavoriteModel.h"

#include <memory>
#include <string>
#include <vector>

// The one way to the logged-in client's stored data. It opens the client's
// database (made from the template when missing), owns the table models and
// forwards each data operation to the model that owns the table.
class DataAccessManager {
public:
    static std::shared_ptr<DataAccessManager> sharedDataModel();
    // Drops the manager with its models and closes the connection, so that the next
    // sharedDataModel() opens the file of the client id current at that moment.
    static void releaseDataModel();
    // Documents/<client id in lower case>/vantorel_lite.sqlite, or empty when the
    // session's client id cannot name a folder.
    static std::string dataFilePath();
    // The client folder Documents/<client id in lower case>, or empty likewise.
    static std::string clientFolderPath();

    // Makes the client folder and copies the template database when no file is there.
    void createEditableDatabaseOfDataCacheStoreIfNeeded();
    // The migration walk: every model's step, in model order, results ignored.
    void updateVersion();

    // False when opening failed: such a manager has no models and answers nothing.
    bool hasModels() const { return !dataModelList.empty(); }

    // The table models, in this order.
    std::shared_ptr<ProductModel> productmodel;
    std::shared_ptr<ImageModel> imagemodel;
    std::shared_ptr<CategoryModel> categorymodel;
    std::shared_ptr<productAndcategoryXrefModel> pacmodel;
    std::shared_ptr<IconModel> iconmodel;
    std::shared_ptr<FavoriteModel> favoritemodel;
    std::shared_ptr<CompareModel> comparemodel;
    std::shared_ptr<PriceModel> pricemodel;
    std::shared_ptr<ProductRelatedModel> productrelatedmodel;
    std::shared_ptr<ProductMaterialModel> productMaterialModel;
    std::shared_ptr<LibraryCategoryModel> libraryCategoryModel;
    std::shared_ptr<LibraryFilesModel> libraryFilesModel;
    std::shared_ptr<CustomerModel> customerModel;
    std::shared_ptr<ConfigMode> configMode;
    std::shared_ptr<QuoteOrderModel> quoteOrderModel;
    std::shared_ptr<LoginUserModel> loginUserModel;
    std::shared_ptr<LibraryFavoriteModel> libraryFavoriteModel;
    std::vector<std::shared_ptr<BaseDataModel>> dataModelList;

    // ---- forwarding facade: each operation forwards to its model unchanged ----

    // ---- ProductModel (productmodel) ----

    // ---- ImageModel (imagemodel) ----

    // ---- CategoryModel (categorymodel) ----

    // ---- productAndcategoryXrefModel (pacmodel) ----

    // ---- IconModel (iconmodel) ----

    // ---- FavoriteModel (favoritemodel) ----

    // ---- CompareModel (comparemodel) ----

    // ---- PriceModel (pricemodel) ----

    // ---- ProductRelatedModel (productrelatedmodel) ----

    // ---- ProductMaterialModel (productMaterialModel) ----

    // ---- LibraryCategoryModel (libraryCategoryModel) ----

    // ---- LibraryFilesModel (libraryFilesModel) ----

    // ---- CustomerModel (customerModel) ----

    // ---- ConfigMode (configMode) ----
    bool syncConfigData(const std::optional<ConfigEntityList>& rows);
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& cfgType);

    // ---- QuoteOrderModel (quoteOrderModel) ----

    // ---- LoginUserModel (loginUserModel) ----

    // ---- LibraryFavoriteModel (libraryFavoriteModel) ----

private:
    DataAccessManager() = default;
    void open();
};
