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
#include "ClientContext.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The one way to the logged-in client's stored data. It opens the client's
// database (made from the template when missing), owns the table models and
// forwards each data operation to the model that owns the table.
//
// The manager knows the client only through the ClientContext it was opened with;
// it never reads the session. Main thread only, like every model operation.
class DataAccessManager {
public:
    // The context of the client logged in now. The session installs it; it is asked
    // on the main thread whenever a manager is made on first use.
    using ContextSource = std::function<ClientContext()>;
    static void setContextSource(ContextSource source);

    // The open manager, or one opened for the context the source gives now.
    static std::shared_ptr<DataAccessManager> sharedDataModel();
    // Opens the manager for the client's context, closing any manager open before.
    static std::shared_ptr<DataAccessManager> openDataModel(const ClientContext& context);
    // Drops the manager with its models and closes the connection, so that the next
    // sharedDataModel() opens the file of the client current at that moment.
    static void releaseDataModel();
    // The session's client, account or vendor changed: an open manager of the same
    // client folder takes the new context; one of another folder is released, so
    // the next use opens the client logged in now.
    static void sessionChanged();
    // Documents/<client id in lower case>/vantorel_lite.sqlite of the source's
    // client, or empty when its id cannot name a folder.
    static std::string dataFilePath();
    // The client folder Documents/<client id in lower case> of the source's client,
    // or empty likewise.
    static std::string clientFolderPath();

    // The client this manager serves.
    const ClientContext& context() const { return *context_; }

    // Makes the client folder and copies the template database when no file is there.
    void createEditableDatabaseOfDataCacheStoreIfNeeded();
    // The migration walk: every model's step, in model order; a failed step is
    // logged and the walk goes on.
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
    RecordList<vantorel_product_Entity> getAllProducts();
    RecordList<vantorel_tag_entity> getAllProductTags();
    RecordList<vantorel_product_Entity> getProductsByCategory_id(int categoryId);
    std::map<int, int> getProductLinkCountsByCategory();
    std::shared_ptr<vantorel_product_Entity> getProductByProductId(int productId);
    RecordList<product_attribute_cell_Entity> getProductAttributeByProductId(int productId);
    RecordList<vantorel_product_Entity> getProductsBySearchString(const std::optional<std::string>& text);
    RecordList<vantorel_tag_entity> getTagsByProductID(int productId);
    // Forwards to the product model's getAllTagsByProduct_id.
    std::vector<std::string> getAllTagsByProductID(int productId);
    bool saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products);
    // With `held`, for a reply stored in parts (see the model).
    bool saveToDatabaseProduct(const OptionalRecordList<vantorel_product_Entity>& products, HeldParents* held);
    bool saveToDatabaseProductAttribute(const OptionalRecordList<vantorel_product_attribute_Entity>& attributes);
    bool
    saveToDatabaseFieldsProductAttribute(const OptionalRecordList<vantorel_fields_product_attribute_Entity>& fields);
    bool saveToDatabaseProductTag(const OptionalRecordList<vantorel_tag_entity>& tags);
    bool saveToDatabaseProductRelatedTag(const OptionalRecordList<vantorel_product_related_tag_Entity>& links);

    // ---- ImageModel (imagemodel) ----
    RecordList<vantorel_image_Entity> getManyImageByKeyId(int productId);
    std::shared_ptr<vantorel_image_Entity> getImageByKeyId(int productId);
    std::vector<std::map<std::string, std::string>> getPublishImages(bool published);
    bool saveToDatabaseImage(const OptionalRecordList<vantorel_image_Entity>& images);
    // Forwards to the image model's getFullImagePathByName.
    std::optional<std::string> getFullImagePathByTitle(const std::optional<std::string>& title);

    // ---- CategoryModel (categorymodel) ----
    RecordList<vantorel_category_Entity> getCategoryWithParentCategoryid(int parentId);
    std::map<int, std::vector<int>> getPublishedChildIdsByParent();
    // Without models too, a record with category_id 0.
    std::shared_ptr<vantorel_category_Entity> getCategoryWithCategoryid(int categoryId);
    int getParentCategoryId(int categoryId);
    int getCategoryCountUnderCategoryid(int parentId);
    bool saveToDatabaseCategory(const OptionalRecordList<vantorel_category_Entity>& categories);

    // ---- productAndcategoryXrefModel (pacmodel) ----
    bool saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links);
    bool saveToDatabasePxrefC(const OptionalRecordList<vantorel_product_category_xref_Entity>& links,
                              HeldParents* held);

    // ---- IconModel (iconmodel) ----
    std::vector<std::string> getAllIconAddress();
    bool saveToDatabaseIcon(const OptionalRecordList<vantorel_icon_Entity>& icons);

    // ---- FavoriteModel (favoritemodel) ----
    RecordList<vantorel_favorite_Entity> getFavorites();
    std::shared_ptr<vantorel_favorite_Entity> getFavoriteByFavoriteId(int productId);
    bool saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku,
                                const std::optional<std::string>& name);
    void deleteSingleFavoriteByFavoriteId(int productId);
    void deleteAllFavorites();

    // ---- CompareModel (comparemodel) ----
    RecordList<vantorel_compare_Entity> getCompares();
    std::shared_ptr<vantorel_compare_Entity> getCompareByCompareId(int productId);
    bool saveToDatabaseCompare(int productId, const std::optional<std::string>& sku,
                               const std::optional<std::string>& name);
    void deleteSingleCompareByCompareId(int productId);
    void deleteAllCompare();

    // ---- PriceModel (pricemodel) ----
    // Without models too, a fresh record (price 0, no discount).
    std::shared_ptr<vantorel_product_price_Entity> getPriceEntityByProductId(int productId);
    bool saveToDatabasePrice(const OptionalRecordList<vantorel_product_price_Entity>& prices);

    // ---- ProductRelatedModel (productrelatedmodel) ----
    std::optional<RecordList<vantorel_product_Entity>> getrelatedProductIDsByProductid(int productId);
    bool saveToDatabaseProductrelated(const OptionalRecordList<vantorel_product_related_Entity>& related);

    // ---- ProductMaterialModel (productMaterialModel) ----
    RecordList<vantorel_library_files_Entity> getProductRelatedFilesByProductId(int productId);
    bool saveToDatabaseProductRelatedFile(const OptionalRecordList<vantorel_product_related_files_Entity>& files);

    // ---- LibraryCategoryModel (libraryCategoryModel) ----
    RecordList<vantorel_library_category_Entity> getLibraryCategorys();
    bool saveToDatabaseLibraryCategory(const OptionalRecordList<vantorel_library_category_Entity>& categories);
    bool saveToDatabaseLibraryUpdate(const std::shared_ptr<vantorel_library_files_update_Entity>& update);
    std::vector<int> getAllLibFileUpdateIDs();
    std::shared_ptr<vantorel_library_files_update_Entity> getLibFileUpdateByFileID(int fileId);
    void deleteFileUpdateWithFileID(int fileId);

    // ---- LibraryFilesModel (libraryFilesModel) ----
    RecordList<vantorel_library_files_Entity> getAllLibFiles();
    RecordList<vantorel_library_files_Entity> getAllLibFilesOrderByDate();
    RecordList<vantorel_library_files_Entity> getAllLibFilesOrderByType();
    RecordList<vantorel_library_files_Entity> getLibFilesBycatalogId(int categoryId);
    RecordList<vantorel_library_files_Entity> getLibFilesBysearchName(const std::optional<std::string>& text,
                                                                      LibraryFileOrder order);
    // Order texts "title", "date desc", "type desc" only.
    RecordList<vantorel_library_files_Entity> getLibFilesBysearchName(const std::optional<std::string>& text,
                                                                      const std::string& orderBy);
    std::shared_ptr<vantorel_library_files_Entity> getFilesByFileId(int fileId);
    int getFileIDbyFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getTitleByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getCoverImageByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getFileTypeByFileName(const std::optional<std::string>& fileName);
    std::vector<std::string> getAllFilesImg();
    bool saveToDatabaseLibraryFiles(const OptionalRecordList<vantorel_library_files_Entity>& files);

    // ---- CustomerModel (customerModel) ----
    CustomerListStructure getAllCustomers(bool showHidden);
    CustomerAttributeCellList getAllAttributes();
    CustomerAttributeList getCustomerAttributes(int customerId);
    int getLastLocalCustomerId();
    int getLastLocalCustomerAddressId();
    int getLastLocalCustomerAttributesId();
    int getLastLocalCustomerContactsId();
    bool saveToDatabaseCustomer(const std::optional<CustomerList>& customers);
    bool saveToDatabaseCustomer(const std::optional<CustomerList>& customers, HeldParents* held);
    bool saveToDatabaseCustomerAddress(const std::optional<CustomerAddressList>& addresses);
    bool saveToDatabaseCustomerContact(const std::optional<CustomerContactList>& contacts);
    bool saveToDatabaseCustomerAttribute(const std::optional<CustomerAttributeList>& attributes);
    bool saveToDatabaseFieldsCustomerAttribute(const std::optional<CustomerFieldList>& fields);
    bool updateCustomerTable(const std::optional<CustomerList>& customers);
    bool updateCustomerAddressTable(const std::optional<CustomerAddressList>& addresses);
    bool updateCustomerAttributeTable(const std::optional<CustomerAttributeList>& attributes);
    bool updateContactIdAfterUpload(const std::optional<CustomerContactList>& contacts);
    bool updateCustomerTableHiddenWithCustomerId(int customerId, int hidden);
    bool updateAddressToDefault(int customerId, int addressId);
    bool updateContactToDefault(int customerId, int contactId);
    bool deleteCustomerTableWithID(int customerId);
    bool isInUnsubmitOrder(int customerId);

    // ---- ConfigMode (configMode) ----
    bool syncConfigData(const std::optional<ConfigEntityList>& rows);
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& cfgType);

    // ---- QuoteOrderModel (quoteOrderModel) ----
    QuoteOrderList fetchQuoteOrders(int kind, const std::optional<std::string>& searchText);
    std::optional<QuoteOrderItemList> fetchQuoteOrderItemsWithQuoteOrder(int orderId);
    QuoteOrderUploadText fetchQuoteOrdersDicString(int orderId);
    int saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    bool removeQuoteOrder(int orderId);
    bool removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    bool removeQuoteOrderItemsByQuoteOrderID(int orderId);
    int retriveMaxOrderItemID();
    bool setQuoteOrdersToUploaded(const std::vector<int>& sentOrderIds);
    bool updateOrderTable(const std::optional<CustomerList>& customers);

    // ---- LoginUserModel (loginUserModel) ----
    bool saveUserInfo(const std::shared_ptr<LoginInfo>& info);
    std::shared_ptr<LoginInfo> getUserInfo(const std::string& userName);
    // Without models, "210" (the client is unknown here).
    std::string checkLocalUserInfo(const std::shared_ptr<LoginInfo>& info);

    // ---- LibraryFavoriteModel (libraryFavoriteModel) ----
    // These three forward to the library favourite model's getFavoriteByFavoriteId,
    // saveToDatabaseFavorite and deleteSingleFavoriteByFavoriteId.
    std::shared_ptr<vantorel_library_favorite_Entity> getLibraryFavoriteByFavoriteId(int fileId);
    bool saveToDatabaseLibraryFavorite(int fileId, const std::optional<std::string>& fileName);
    void deleteLibraryFavoriteByFavoriteId(int fileId);
    std::vector<int> getAllLibraryFavoriteIds();

private:
    explicit DataAccessManager(const ClientContext& context) : context_(std::make_shared<ClientContext>(context)) {}
    void open();

    // Shared with the models that depend on the client; replaced in place by
    // sessionChanged() only.
    std::shared_ptr<ClientContext> context_;
};
