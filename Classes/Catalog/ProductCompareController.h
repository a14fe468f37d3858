#pragma once

#include "Classes/Catalog/AddProductToOrder.h"
#include "Classes/Catalog/CompareCell.h"
#include "Classes/Catalog/PopBaseController.h"
#include "Database/CatalogEntities.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <vector>

// The products of the comparison list side by side, one 180 x 600 column each,
// under the row captions; a column's tap opens the product's detail screen.
class ProductCompareController : public PopBaseController, public CompareCellDelegate {
public:
    static constexpr int kColumnTagBase = 4000;
    static constexpr double kCellWidth = 180, kCellHeight = 600;

    std::vector<std::shared_ptr<vantorel_compare_Entity>> compareProductsArray;
    // A list set while the screen shows is read and laid out anew.
    void setCompareProductsArray(std::vector<std::shared_ptr<vantorel_compare_Entity>> list);
    ui::WeakRef<ProductCompareDelegate> compareDelegate;

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;

    // Builds the columns from the rows read for compareProductsArray when the
    // screen showed it, kept with the list as records are removed.
    void getCompareShowData();
    void removeAll();
    void deleteSingleCompare(int index);
    void didSelectedCompareCell(CompareCell* cell) override;
    void addToOrder(CompareCell* cell) override;

    ui::ScrollView* compareScrollView() const { return compareScrollView_.get(); }
    ui::Button* removeAllBtn() const { return removeAllBtn_.get(); }
    CompareCell* columnAt(int index) const;
    AddProductToOrder& ordering() { return ordering_; }

    // The content width of the columns of n products in a scroll view of that width.
    static double contentWidthFor(std::size_t count, double scrollWidth);

private:
    void setCaptions();
    void readRows();
    std::shared_ptr<ui::ScrollView> compareScrollView_;
    std::shared_ptr<ui::Label> nameLabel_, priceLabel_, SKULabel_, descriptionLabel_;
    std::shared_ptr<ui::Button> removeAllBtn_;
    std::vector<std::shared_ptr<CompareCell>> columns_;
    std::vector<ProductTileRow> rows_;
    AddProductToOrder ordering_;
    int selectTag_ = -1;
};
