/*
 * Builds the request that opens a detail screen on one product of a list.
 */
#include "Classes/Catalog/CatalogScreens.h"

ProductDetailRequest ProductDetailRequest::forList(const RecordList<vantorel_product_Entity>& products, int index,
                                                   const std::shared_ptr<ui::Label>& title) {
    ProductDetailRequest request;
    // at() throws for an index outside the list, so an empty list throws too.
    request.productEntity = products.at(std::size_t(index));
    request.productID = request.productEntity->product_id;
    request.productArray = products;
    request.tag = index;
    request.productCount = int(products.size());
    request.lblTitle = title;
    return request;
}
