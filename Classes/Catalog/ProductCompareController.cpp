/*
 * Shows the compared products as columns and keeps three lists in step: compareProductsArray holds
 * the records, rows_ the data read for them and columns_ the views. The same index means the same
 * product in all three, and a column's tag is kColumnTagBase plus that index. readRows has to run
 * before getCompareShowData, which builds only from what was read. A removal erases the record and
 * its row and then builds the columns anew, so that tags and indexes stay without gaps.
 */
#include "Classes/Catalog/ProductCompareController.h"

#include "Classes/Catalog/CatalogMessages.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"

#include <algorithm>

namespace {
std::shared_ptr<ui::Label> caption(ui::View* parent, double y) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{30, y, 230, 40});
    parent->addSubview(label);
    return label;
}
std::string captionText(const char* key) { return Language::text(key) + ":"; }
} // namespace

// Three columns need 540, less than a 720 wide scroll view, so the answer is 720; five need 900
// and can be scrolled.
double ProductCompareController::contentWidthFor(std::size_t count, double scrollWidth) {
    return std::max(kCellWidth * double(count), scrollWidth);
}

void ProductCompareController::viewDidLoad() {
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::whiteColor());
    lblTittle_->setText(Language::text("PRODUCTCOMPARISON"));
    compareScrollView_ = std::make_shared<ui::ScrollView>(gfx::Rect{260, 55, 720, 600});
    view()->addSubview(compareScrollView_);
    nameLabel_ = caption(view(), 263);
    priceLabel_ = caption(view(), 321);
    priceLabel_->setTextColor(gfx::Color::rgb255(176, 48, 96));
    SKULabel_ = caption(view(), 382);
    descriptionLabel_ = caption(view(), 440);
    removeAllBtn_ = std::make_shared<ui::Button>(gfx::Rect{20, 5, 100, 34});
    PublicFunction::initializeToButtonHeight34(removeAllBtn_.get());
    removeAllBtn_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { removeAll(); });
    view()->addSubview(removeAllBtn_);
    setCaptions();
    readRows();
    getCompareShowData();
}

void ProductCompareController::setCompareProductsArray(std::vector<std::shared_ptr<vantorel_compare_Entity>> list) {
    compareProductsArray = std::move(list);
    // Before the view is loaded there is no scroll view to fill; viewDidLoad reads the list then.
    if (!isViewLoaded()) return;
    readRows();
    getCompareShowData();
}

void ProductCompareController::setCaptions() {
    removeAllBtn_->setTitle(Language::text("REMOVEALL"));
    nameLabel_->setText(captionText("NAME"));
    priceLabel_->setText(captionText("PRICE"));
    SKULabel_->setText(captionText("SKU"));
    descriptionLabel_->setText(captionText("DESCRIPTION"));
}

void ProductCompareController::updateLanguage(BaseViewController* sender) {
    PopBaseController::updateLanguage(sender);
    // The labels exist only after viewDidLoad, which sets them in the current language itself.
    if (!isViewLoaded()) return;
    lblTittle_->setText(Language::text("PRODUCTCOMPARISON"));
    setCaptions();
}

// Answers null for an index outside the columns now shown.
CompareCell* ProductCompareController::columnAt(int index) const {
    return index >= 0 && std::size_t(index) < columns_.size() ? columns_[std::size_t(index)].get() : nullptr;
}

// Adds one row per record even when the product or the data manager is absent, since dropping one
// would shift the indexes of those after it.
void ProductCompareController::readRows() {
    rows_.clear();
    auto data = DataAccessManager::sharedDataModel();
    for (const auto& record : compareProductsArray) {
        // A product hidden by a later sync keeps its column with empty texts.
        rows_.emplace_back(record->product_id, data ? data->getProductByProductId(record->product_id) : nullptr);
        if (data) rows_.back().readAll(*data);
    }
}

void ProductCompareController::getCompareShowData() {
    for (auto& column : columns_) column->removeFromSuperview();
    columns_.clear();
    // compareProductsArray is public and can change without readRows, so only the part covered by
    // both lists is shown.
    const std::size_t n = std::min(rows_.size(), compareProductsArray.size());
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
        auto column = std::make_shared<CompareCell>(gfx::Rect{kCellWidth * double(i), 0, kCellWidth, kCellHeight});
        column->compareDelegate = this;
        column->setTag(kColumnTagBase + int(i));
        column->setRow(rows_[i]);
        column->smallCloseBtn->setTag(kColumnTagBase + int(i));
        // Captured by value; it stays right because each removal replaces the columns and their
        // handlers with newly numbered ones.
        const int index = int(i);
        column->smallCloseBtn->addTarget(ui::Control::Event::TouchUpInside,
                                         [this, index](ui::Control&) { deleteSingleCompare(index); });
        // The last column has no neighbour to be divided from.
        column->devideImageView->setHidden(i + 1 == n);
        compareScrollView_->addSubview(column);
        columns_.push_back(column);
    }
    gfx::Size scroll = compareScrollView_->bounds().size;
    compareScrollView_->setContentSize({contentWidthFor(n, scroll.width), scroll.height});
}

void ProductCompareController::deleteSingleCompare(int index) {
    if (index < 0 || std::size_t(index) >= compareProductsArray.size()) return;
    // The id is read from the record, so the stored entry is deleted before the record leaves the
    // list.
    DataAccessManager::sharedDataModel()->deleteSingleCompareByCompareId(
        compareProductsArray[std::size_t(index)]->product_id);
    compareProductsArray.erase(compareProductsArray.begin() + index);
    // Erasing the row at the same index keeps the others in place without reading their products
    // again.
    if (std::size_t(index) < rows_.size()) rows_.erase(rows_.begin() + index);
    getCompareShowData();
    // Told after the list and the database have both changed, so the delegate sees the new state.
    if (auto* d = compareDelegate.get()) d->changeAddCompareButtonState();
}

void ProductCompareController::removeAll() {
    compareProductsArray.clear();
    rows_.clear();
    DataAccessManager::sharedDataModel()->deleteAllCompare();
    getCompareShowData();
    if (auto* d = compareDelegate.get()) d->changeAddCompareButtonState();
}

void ProductCompareController::didSelectedCompareCell(CompareCell* cell) {
    if (!cell) return;
    auto data = DataAccessManager::sharedDataModel();
    RecordList<vantorel_product_Entity> products;
    // One entry goes in per record, also when the lookup finds no product, so that the tapped
    // column's index still fits: tag 4002 opens entry 2.
    for (const auto& record : compareProductsArray) products.push_back(data->getProductByProductId(record->product_id));
    closeAndShowProduct(products, cell->tag() - kColumnTagBase);
}

void ProductCompareController::addToOrder(CompareCell* cell) {
    if (!cell) return;
    // The tag gives the index back, and the range check covers a cell whose tag is not from this
    // screen.
    const int index = cell->tag() - kColumnTagBase;
    if (index < 0 || std::size_t(index) >= compareProductsArray.size()) return;
    // Looked up again at the tap rather than taken from rows_, which holds the state at the time
    // of reading.
    auto product = DataAccessManager::sharedDataModel()->getProductByProductId(
        compareProductsArray[std::size_t(index)]->product_id);
    if (!product) {
        // Never an empty line for a product the catalogue no longer shows.
        catalog::toast("FAILED");
        return;
    }
    selectTag_ = index;
    ordering_.addFromList(product, view(), cell->convertRectToView(cell->bounds(), view()), {400, 250});
}
