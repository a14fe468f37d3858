#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/WeakRef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
class ViewController;
} // namespace ui

// Told by a full-screen catalogue pop-up (compare, favourites, related files)
// when its close button is tapped.
class PopControllerDelegate : public ui::Referable {
public:
    virtual void dismissPopController(bool /*animated*/) {}
};

// Told by the compare and favourites screens after they deleted an entry.
class ProductCompareDelegate : public ui::Referable {
public:
    virtual void changeAddCompareButtonState() {}
};
class ProductFavoriteDelegate : public ui::Referable {
public:
    virtual void changeAddFavoriteButtonState() {}
};

// What a product detail screen is opened with, from the grid, the search, or a
// compare, favourites or related-products pick.
struct ProductDetailRequest {
    std::shared_ptr<vantorel_product_Entity> productEntity;
    int productID = 0;
    RecordList<vantorel_product_Entity> productArray; // the list it pages through
    int tag = 0;                                      // index of productEntity in productArray
    int productCount = 0;
    std::weak_ptr<ui::Label> lblTitle;     // the catalogue title it writes
    std::optional<std::string> currentTag; // _currentTag, in tag mode
    std::vector<std::string> tagNames;     // _dataArray, the product's tags when given

    // Product index of the list, paging through the whole list.
    static ProductDetailRequest forList(const RecordList<vantorel_product_Entity>& products, int index,
                                        const std::shared_ptr<ui::Label>& title);
};

// The catalogue screens that the grid and the container open but do not
// build themselves, handed to the container by whoever builds it; an empty
// entry opens nothing.
struct CatalogScreens {
    std::function<std::shared_ptr<ui::ViewController>(const ProductDetailRequest&)> productDetail;
    std::function<std::shared_ptr<ui::ViewController>(const RecordList<vantorel_compare_Entity>&,
                                                      PopControllerDelegate*, ProductCompareDelegate*)>
        compare;
    std::function<std::shared_ptr<ui::ViewController>(const RecordList<vantorel_favorite_Entity>&,
                                                      PopControllerDelegate*, ProductFavoriteDelegate*)>
        favorites;
    // Clear the compare or favourite toggle of a detail screen (any other screen is left alone).
    std::function<void(ui::ViewController*)> clearCompareToggle;
    std::function<void(ui::ViewController*)> clearFavoriteToggle;
};
