/*
 * Shows a list of products as a scrolling grid and handles the taps on its tiles. On load the base
 * controller reads one row for each record, then draws the tiles from those rows; subclasses
 * supply the records, their texts and the geometry. The records, rows_ and tiles_ share one index,
 * which the tap handlers capture by value, so a record taken out needs its row dropped and the
 * grid laid out again. The favourites screen adds buttons that delete from both store and list,
 * then tells its delegate.
 */
#include "Classes/Catalog/ProductTileGridController.h"

#include "Classes/Catalog/CatalogMessages.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

PopupProductTile::PopupProductTile(gfx::Rect frame) : ui::View(frame) {
    imageButton = std::make_shared<ui::Button>(gfx::Rect{20, 10, 180, 120});
    productImageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 180, 120});
    productImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageButton->addSubview(productImageView);
    addSubview(imageButton);
    nameLabel = std::make_shared<ui::Label>(gfx::Rect{20, 132, 180, 22});
    nameLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    nameLabel->setTextColor(gfx::Color::rgb255(51, 51, 51));
    addSubview(nameLabel);
    skuLabel = std::make_shared<ui::Label>(gfx::Rect{20, 154, 180, 20});
    skuLabel->setFont(gfx::Font::systemFontOfSize(13));
    skuLabel->setTextColor(gfx::Color::grayColor());
    addSubview(skuLabel);
    priceLabel = std::make_shared<ui::Label>(gfx::Rect{20, 176, 100, 24});
    priceLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    priceLabel->setTextColor(gfx::Color::rgb255(176, 48, 96));
    addSubview(priceLabel);
    discountLabel = std::make_shared<ui::Label>(gfx::Rect{});
    discountLabel->setFont(gfx::Font::fontWithName("Helvetica-Bold", 14));
    discountLabel->setTextColor(gfx::Color::rgba(0.5, 0, 0.5));
    addSubview(discountLabel);
    // The catalogue grid's own cart button: the add-to-order icon alone is white, for blue buttons.
    cartButton = std::make_shared<ui::Button>(gfx::Rect{150, 168, 34, 34});
    cartButton->setImage(SkinManager::skinFromImageName(std::string("btn-cart.png")));
    // Read once, when the tile is made: a tile already on screen keeps its button as it is until
    // layOutGrid makes new tiles.
    cartButton->setHidden(!QuoteOrderStore::sharedQuoteOrderStore()->isOrderOnShow());
    addSubview(cartButton);
    // On a 220 wide tile the line stands at x 219; layOutGrid moves it when tiles are closer
    // together than that.
    devideImageView = std::make_shared<ui::ImageView>(gfx::Rect{frame.width() - 1, 20, 1, 175});
    devideImageView->setImage(SkinManager::resourceImageNamed("divideline.png"));
    addSubview(devideImageView);
}

void PopupProductTile::setRow(const ProductTileRow& row) {
    // Without a price record the price label stays visible but empty; only a record that says so
    // hides it. The discount text is handed on only while discount_flag is set.
    const auto& price = row.price();
    priceLabel->setHidden(price && price->isHidden());
    priceLabel->setText(price ? price->strPrice() : "");
    catalog::showDiscount(priceLabel.get(), discountLabel.get(),
                          price && price->discount_flag ? price->strDiscountPrice() : "", 8, true, 100);
}

gfx::Rect ProductTileGridController::tileFrame(int index, double firstX, double gridWidth) {
    // In a grid 1009 wide with firstX 5, places are 201.8 apart: index 7 is row 1, column 2, at x
    // 408.6 and y 215.
    const int row = index / kPerRow, column = index % kPerRow;
    return {firstX + column * (gridWidth / kPerRow), row * kCellHeight, kCellWidth, kCellHeight};
}

double ProductTileGridController::contentHeightFor(std::size_t count, double gridHeight) {
    // A full last row still counts one more, empty row.
    const double rows = std::floor(double(count) / kPerRow) + 1;
    // For a grid 713 high, 7 tiles need 2 rows or 430 and are raised to 713, while 20 tiles count
    // 5 rows and give 1075.
    return std::max(rows * kCellHeight, gridHeight);
}

void ProductTileGridController::viewDidLoad() {
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::whiteColor());
    lblTittle_->setText(Language::text(titleKey()));
    grid_ = std::make_shared<ui::ScrollView>(gridFrame());
    view()->addSubview(grid_);
    // The subclass's list must be filled before the view loads: a record added afterwards has no
    // row, and layOutGrid draws no tile without one.
    readRows();
    layOutGrid();
}

void ProductTileGridController::updateLanguage(BaseViewController* sender) {
    PopBaseController::updateLanguage(sender);
    // Before loading there is no title to change; viewDidLoad sets it in the language of that
    // moment.
    if (isViewLoaded()) lblTittle_->setText(Language::text(titleKey()));
}

PopupProductTile* ProductTileGridController::tileAt(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return index >= 0 && std::size_t(index) < tiles_.size() ? tiles_[std::size_t(index)].get() : nullptr;
}

void ProductTileGridController::readRows() {
    rows_.clear();
    auto data = DataAccessManager::sharedDataModel();
    for (std::size_t i = 0; i < recordCount(); ++i) {
        // The row is added even without a data model, so that rows_ stays in step with the
        // records; it then has no price or picture.
        rows_.push_back(rowAt(i));
        if (data) rows_.back().readAll(*data);
    }
}

void ProductTileGridController::removeRow(std::size_t index) {
    if (index < rows_.size()) rows_.erase(rows_.begin() + std::ptrdiff_t(index));
}

void ProductTileGridController::layOutGrid() {
    // Tiles are made anew each time because their tags and handlers keep the index they were made
    // with; after a deletion, the later ones would point one record too far.
    for (auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    // A tile needs both a row and a record, so the shorter list decides.
    const std::size_t n = std::min(rows_.size(), recordCount());
    if (n < 1) return;
    const double width = grid_->bounds().width();
    for (std::size_t i = 0; i < n; ++i) {
        const int index = int(i);
        const ProductTileRow& row = rows_[i];
        auto tile = std::make_shared<PopupProductTile>(tileFrame(index, firstTileX(), width));
        // The third favourite gets 3002, the third related product 3502.
        tile->setTag(tagBase() + index);
        gfx::Image picture = PublicFunction::getLocalImage(row.thumbnail(), PublicFunction::ProductImage);
        if (fitsImage()) PublicFunction::ImageViewSetImg(tile->productImageView.get(), picture);
        else tile->productImageView->setImage(picture);
        tile->nameLabel->setText(nameAt(i).value_or(""));
        tile->skuLabel->setText(skuAt(i).value_or(""));
        tile->setRow(row);
        decorateTile(*tile, index);
        // The last column, index 4, 9, 14 and so on, has no neighbour to be divided from.
        tile->devideImageView->setHidden(index % kPerRow == kPerRow - 1);
        // Tiles are wider than their place in the row: the divider stands where the next one begins.
        const double place = std::min(kCellWidth, width / kPerRow);
        // In a grid 1009 wide the place is 201.8, not the tile's 220, so the line stands at x
        // 200.8.
        tile->devideImageView->setFrame({place - 1, 20, 1, 175});
        for (auto* label : {tile->nameLabel.get(), tile->skuLabel.get()}) {
            gfx::Rect r = label->frame();
            // Keeps the text 4 short of the next tile: with a place of 201.8 and x 20, the width
            // drops from 180 to 177.8.
            label->setFrame({r.x(), r.y(), std::min(r.width(), place - r.x() - 4), r.height()});
        }
        tile->imageButton->addTarget(ui::Control::Event::TouchUpInside,
                                     [this, index](ui::Control&) { didSelectedImage(index); });
        tile->cartButton->addTarget(ui::Control::Event::TouchUpInside,
                                    [this, index](ui::Control&) { addToOrder(index); });
        grid_->addSubview(tile);
        tiles_.push_back(tile);
    }
    grid_->setContentSize({width, contentHeightFor(n, grid_->bounds().height())});
}

void ProductTileGridController::didSelectedImage(int index) {
    RecordList<vantorel_product_Entity> products;
    // A product the catalogue no longer shows goes in as null instead of being skipped, so that
    // index still names the tapped one.
    for (std::size_t i = 0; i < recordCount(); ++i) products.push_back(productAt(i));
    closeAndShowProduct(products, index);
}

void ProductTileGridController::addToOrder(int index) {
    if (index < 0 || std::size_t(index) >= recordCount()) return;
    auto product = productAt(std::size_t(index));
    if (!product) {
        // Never an empty line for a product the catalogue no longer shows.
        catalog::toast("FAILED");
        return;
    }
    selectTag_ = index;
    // The chooser points at the tile where it lies on the screen.
    gfx::Rect f = tiles_[std::size_t(index)]->frame(), g = grid_->frame();
    // Turns grid coordinates into those of the view: a tile at 408.6, 215 in a grid at 15, 55 that
    // is scrolled down by 100 gives 423.6, 170.
    gfx::Rect anchor{f.x() + g.x(), f.y() + g.y() - grid_->contentOffset().y, f.width(), f.height()};
    ordering_.addFromList(product, view(), anchor, chooserSize());
}

std::shared_ptr<vantorel_product_Entity> ProductFavoriteController::productAt(std::size_t index) const {
    // Drawing never comes here, taps do. Each call asks the store, so a tap on a picture makes one
    // query for each favourite.
    return DataAccessManager::sharedDataModel()->getProductByProductId(favArray[index]->product_id);
}

void ProductFavoriteController::viewDidLoad() {
    ProductTileGridController::viewDidLoad();
    // Spans y 5 to 39, in the strip above the grid, which starts at 55.
    removeAllBtn_ = std::make_shared<ui::Button>(gfx::Rect{20, 5, 100, 34});
    PublicFunction::initializeToButtonHeight34(removeAllBtn_.get());
    removeAllBtn_->setTitle(Language::text("REMOVEALL"));
    removeAllBtn_->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { removeAllFavorites(); });
    view()->addSubview(removeAllBtn_);
}

void ProductFavoriteController::updateLanguage(BaseViewController* sender) {
    ProductTileGridController::updateLanguage(sender);
    // The button does not exist until viewDidLoad has run.
    if (removeAllBtn_) removeAllBtn_->setTitle(Language::text("REMOVEALL"));
}

void ProductFavoriteController::decorateTile(PopupProductTile& tile, int index) {
    // Spans x 155 to 185, inside the 201.8 that a favourite's tile has before the next one
    // overlaps it.
    auto remove = std::make_shared<ui::Button>(gfx::Rect{kCellWidth - 65, 5, 30, 30});
    remove->setImage(SkinManager::resourceImageNamed("file-del.png"));
    remove->setTag(tile.tag());
    remove->addTarget(ui::Control::Event::TouchUpInside, [this, index](ui::Control&) { deleteSingleFavorite(index); });
    tile.addSubview(remove);
}

void ProductFavoriteController::deleteSingleFavorite(int index) {
    if (index < 0 || std::size_t(index) >= favArray.size()) return;
    fnd::Log("deleteSingleFavorite:%d", index);
    // The product id has to be read before the erase below drops the record.
    DataAccessManager::sharedDataModel()->deleteSingleFavoriteByFavoriteId(favArray[std::size_t(index)]->product_id);
    favArray.erase(favArray.begin() + index);
    // Record and row leave at the same index, so the remaining rows stay matched without another
    // read from the store.
    removeRow(std::size_t(index));
    layOutGrid();
    // Told last, once list, rows and tiles agree; the weak reference may be empty.
    if (auto* d = favDelegate.get()) d->changeAddFavoriteButtonState();
}

void ProductFavoriteController::removeAllFavorites() {
    // With both lists empty, layOutGrid just removes the old tiles and returns.
    favArray.clear();
    rows_.clear();
    DataAccessManager::sharedDataModel()->deleteAllFavorites();
    layOutGrid();
    if (auto* d = favDelegate.get()) d->changeAddFavoriteButtonState();
}
