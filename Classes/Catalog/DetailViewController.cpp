/*
 * Turns catalogue notifications into a sorted grid of product tiles. A notification fills
 * productArray, sorteProductArryBy builds tileRows_ from it and puts both in the same order, and
 * showAllImageCell reloads the grid from the top. That shared order is the central rule: a tile is
 * drawn from tileRows_ by index, while a tap on it looks up productArray with the same index,
 * carried in the tile's tag. Changing one list without the other would open or order the wrong
 * product.
 */
#include "Classes/Catalog/DetailViewController.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/MasterViewController.h"
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"

#include <algorithm>
#include <map>
#include <set>

namespace cn = CatalogNotifications;

namespace {

// A missing setting counts as not normal, which gives the grid the full width.
bool leftPanelIsNormal() { return ConfigManager::sharedInstance()->leftPanelType().value_or("") == "normal"; }

void appendOnce(RecordList<vantorel_product_Entity>& into, std::set<int>& seen,
                const RecordList<vantorel_product_Entity>& products) {
    for (const auto& p : products) {
        // insert reports true only for an id not met before, so the first occurrence keeps its
        // place: lists 4, 7 and 7, 9 give 4, 7, 9.
        if (seen.insert(p->product_id).second) into.push_back(p);
    }
}

// Walks the category tree depth first and shares one set of seen ids across the whole walk, so a
// product linked to several categories appears once. Products linked directly to a category that
// has children are not added by its own call; the caller one level up checks for them before
// descending. The walk ends at categories without children, so it relies on the parent links
// forming no loop.
void appendSubtree(int categoryId, RecordList<vantorel_product_Entity>& into, std::set<int>& seen,
                   DataAccessManager& data) {
    auto children = data.getCategoryWithParentCategoryid(categoryId);
    if (children.empty()) {
        appendOnce(into, seen, data.getProductsByCategory_id(categoryId));
        return;
    }
    for (const auto& child : children) {
        auto own = data.getProductsByCategory_id(child->category_id);
        if (!own.empty()) {
            appendOnce(into, seen, own); // the child's own products hide its sub-children
        } else {
            appendSubtree(child->category_id, into, seen, data);
        }
    }
}

} // namespace

DetailViewController::DetailViewController() = default;

// The observers registered in viewAfterFirstDidLoad capture this, so they must be gone before the
// object is.
DetailViewController::~DetailViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

gfx::Rect DetailViewController::gridFrame(bool panelShown) {
    // With the normal panel shown, the grid starts at 250 and is 774 wide, which together fill the
    // 1024 points of the view.
    return panelShown && leftPanelIsNormal() ? gfx::Rect{250, 0, 774, 638} : gfx::Rect{0, 0, 1024, 638};
}

void DetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setFrame({0, 0, 1024, 638});
    view()->setBackgroundColor(gfx::Color::whiteColor());
    productShowView = std::make_shared<ui::GridView>(gridFrame(true));
    productShowView->setBackgroundColor(gfx::Color::whiteColor());
    productShowView->alwaysBounceVertical = true;
    productShowView->setDataSource(this);
    productShowView->setDelegate(this);
    view()->addSubview(productShowView);
    // Comes after the grid is made, because the setup ends by asking for the first list, and
    // showAllImageCell does nothing to a grid that does not exist yet.
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void DetailViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    productArray.clear();
    tileRows_.clear();
    sortType = 0;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, cn::kDisplayFourColumn, [this](const fnd::Notification& n) {
        // The pointer form of any_cast gives null for a payload of another type, so such a
        // notification is ignored instead of throwing.
        if (auto* id = std::any_cast<int>(&n.userInfo)) getImgShowData(*id);
    });
    center.addObserver(this, cn::kRefushRightData, [this](const fnd::Notification& n) { refushRightData(n.userInfo); });
    center.addObserver(this, cn::kSortProduct, [this](const fnd::Notification& n) {
        if (auto* index = std::any_cast<int>(&n.userInfo)) sortproduct(*index);
    });
    center.addObserver(this, cn::kSwitchProductStyle, [this](const fnd::Notification&) { switchProductStyle(); });
    view()->addGestureRecognizer(
        std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& g) { panMove(g); }));
    // Loads the first list through the observer registered above, so it has to come after it. The
    // payload must be an int to pass that observer's cast; in category mode 0 stands for the whole
    // catalogue.
    center.post(cn::kDisplayFourColumn, nullptr, 0);
}

void DetailViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    if (lblTitle) tagTitle = lblTitle->text();
}

void DetailViewController::getAllproductsEntity(int categoryId, RecordList<vantorel_product_Entity>& into,
                                                DataAccessManager& data) {
    if (categoryId == 0) {
        auto all = data.getAllProducts();
        into.insert(into.end(), all.begin(), all.end());
        return;
    }
    std::set<int> seen;
    // Products already in the list count as seen, so appending a second category does not repeat
    // them. The branch for category 0 above appends without this check.
    for (const auto& p : into) seen.insert(p->product_id);
    appendSubtree(categoryId, into, seen, data);
}

void DetailViewController::sortProducts(RecordList<vantorel_product_Entity>& products, int sortIndex,
                                        DataAccessManager& data) {
    // Sorts through temporary rows so that the order matches the one the tiles get, then moves the
    // products back into their new places.
    auto rows = ProductTileRow::rowsFor(products);
    sortTileRows(rows, sortIndex, data);
    for (std::size_t i = 0; i < rows.size(); ++i) products[i] = std::move(rows[i].product);
}

void DetailViewController::sortTileRows(std::vector<ProductTileRow>& rows, int sortIndex, DataAccessManager& data) {
    // Returns a reference, so a missing text needs a string that outlives the call; the static
    // empty one serves, and sorts before any other text. Rows must hold a product, as the
    // comparisons below read it unchecked.
    auto text = [](const std::optional<std::string>& t) -> const std::string& {
        static const std::string none;
        return t ? *t : none;
    };
    switch (sortIndex) {
    case 0:
        // Equal names keep the order they came in. The comparison goes by character code, not by
        // language rules, so "Zebra" comes before "apple".
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return text(a.product->product_name) < text(b.product->product_name);
        });
        break;
    case 1:
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return text(a.product->product_sku) < text(b.product->product_sku);
        });
        break;
    case 2:
        // By the prices the tiles then draw: each is read once, into its row.
        for (auto& row : rows) row.readPrice(data);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.effectivePrice() < b.effectivePrice(); });
        break;
    default: break;
    }
}

void DetailViewController::sorteProductArryBy(int sortIndex) {
    tileRows_ = ProductTileRow::rowsFor(productArray);
    sortTileRows(tileRows_, sortIndex, *DataAccessManager::sharedDataModel());
    // Copies the sorted order back, so that position i means the same product in both lists.
    for (std::size_t i = 0; i < tileRows_.size(); ++i) productArray[i] = tileRows_[i].product;
}

void DetailViewController::setTitle(const std::string& title) {
    if (lblTitle) lblTitle->setText(title);
    // Reads the text back from the label when there is one, so that the remembered title equals
    // what is on screen. switchProductStyle later restores it from here.
    tagTitle = lblTitle ? lblTitle->text() : title;
}

void DetailViewController::popToGrid() {
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void DetailViewController::showAllImageCell() {
    popToGrid();
    if (!productShowView) return;
    productShowView->reloadData();
    productShowView->setContentOffset({0, 0}, false);
}

void DetailViewController::getImgShowData(int categoryId) {
    popToGrid();
    auto data = DataAccessManager::sharedDataModel();
    // Outside category mode the products stay as they are: the list is only sorted again and the
    // title keeps its remembered text.
    const bool categoryMode = MasterViewController::getCurrentState() == 0;
    if (categoryMode) {
        productArray.clear();
        getAllproductsEntity(categoryId, productArray, *data);
    }
    sorteProductArryBy(sortType);
    std::string title = tagTitle;
    if (categoryMode) {
        auto category = data->getCategoryWithCategoryid(categoryId);
        title = category ? category->category_name.value_or("") : "";
        // Only the whole catalogue gets this general title; another category without a name shows
        // an empty one.
        if (categoryId == 0 && title.empty()) title = Language::text("CATALOG_");
    }
    setTitle(title);
    showAllImageCell();
}

void DetailViewController::refushRightData(const std::any& payload) {
    popToGrid();
    productArray.clear();
    std::string title = Language::text("TAG");
    // Products of several tags are joined in order without removing duplicates, and the last name
    // becomes the title: A with 2 products and B with 3 give five tiles under B. Any other payload
    // leaves an empty list under the general tag title.
    if (auto* tags = std::any_cast<cn::TagProducts>(&payload)) {
        for (const auto& [name, products] : *tags) {
            title = name;
            productArray.insert(productArray.end(), products.begin(), products.end());
        }
    }
    sorteProductArryBy(sortType);
    setTitle(title);
    showAllImageCell();
}

void DetailViewController::sortproduct(int sortIndex) {
    sorteProductArryBy(sortIndex);
    // Remembered so that the next category or tag is sorted the same way.
    sortType = sortIndex;
    showAllImageCell();
}

void DetailViewController::switchProductStyle() {
    // Undoes the product name and position that didSelectedImage wrote into the label.
    if (lblTitle) lblTitle->setText(tagTitle);
    if (!leftPanelIsNormal()) showAllImageCell();
}

std::shared_ptr<ui::GridViewCell> DetailViewController::cellForItemAtIndex(ui::GridView* grid, int index) {
    auto cell =
        std::dynamic_pointer_cast<DetailCell>(grid->dequeueReusableCellWithIdentifier(DetailCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<DetailCell>();
    // Taken by reference, so what readAll fetches stays in tileRows_ and not in a copy. An index
    // past the end throws.
    ProductTileRow& row = tileRows_.at(std::size_t(index));
    if (auto data = DataAccessManager::sharedDataModel()) row.readAll(*data);
    // The tag is the tile's only link back to its product: index 3 becomes 2003, and the tap
    // handlers subtract the base again. A recycled tile needs it set anew.
    cell->setTag(DetailCell::kTagBase + index);
    cell->setRow(row);
    cell->loadImageAsyncWihtAnimation(PublicFunction::getDeviceVersion() >= 5.0f);
    cell->detailDelegate = this;
    return cell;
}

void DetailViewController::didSelectedImage(DetailCell* cell) {
    const int index = cell->tag() - DetailCell::kTagBase;
    if (index < 0 || index >= int(productArray.size())) return;
    // Checked before the delegate is told, so no opening is announced when there is no way to make
    // the screen.
    if (!productDetailScreen) return;
    if (auto* d = detailViewDelegate.get()) d->productCellClicked();
    const auto& product = productArray[std::size_t(index)];
    if (lblTitle) {
        // Written straight to the label, not through setTitle, so tagTitle keeps the list's title.
        // The third of ten products named Desk shows as "Desk  ( 3 / 10 )".
        lblTitle->setText(product->product_name.value_or("") + "  ( " + std::to_string(index + 1) + " / " +
                          std::to_string(productArray.size()) + " )");
    }
    auto request = ProductDetailRequest::forList(productArray, index, lblTitle);
    if (MasterViewController::getCurrentState() == 1) request.currentTag = tagTitle;
    auto detail = productDetailScreen(request);
    if (detail && navigationController()) navigationController()->pushViewController(detail, true);
}

void DetailViewController::addToOrder(DetailCell* cell) {
    const int index = cell->tag() - DetailCell::kTagBase;
    if (index < 0 || index >= int(productArray.size())) return;
    selectTag = index;
    // The chooser points at the tile as the grid's controller view sees it.
    gfx::Rect from = cell->frame();
    // With the grid at x 250 and scrolled down by 300, a tile at 193, 424 lies at 443, 124 in the
    // view. The grid's own y is 0 in both of its frames, so only the scroll offset is taken off.
    from.origin.x += productShowView->frame().x();
    from.origin.y -= productShowView->contentOffset().y;
    orderAdding.addFromList(productArray[std::size_t(index)], view(), from);
}

void DetailViewController::panMove(ui::GestureRecognizer& gesture) {
    auto& pan = static_cast<ui::PanGestureRecognizer&>(gesture);
    const auto state = pan.state();
    // Adds up movement until the sum reaches 100 either way; the next event then falls through,
    // tells the delegate and starts again from 0. Steps of 40 and 70 make 110, so the event after
    // them shows the panel, even while the finger is still down. A drag that ends short of the
    // limit only resets the sum.
    if ((state == ui::GestureRecognizer::State::Began || state == ui::GestureRecognizer::State::Changed) &&
        panDistance > -100 && panDistance < 100) {
        panDistance += pan.translationInView(view()).x;
        return;
    }
    if (auto* d = detailViewDelegate.get()) {
        if (panDistance > 100) d->setMasterViewHidded(false);
        if (panDistance < -100) d->setMasterViewHidded(true);
    }
    panDistance = 0;
}
