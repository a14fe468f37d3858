#pragma once

#include "Classes/Catalog/ProductDetailController.h"
#include "Classes/Common/BaseViewController.h"
#include "Database/CatalogEntities.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/MultiColumnTableView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the cells of one column of the inventory table look and what they show.
struct MultiColumnTableCellInfo {
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    // 0 text label (several lines), 1 image button, 2 text button, 3 header label (one line).
    int cellType = 0;
    // 0 left, 1 centred.
    int alignment = 0;
    double cellWidth = 0, cellHeight = 0;
    std::optional<gfx::Font> textFont;
    // The text shown, or for an image cell the local path of the image file.
    std::function<std::string(const vantorel_product_Entity&)> message;

    double contentWidth() const { return cellWidth - leftMargin - rightMargin; }
    double contentHeight() const { return cellHeight - topMargin - bottomMargin; }
};

// The inventory tab: every published product in five columns (SKU, picture,
// name, short description, stock), read again on each visit; a row's picture
// opens the product's detail screen inside the tab.
class InventoryViewController : public BaseViewController,
                                public ui::MultiColumnTableViewDataSource,
                                public ProductDetailDelegate {
public:
    static constexpr double kRowHeight = 120;

    InventoryViewController();
    ~InventoryViewController() override;

    // The tab root as the shell makes it, its products' related files opened by
    // the factory given; the main tabs put it into the tab's navigation controller.
    static std::shared_ptr<ui::ViewController>
    makeTabRoot(ProductDetailController::RelatedFilesFactory relatedFiles = {});

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    void loadData();
    void tapImage(int row);
    void skuTap(int) {}
    // The back button of a detail screen opened from here.
    void back(ui::Control& sender);
    // The detail screen's edit-mode calls: nothing to do here.
    void back() override {}

    // Handed to the detail screens opened from here.
    ProductDetailController::RelatedFilesFactory relatedFilesScreen;
    int numberOfColumns = 5;
    std::vector<MultiColumnTableCellInfo> multiColumnTableHeaderInfos;
    std::vector<std::string> multiColumnTableHeaderTitles;
    std::vector<MultiColumnTableCellInfo> multiColumnTableRegularCellInfos;
    std::vector<std::shared_ptr<vantorel_product_Entity>> multiColumnTableData;
    std::vector<std::shared_ptr<ui::Label>> labelArray;
    ui::MultiColumnTableView* tblView() const { return tblView_.get(); }
    ui::ImageView* navigationView() const { return navigationView_.get(); }
    ui::Label* titleLabel() const { return title_.get(); }

    // Data source.
    int numberOfColumnsInTableView(ui::MultiColumnTableView*) override { return numberOfColumns; }
    int numberOfRowsInSection(ui::MultiColumnTableView*, int) override { return int(multiColumnTableData.size()); }
    double widthForColumn(ui::MultiColumnTableView*, int column) override;
    double heightForRow(ui::MultiColumnTableView*, ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderRow(ui::MultiColumnTableView*) override { return 0; }
    double widthForHeaderColumn(ui::MultiColumnTableView*) override { return 0; }
    std::shared_ptr<ui::View> topLeftHeaderCell(ui::MultiColumnTableView*) override;
    std::shared_ptr<ui::View> headerCellForColumn(ui::MultiColumnTableView*, int column) override;
    std::shared_ptr<ui::View> sectionHeaderCellForColumn(ui::MultiColumnTableView*, int section, int column) override;
    gfx::Color backgroundColorForRow(ui::MultiColumnTableView*, ui::IndexPath indexPath) override;
    std::shared_ptr<ui::View> newCellForColumn(ui::MultiColumnTableView*, ui::IndexPath, int column) override;
    void fillCell(ui::MultiColumnTableView*, ui::View* cell, ui::IndexPath indexPath, int column) override;

    void saveOrderItem(const std::shared_ptr<vantorel_product_Entity>&, int) override {}

    // Blocks until the image cells' background reads are done (tests).
    void waitForImageReads();

private:
    std::shared_ptr<ui::View> makeCell(const MultiColumnTableCellInfo& info);
    void setColumnTitles();

    std::shared_ptr<ui::ImageView> navigationView_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::View> tableHeaderView_;
    std::shared_ptr<ui::MultiColumnTableView> tblView_;
    double lastViewVerticalPosition_ = 0;
    std::shared_ptr<ui::ImageView> barImage_;
};
