#pragma once

#include "BaseDataModel.h"
#include "CatalogEntities.h"
#include "RecordList.h"

// Owns the product price table.
class PriceModel : public BaseDataModel {
public:
    // Always a record: the product's last price row, with discount_flag telling
    // whether the discount applies now; a fresh record when there is no row.
    std::shared_ptr<vantorel_product_price_Entity> getPriceEntityByProductId(int productId);
    bool saveToDatabasePrice(const OptionalRecordList<vantorel_product_price_Entity>& prices);

    // Rebuilds the price table in its declared form with discount_rat, keeping
    // every row and rate; a failing step rolls the whole rebuild back.
    MigrationResult updateVersion() override;

private:
    bool createPriceTable(SharedDatabase& db);
};
