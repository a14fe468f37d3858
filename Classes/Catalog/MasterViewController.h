#pragma once

#include "Classes/Catalog/SwitchButton.h"
#include "Classes/Catalog/TagsLeftView.h"
#include "Classes/Common/BaseViewController.h"
#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DataAccessManager;

// The left panel of the catalogue tab (244 by 768): in category mode one level
// of the category tree with product counts under an "ALL" row, drilling down
// and back; in tag mode the product tags. It tells the grid what to show only
// through notifications.
class MasterViewController : public BaseViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public TagsLeftDelegate,
                             public SwitchButtonDelegate {
public:
    MasterViewController();
    ~MasterViewController() override;

    // 0 category mode, 1 tag mode; 0 until a panel changes it and again once it is freed.
    static int getCurrentState();

    int currentStte = 0;
    RecordList<vantorel_category_Entity> dataArray;
    int cid = 0;
    std::string cname;
    int clickIndex = 0;
    int m_selectRow = 0;
    int totalProductsNumber = 0;
    RecordList<vantorel_product_Entity> allProducts;
    std::shared_ptr<ui::Label> lblTitle; // the container's title
    // Whether a poster of the panel's notifications is one of the catalogue's own
    // screens; the container sets it. Without it every poster counts.
    std::function<bool(const void* poster)> isCatalogScreen;

    std::shared_ptr<ui::TableView> myTable;
    std::shared_ptr<ui::ImageView> imgBackground, imgTitleBar, imgShadow;
    std::shared_ptr<ui::Label> lbbtn, lbcategory;
    std::shared_ptr<ui::Button> btnback;
    std::shared_ptr<TagsLeftView> _TagsLeftView;
    std::shared_ptr<SwitchButton> switchButton;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;
    void viewDidUnload() override;

    // ---- Counts ----
    // The count of each listed category: its own linked products when it has no
    // children, else the sum over the leaves below it; answers the "ALL" total.
    static int calculateProductNumber(RecordList<vantorel_category_Entity>& categories, DataAccessManager& data);
    static int getProductCountUnderCategory(int categoryId, DataAccessManager& data);
    // The uncategorised row, when products are linked to category 0.
    void addUncategorized();

    void tagTableSelectRow(int row);
    void btnbackClicked();
    void refreshData();
    void clickToAppearOrHiddenCategory();
    void switchTagButton();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(dataArray.size()) + 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 62; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName) override;
    void selectSwitchButton(SwitchButton*, int index) override;

private:
    // The grid shows a tag's products (tag mode was on since the panel last chose a category).
    bool gridShowsTag_ = false;
    void buildViews();
    void setPanelTitle(const std::string& title);
    void slideRows(double to, double duration, ui::View::Curve curve, std::function<void()> done);
    void showTagMode();
    void selectRowZero();
};
