#pragma once

#include "Classes/Catalog/ProductSearchIndex.h"
#include "Classes/Catalog/ProductTileRow.h"
#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// A row of the search results (82 points high): thumbnail, name, price and SKU.
class SearchProductCell : public ui::TableViewCell {
public:
    explicit SearchProductCell(const std::string& reuseIdentifier);
    std::shared_ptr<ui::ImageView> productImage;
    std::shared_ptr<ui::Label> productName, productPrice, productSKU;
    int productId = 0;
    // Shows the row's product, price text and thumbnail; reads no store.
    void setRow(const ProductTileRow& row);
    // Shows the product-image file of that name (the placeholder without one).
    void showThumbnail(const std::optional<std::string>& name);
};

class UISearchControllerDelegate : public ui::Referable {
public:
    virtual void didselectSearchResult(const std::shared_ptr<vantorel_product_Entity>& product, int index) = 0;
};

// The result list of the product search, shown in a popover under the search bar.
class UISearchController : public ui::TableViewController {
public:
    static constexpr double kRowHeight = 82;

    ui::WeakRef<UISearchControllerDelegate> delegate;

    // The products listed. A list set anew gets rows of its own, each read from
    // the store when its row first shows and kept while the list stays.
    void setSearchProductArray(ProductSearchHits products);
    const ProductSearchHits& searchProductArray() const { return searchProductArray_; }

    int numberOfRowsInSection(ui::TableView*, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    void viewDidLoad() override;
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;

private:
    ProductSearchHits searchProductArray_;
    // The rows shown so far, by their place in the list: a keystroke may find
    // tens of thousands of products, of which a few rows ever show.
    std::unordered_map<std::size_t, ProductTileRow> rows_;
};
