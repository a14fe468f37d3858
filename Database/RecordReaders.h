#pragma once

#include "CatalogEntities.h"
#include "LibraryEntities.h"
#include "SharedDatabase.h"

#include <memory>
#include <optional>
#include <string>

// Row readers shared by the models that read the same table through joins.
namespace RecordReaders {

// A product row with the placeholder SKU (client id, "_", product id) read as "".
std::shared_ptr<vantorel_product_Entity> product(const ResultSet& row, const std::string& clientID);
void fillProduct(vantorel_product_Entity& record, const ResultSet& row, const std::string& clientID);
// The SKU as lists show it: the placeholder the server gives the client's products
// without an article number reads as the empty text.
std::optional<std::string> shownSku(const std::optional<std::string>& sku, int productId, const std::string& clientID);

// A library file row, all eleven columns.
std::shared_ptr<vantorel_library_files_Entity> libraryFile(const ResultSet& row);

} // namespace RecordReaders
