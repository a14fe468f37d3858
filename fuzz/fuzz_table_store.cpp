// The product-table reply decoded and stored the way a sync stores it, into a
// real client database: any reply must store whole or be refused, never crash.
#include "Classes/Network/RequestSyncAllTable.h"
#include "Database/DataAccessManager.h"
#include "fuzz/FuzzHome.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzhome::home();
    static const std::shared_ptr<DataAccessManager> manager = [] {
        auto made = DataAccessManager::sharedDataModel();
        if (!made || !made->hasModels()) std::abort(); // no template database among the resources
        return made;
    }();
    RequestSyncAllTable request;
    auto reply = std::dynamic_pointer_cast<SyncAllTableRst>(request.RequestDecodeText(fuzzhome::text(data, size)));
    if (!reply) std::abort();
    if (!reply->isStatus("200")) return 0;
    manager->saveToDatabaseProduct(reply->productTable);
    manager->saveToDatabaseProductAttribute(reply->productAttributeTable);
    manager->saveToDatabaseFieldsProductAttribute(reply->fieldsAttributeTable);
    manager->saveToDatabasePxrefC(reply->productCategoryXrefTable);
    manager->saveToDatabasePrice(reply->productPriceTable);
    manager->saveToDatabaseProductrelated(reply->productRelatedTable);
    manager->saveToDatabaseImage(reply->imagesTable);
    manager->saveToDatabaseCategory(reply->categoryTable);
    // What was stored reads back.
    manager->getAllProducts();
    return 0;
}
