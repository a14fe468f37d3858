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
    if (!isViewLoaded()) return;
    lblTittle_->setText(Language::text("PRODUCTCOMPARISON"));
    setCaptions();
}

CompareCell* ProductCompareController::columnAt(int index) const {
    return index >= 0 && std::size_t(index) < columns_.size() ? columns_[std::size_t(index)].get() : nullptr;
}

void ProductCompareController::getCompareShowData() {
    for (auto& column : columns_) column->removeFromSuperview();
    columns_.clear();
    if (compareProductsArray.empty()) return;
    auto data = DataAccessManager::sharedDataModel();
    for (std::size_t i = 0; i < compareProductsArray.size(); ++i) {
        const auto& record = compareProductsArray[i];
        auto column = std::make_shared<CompareCell>(gfx::Rect{kCellWidth * double(i), 0, kCellWidth, kCellHeight});
        column->compareDelegate = this;
        column->setTag(kColumnTagBase + int(i));
        auto image = data->getImageByKeyId(record->product_id);
        PublicFunction::ImageViewSetImg(column->productImageView.get(),
                                        PublicFunction::getLocalImage(image ? image->image_thumb_address : std::nullopt,
                                                                      PublicFunction::ProductImage));
        // A product hidden by a later sync keeps its column with empty texts.
        if (auto product = data->getProductByProductId(record->product_id)) {
            column->SKULabel->setText(product->product_sku.value_or(""));
            column->productNameLabel->setText(product->product_name.value_or(""));
            column->shortDesTextView->setText(product->product_s_desc.value_or(""));
        }
        column->setProductId(record->product_id);
        column->smallCloseBtn->setTag(kColumnTagBase + int(i));
        const int index = int(i);
        column->smallCloseBtn->addTarget(ui::Control::Event::TouchUpInside,
                                         [this, index](ui::Control&) { deleteSingleCompare(index); });
        column->devideImageView->setHidden(i + 1 == compareProductsArray.size());
        compareScrollView_->addSubview(column);
        columns_.push_back(column);
    }
    gfx::Size scroll = compareScrollView_->bounds().size;
    compareScrollView_->setContentSize({contentWidthFor(compareProductsArray.size(), scroll.width), scroll.height});
}

void ProductCompareController::deleteSingleCompare(int index) {
    if (index < 0 || std::size_t(index) >= compareProductsArray.size()) return;
    DataAccessManager::sharedDataModel()->deleteSingleCompareByCompareId(
        compareProductsArray[std::size_t(index)]->product_id);
    compareProductsArray.erase(compareProductsArray.begin() + index);
    getCompareShowData();
    if (auto* d = compareDelegate.get()) d->changeAddCompareButtonState();
}

void ProductCompareController::removeAll() {
    compareProductsArray.clear();
    DataAccessManager::sharedDataModel()->deleteAllCompare();
    getCompareShowData();
    if (auto* d = compareDelegate.get()) d->changeAddCompareButtonState();
}

void ProductCompareController::didSelectedCompareCell(CompareCell* cell) {
    if (!cell) return;
    auto data = DataAccessManager::sharedDataModel();
    RecordList<vantorel_product_Entity> products;
    for (const auto& record : compareProductsArray) products.push_back(data->getProductByProductId(record->product_id));
    closeAndShowProduct(products, cell->tag() - kColumnTagBase);
}

void ProductCompareController::addToOrder(CompareCell* cell) {
    if (!cell) return;
    const int index = cell->tag() - kColumnTagBase;
    if (index < 0 || std::size_t(index) >= compareProductsArray.size()) return;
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
