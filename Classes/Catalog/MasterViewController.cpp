/*
 * Drives the catalogue's left panel: a category list that can be walked down and up, and a tag
 * list that takes its place when the switch below is on tags. Row 0 stands for the open category
 * as a whole, row n for dataArray[n - 1]. The panel does not fill the product grid itself but
 * posts notifications with a category id or a tag's products. cid is the open category, clickIndex
 * the one last chosen and m_selectRow the selected row; a change of level has to bring these,
 * dataArray and totalProductsNumber into step.
 */
#include "Classes/Catalog/MasterViewController.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/CatalogText.h"
#include "Classes/Catalog/ProductBigCatalog.h"
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <map>
#include <set>
#include <vector>

namespace cn = CatalogNotifications;

namespace {
// One value serves the whole program, 1 while tags are shown and 0 for categories, so
// getCurrentState needs no instance. The panel's own mode is kept apart from it in currentStte.
int gCurrentState = 0;

// No sender is passed, so observers can tell these notifications apart by name and payload alone.
void post(const char* name, std::any payload = {}) {
    fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(payload));
}
} // namespace

int MasterViewController::getCurrentState() { return gCurrentState; }

MasterViewController::MasterViewController() = default;

MasterViewController::~MasterViewController() {
    // The state outlives the panel; without the reset, a panel destroyed while on tags would leave
    // 1 behind.
    gCurrentState = 0;
    // The observer's callback holds a plain this, so it must be gone before the object is.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void MasterViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    buildViews();
    allProducts = DataAccessManager::sharedDataModel()->getAllProducts();
    // The starting position is set up once. When the view is built again later, this step is
    // skipped, and dataArray, cid and m_selectRow still hold the level shown before.
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
    totalProductsNumber = calculateProductNumber(dataArray, *DataAccessManager::sharedDataModel());
    myTable->reloadData();
    myTable->selectRowAtIndexPath(ui::IndexPath{0, m_selectRow}, false, ui::TableView::ScrollPosition::None);
    // A view rebuilt while the panel was on tags comes back with the tag list, not the categories.
    if (currentStte == 1) {
        myTable->setHidden(true);
        _TagsLeftView->setHidden(false);
        _TagsLeftView->setDataArray(DataAccessManager::sharedDataModel()->getAllProductTags());
        _TagsLeftView->reloadData();
    }
}

// The order of adding is the stacking order: the shadow lies over both lists and the title bar
// over the shadow. The table runs from 44 to 44 + 661 = 705, where the switch begins, and the
// switch ends at 748.
void MasterViewController::buildViews() {
    view()->setFrame({0, 20, 244, 768});
    view()->setClipsToBounds(true);
    imgBackground = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 244, 748});
    imgBackground->setImage(SkinManager::skinFromImageName(std::string("left-nav.png")));
    view()->addSubview(imgBackground);

    myTable = std::make_shared<ui::TableView>(gfx::Rect{0, 44, 244, 661});
    myTable->setBackgroundColor(gfx::Color::clearColor());
    myTable->separatorStyle = ui::TableView::SeparatorStyle::None;
    myTable->setDataSource(this);
    myTable->setDelegate(this);
    view()->addSubview(myTable);

    _TagsLeftView = std::make_shared<TagsLeftView>(gfx::Rect{0, 44, 244, 645});
    _TagsLeftView->delegate = this;
    _TagsLeftView->setHidden(true);
    view()->addSubview(_TagsLeftView);

    imgShadow = std::make_shared<ui::ImageView>(gfx::Rect{160, 0, 84, 748});
    imgShadow->setImage(SkinManager::resourceImageNamed("shadow_navbar"));
    // The shadow covers the rows from x 160 to 244 and would otherwise take the touches there.
    imgShadow->setUserInteractionEnabled(false);
    view()->addSubview(imgShadow);

    imgTitleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 244, 44});
    imgTitleBar->setImage(SkinManager::skinFromImageName(std::string("topnavbar.png")));
    view()->addSubview(imgTitleBar);

    lbcategory = std::make_shared<ui::Label>(gfx::Rect{72, 7, 100, 30});
    lbcategory->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    lbcategory->setTextColor(gfx::Color::whiteColor());
    lbcategory->setTextAlignment(gfx::TextAlignment::Center);
    lbcategory->setAdjustsFontSizeToFitWidth(true);
    lbcategory->setMinimumFontSize(15);
    lbcategory->setText(Language::text(currentStte == 1 ? "TAG" : "CATEGORY"));
    view()->addSubview(lbcategory);

    btnback = std::make_shared<ui::Button>(gfx::Rect{8, 5, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(btnback.get());
    btnback->setTitle(Language::text("BACK"));
    // At the top level, cid 0, there is nothing to go back to, and the tag list has no levels.
    btnback->setHidden(cid == 0 || currentStte == 1);
    btnback->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnbackClicked(); });
    view()->addSubview(btnback);
    lbbtn = std::make_shared<ui::Label>();
    lbbtn->setText(Language::text("BACK"));

    switchButton =
        std::make_shared<SwitchButton>(gfx::Rect{0, 705, 244, 43}, Language::text("CATEGORY"), Language::text("TAG"));
    switchButton->delegate = this;
    if (currentStte == 1) {
        // The delegate is detached while the index is restored, so selectSwitchButton cannot run
        // from here. It would post to the grid before viewDidLoad has filled the lists.
        switchButton->delegate = nullptr;
        switchButton->setCurrentIndex(1);
        switchButton->delegate = this;
    }
    view()->addSubview(switchButton);
}

void MasterViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    currentStte = 0;
    m_selectRow = 0;
    dataArray = DataAccessManager::sharedDataModel()->getCategoryWithParentCategoryid(0);
    // This has to follow the line above, because it appends its row to dataArray.
    addUncategorized();
    cid = 0;
    cname.clear();
    // A detail screen opened from another tab changes nothing on the catalogue's panel.
    fnd::NotificationCenter::defaultCenter().addObserver(this, cn::kChangeMasterViewState,
                                                         [this](const fnd::Notification& n) {
                                                             // When no isCatalogScreen test has been set, a
                                                             // notification from any sender switches the panel to
                                                             // tags.
                                                             if (!isCatalogScreen || isCatalogScreen(n.object)) {
                                                                 switchTagButton();
                                                             }
                                                         });
}

// Lets go of the lists and the switch but keeps the data and the position for the next
// viewDidLoad. refreshData, updateLanguage and switchTagButton test these pointers because they
// may be called in between.
void MasterViewController::viewDidUnload() {
    BaseViewController::viewDidUnload();
    myTable.reset();
    _TagsLeftView.reset();
    switchButton.reset();
}

void MasterViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    auto config = ConfigManager::sharedInstance();
    auto& flags = config->flagDic();
    auto it = flags.find("Needreloadcatelog");
    if (it != flags.end() && it->second == "YES") {
        refreshData();
        // Writes into the shared settings, so the reload happens once per request and later visits
        // keep the user's place in the tree.
        it->second = "NO";
    }
}

namespace {

// One computation of the counts: the grouped link counts and the tree, each
// read once.
struct TreeCounts {
    explicit TreeCounts(DataAccessManager& d)
        : links(d.getProductLinkCountsByCategory()), children(d.getPublishedChildIdsByParent()) {}
    std::map<int, int> links;
    std::map<int, std::vector<int>> children;

    // The links of the added row -1 are stored under key 0. A category without an entry has 0
    // links.
    int linksOf(int id) const {
        auto found = links.find(id == -1 ? 0 : id);
        return found == links.end() ? 0 : found->second;
    }
    // A leaf counts its links; a category with children the links of the leaves below it.
    int count(int id) const {
        // If category 4 has 6 links of its own and children 7 and 9 with 3 and 2, the result is 5;
        // its own 6 are left out. The recursion ends at the leaves, so the tree must not contain a
        // loop.
        auto below = children.find(id);
        if (id == -1 || below == children.end()) return linksOf(id);
        int sum = 0;
        for (int child : below->second) sum += count(child);
        return sum;
    }
};

} // namespace

// Each call reads the links and the tree again; for a whole list calculateProductNumber reads them
// once.
int MasterViewController::getProductCountUnderCategory(int categoryId, DataAccessManager& data) {
    return TreeCounts(data).count(categoryId);
}

// Stores each count in its record, where cellForRowAtIndexPath finds it, and returns the sum shown
// in row 0. An empty list gives 0.
int MasterViewController::calculateProductNumber(RecordList<vantorel_category_Entity>& categories,
                                                 DataAccessManager& data) {
    TreeCounts tree(data);
    int total = 0;
    for (auto& category : categories) {
        category->category_numberOfProducts = tree.count(category->category_id);
        total += category->category_numberOfProducts;
    }
    return total;
}

// Adds a last row for products without a category, if there are such products. The id -1 marks it
// for the counting, drawing and selecting code, and parent 0 makes it a top-level row. After 4
// categories it gets ordering 4 and appears as table row 5.
void MasterViewController::addUncategorized() {
    if (DataAccessManager::sharedDataModel()->getProductsByCategory_id(-1).empty()) return;
    auto row = std::make_shared<vantorel_category_Entity>();
    row->category_id = -1;
    row->category_name = Language::text("UNCATEGORIZED");
    row->category_type = std::string("category");
    row->category_publish = 1;
    row->category_ordering = int(dataArray.size());
    row->category_parent_id = 0;
    dataArray.push_back(row);
}

std::shared_ptr<ui::TableViewCell> MasterViewController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) {
    // Rows come from the pool: a new row loads its three images.
    auto cell = std::dynamic_pointer_cast<ProductBigCatalog>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<ProductBigCatalog>("Cell");
    if (ip.row == 0) {
        cell->setIsFirstLine(true);
        cell->setCount(totalProductsNumber);
        return cell;
    }
    // The index is shifted by one because of row 0: table row 3 shows dataArray[2].
    const auto& category = dataArray.at(std::size_t(ip.row - 1));
    cell->setCount(category->category_numberOfProducts);
    if (category->category_id == -1) {
        cell->lbTitle->setText(Language::text("UNCATEGORIZED"));
        cell->lbTitle->setFont(gfx::Font::italicSystemFontOfSize(16));
        return cell;
    }
    cell->lbTitle->setText(catalog::trimmed(category->category_name.value_or("")));
    // The children are looked up for each row drawn; the arrow marks a category that opens a
    // further level when tapped.
    cell->setArrowShown(
        !DataAccessManager::sharedDataModel()->getCategoryWithParentCategoryid(category->category_id).empty());
    return cell;
}

void MasterViewController::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath ip) {
    // Tapping the selected row again does nothing. Code that needs the row handled once more calls
    // tagTableSelectRow itself.
    if (ip.row == m_selectRow) return;
    m_selectRow = ip.row;
    tagTableSelectRow(ip.row);
}

void MasterViewController::setPanelTitle(const std::string& title) {
    if (lbcategory) lbcategory->setText(title);
}

// Moves the visible rows, except row 0, to the given x. The rows are picked once at the start and
// held weakly, so one that disappears during the animation is skipped. done may be empty;
// otherwise it runs whether or not the animation was completed.
void MasterViewController::slideRows(double to, double duration, ui::View::Curve curve, std::function<void()> done) {
    std::vector<std::weak_ptr<ui::View>> rows;
    for (auto* cell : myTable->visibleCells()) {
        auto path = myTable->indexPathForCell(cell);
        if (path && path->row != 0) rows.push_back(cell->shared_from_this());
    }
    ui::View::animate(
        duration, 0, curve,
        [rows, to] {
            for (auto& weak : rows) {
                if (auto row = weak.lock()) {
                    gfx::Rect f = row->frame();
                    f.origin.x = to;
                    row->setFrame(f);
                }
            }
        },
        [done](bool) {
            if (done) done();
        });
}

// Calls the handler directly, because didSelectRowAtIndexPath returns early when row 0 is already
// the selected one.
void MasterViewController::selectRowZero() {
    myTable->selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableView::ScrollPosition::None);
    m_selectRow = 0;
    tagTableSelectRow(0);
}

// Row 0 chooses the open category itself; another row chooses a child and also opens it when it
// has children of its own. A row beyond the list is ignored.
void MasterViewController::tagTableSelectRow(int row) {
    auto data = DataAccessManager::sharedDataModel();
    if (row == 0) {
        auto stored = data->getCategoryWithCategoryid(cid);
        const std::string storedName = stored ? stored->category_name.value_or("") : "";
        // After a step down or up, clickIndex and cname already match and the grid has been told,
        // so the call from selectRowZero does not post the same category twice.
        const bool same = clickIndex == cid && cname == storedName;
        clickIndex = cid;
        cname = storedName;
        if (cid != 0) {
            setPanelTitle(cname);
            btnback->setHidden(false);
        } else {
            setPanelTitle(Language::text("CATEGORY"));
        }
        // After tag mode the grid still shows a tag's products: "All" shows the category's again.
        if (!same || gridShowsTag_) post(cn::kDisplayFourColumn, cid);
        gridShowsTag_ = false;
        return;
    }
    if (row < 1 || row > int(dataArray.size())) return;
    auto category = dataArray[std::size_t(row - 1)];
    clickIndex = category->category_id;
    // The added row with id -1 is no parent in the database, so it is treated as having no
    // children.
    auto children = category->category_id > 0 ? data->getCategoryWithParentCategoryid(category->category_id)
                                              : RecordList<vantorel_category_Entity>{};
    if (!children.empty()) {
        cid = category->category_id;
        cname = category->category_name.value_or("");
        // The data changes at once, but the table is reloaded when the old rows have slid out to
        // the left. The new rows are then placed at x 243, just inside the panel's width of 244,
        // and slide in to 0.
        dataArray = children;
        totalProductsNumber = calculateProductNumber(dataArray, *data);
        slideRows(-243, 0.15, ui::View::Curve::EaseIn, [this] {
            myTable->reloadData();
            // Lays the new rows out now, so that visibleCells below has them to place at the
            // starting position.
            myTable->layoutIfNeeded();
            selectRowZero();
            setPanelTitle(cname);
            for (auto* cell : myTable->visibleCells()) {
                auto path = myTable->indexPathForCell(cell);
                if (path && path->row != 0) {
                    gfx::Rect f = cell->frame();
                    f.origin.x = 243;
                    cell->setFrame(f);
                }
            }
            slideRows(0, 0.15, ui::View::Curve::EaseOut, {});
            btnback->setHidden(false);
        });
    } else if (category->category_parent_id != 0) {
        // For a category without children below the top level, the title stays that of the open
        // category, not of the row chosen.
        setPanelTitle(cname);
        btnback->setHidden(false);
    }
    gridShowsTag_ = false;
    post(cn::kDisplayFourColumn, clickIndex);
}

// Goes up one level, with the slide of tagTableSelectRow mirrored: out to the right, in from the
// left. From category 7 under 3 it shows the children of 3; from 3 under 0 it shows the top list
// and hides the button.
void MasterViewController::btnbackClicked() {
    auto data = DataAccessManager::sharedDataModel();
    const int parent = data->getParentCategoryId(cid);
    cid = parent;
    clickIndex = parent;
    auto stored = parent != 0 ? data->getCategoryWithCategoryid(parent) : nullptr;
    cname = stored ? stored->category_name.value_or("") : "";
    dataArray = data->getCategoryWithParentCategoryid(parent);
    // The added row belongs to the top level alone, and it has to be there before the total is
    // taken.
    if (parent == 0) addUncategorized();
    totalProductsNumber = calculateProductNumber(dataArray, *data);
    post(cn::kDisplayFourColumn, parent);
    m_selectRow = 0;
    slideRows(243, 0.15, ui::View::Curve::EaseIn, [this, parent] {
        myTable->reloadData();
        myTable->layoutIfNeeded();
        selectRowZero();
        for (auto* cell : myTable->visibleCells()) {
            auto path = myTable->indexPathForCell(cell);
            if (path && path->row != 0) {
                gfx::Rect f = cell->frame();
                f.origin.x = -243;
                cell->setFrame(f);
            }
        }
        slideRows(0, 0.15, ui::View::Curve::EaseOut, {});
        if (parent != 0) {
            btnback->setHidden(false);
            setPanelTitle(cname);
        } else {
            btnback->setHidden(true);
            setPanelTitle(Language::text("CATEGORY"));
        }
    });
}

void MasterViewController::didSelectDelegate(const std::vector<int>& productIds, const std::string& tagName) {
    // The ids serve as a filter on allProducts, which also sets the order: ids 9, 4, 9 with
    // products 4, 7, 9 give 4 and then 9. An id without a product in the list is dropped.
    std::set<int> wanted(productIds.begin(), productIds.end());
    RecordList<vantorel_product_Entity> products;
    for (const auto& p : allProducts) {
        if (wanted.count(p->product_id)) products.push_back(p);
    }
    gCurrentState = 1;
    // Makes the next choice of row 0 post its category even when clickIndex has not changed.
    gridShowsTag_ = true;
    post(cn::kRefushRightData, cn::TagProducts{{tagName, products}});
}

void MasterViewController::showTagMode() {
    if (lblTitle) lblTitle->setText(Language::text("TAG"));
    _TagsLeftView->setDataArray(DataAccessManager::sharedDataModel()->getAllProductTags());
    // Sent without products, and before the first tag is selected, so that it cannot follow and
    // replace that tag's products.
    post(cn::kRefushRightData);
    _TagsLeftView->reloadData();
    _TagsLeftView->layoutIfNeeded();
    _TagsLeftView->selectFirstTag();
}

void MasterViewController::selectSwitchButton(SwitchButton*, int index) {
    currentStte = index;
    gCurrentState = index;
    if (index == 1) {
        btnback->setHidden(true);
        myTable->setHidden(true);
        _TagsLeftView->setHidden(false);
        // refreshData sets selectRow to -1, and the tags are then read from the database again.
        // With a tag already chosen the list is kept and just reset.
        if (_TagsLeftView->selectRow == -1) {
            showTagMode();
        } else {
            _TagsLeftView->resetData();
        }
        setPanelTitle(Language::text("TAG"));
    } else if (index == 0) {
        setPanelTitle(Language::text("CATEGORY"));
        if (lblTitle) lblTitle->setText(Language::text("CATALOG_"));
        // Sends the selected category to the grid again in place of the tag's products. The title
        // is set before this call because the call may replace it with a category's name.
        tagTableSelectRow(m_selectRow);
        _TagsLeftView->setHidden(true);
        myTable->setHidden(false);
        btnback->setHidden(cid == 0);
    }
}

// Goes through the switch, leaving the change of mode to selectSwitchButton, so the control and
// the panel stay in step.
void MasterViewController::switchTagButton() {
    if (switchButton) switchButton->setCurrentIndex(1);
}

void MasterViewController::clickToAppearOrHiddenCategory() { post(cn::kAppearOrHiddenMasterView); }

// Takes the panel back to the top level with freshly read data. It can run while there is no view:
// the data and position are renewed all the same, and the next viewDidLoad shows them.
void MasterViewController::refreshData() {
    post(cn::kBtnBackClick);
    auto data = DataAccessManager::sharedDataModel();
    m_selectRow = 0;
    clickIndex = 0;
    cid = 0;
    cname.clear();
    if (_TagsLeftView) _TagsLeftView->selectRow = -1;
    if (btnback) btnback->setHidden(true);
    dataArray = data->getCategoryWithParentCategoryid(0);
    allProducts = data->getAllProducts();
    addUncategorized();
    totalProductsNumber = calculateProductNumber(dataArray, *data);
    if (!myTable) return;
    myTable->reloadData();
    myTable->selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableView::ScrollPosition::None);
    // Just the mode on show feeds the grid: showTagMode for tags, or category 0 for the whole
    // catalogue.
    if (currentStte == 1) {
        setPanelTitle(Language::text("TAG"));
        showTagMode();
    } else {
        setPanelTitle(Language::text("CATEGORY"));
        if (lblTitle) lblTitle->setText(Language::text("CATALOG_"));
        post(cn::kDisplayFourColumn, 0);
    }
}

void MasterViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (!isViewLoaded() || !myTable) return;
    lbbtn->setText(Language::text("BACK"));
    btnback->setTitle(Language::text("BACK"));
    setPanelTitle(Language::text("CATEGORY"));
    switchButton->setTitles(Language::text("CATEGORY"), Language::text("TAG"));
    if (currentStte == 1) {
        setPanelTitle(Language::text("TAG"));
    } else {
        // The reload makes cellForRowAtIndexPath fetch the title of the added row in the new
        // language. The selection is set again afterwards so that m_selectRow stays highlighted.
        myTable->reloadData();
        myTable->selectRowAtIndexPath(ui::IndexPath{0, m_selectRow}, false, ui::TableView::ScrollPosition::None);
    }
}
