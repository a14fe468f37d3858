/*
 * Feeds the shared tile grid from product records held in memory: every hook answers by index from
 * relatedArray, so a tap needs no product lookup in the store.
 */
#pragma once

#include "Classes/Catalog/ProductTileGridController.h"

// The related products of the product on the detail screen, as tiles.
class RelatedProductViewcontroller : public ProductTileGridController {
public:
    // Fill before the view loads and without null entries, as nameAt and skuAt dereference them
    // unchecked.
    std::vector<std::shared_ptr<vantorel_product_Entity>> relatedArray;

protected:
    std::string titleKey() const override { return "RELATEDPRODUCTS"; }
    // Five places of 196 are narrower than the 220 wide tiles, so neighbours overlap by 24.
    gfx::Rect gridFrame() const override { return {0, 55, 980, 713}; }
    double firstTileX() const override { return 10; }
    int tagBase() const override { return 3500; }
    gfx::Size chooserSize() const override { return {509, 582}; }
    bool fitsImage() const override { return true; }
    std::size_t recordCount() const override { return relatedArray.size(); }
    std::shared_ptr<vantorel_product_Entity> productAt(std::size_t index) const override { return relatedArray[index]; }
    const std::optional<std::string>& nameAt(std::size_t index) const override {
        // Refers into the record itself, so it is valid only while that record lives.
        return relatedArray[index]->product_name;
    }
    const std::optional<std::string>& skuAt(std::size_t index) const override {
        return relatedArray[index]->product_sku;
    }
    ProductTileRow rowAt(std::size_t index) const override { return ProductTileRow(relatedArray[index]); }
};
