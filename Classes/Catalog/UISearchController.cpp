/*
 * Lists the hits of a product search and reads a product's details only when its row is shown.
 * cellForRowAtIndexPath() makes or finds the ProductTileRow for that place, lets it read from the
 * data store and hands it to a cell, which sets its texts and requests its thumbnail. Thumbnails
 * come through the shared ImageLoadQueueManager and may arrive after the cell has moved on to
 * another product, so each answer is checked before it is shown. An empty list still has one row,
 * which carries the "no result" text.
 */
#include "Classes/Catalog/UISearchController.h"

#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataAccessManager.h"

#include <cmath>

SearchProductCell::SearchProductCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(Style::Default, reuseIdentifier) {
    // The picture is 81 points high in a row of 82, and the texts start at 85, which leaves a gap
    // of 7 points beside it.
    productImage = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 78, 81});
    productImage->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView()->addSubview(productImage);
    productName = std::make_shared<ui::Label>(gfx::Rect{85, 5, 180, 30});
    productName->setFont(gfx::Font::fontWithName("Arial-BoldMT", 12));
    productName->setNumberOfLines(0);
    contentView()->addSubview(productName);
    productPrice = std::make_shared<ui::Label>(gfx::Rect{85, 33, 195, 21});
    productPrice->setFont(gfx::Font::fontWithName("Arial", 16));
    contentView()->addSubview(productPrice);
    productSKU = std::make_shared<ui::Label>(gfx::Rect{85, 54, 195, 21});
    productSKU->setFont(gfx::Font::fontWithName("Arial", 12));
    contentView()->addSubview(productSKU);
    accessoryType = AccessoryType::DisclosureIndicator;
}

// Each text is set even when the product or price is missing, since a reused cell still holds
// those of its previous product.
void SearchProductCell::setRow(const ProductTileRow& row) {
    productId = row.productId();
    showThumbnail(row.thumbnail());
    productName->setText(row.product ? row.product->product_name.value_or("") : "");
    productSKU->setText(row.product ? row.product->product_sku.value_or("") : "");
    productPrice->setText(row.price() ? row.price()->strPrice() : "");
}

// The thumbnail is read and fitted once, off the main thread, and kept with
// the other catalogue pictures; a row shows a kept one at once, else nothing
// until its read comes back.
void SearchProductCell::showThumbnail(const std::optional<std::string>& name) {
    auto& images = ImageLoadQueueManager::sharedInstance();
    const std::string path = PublicFunction::getLocalImagePath(name, PublicFunction::ProductImage);
    const std::string placeholder = PublicFunction::getLocalImagePath(std::nullopt, PublicFunction::ProductImage);
    const gfx::Size box = productImage->frame().size;
    // The box size is part of the key because the kept picture is already fitted to it: a box of
    // 78 by 81 gives the path followed by "@row78x81". Names without a path use the placeholder's
    // key and so share one kept picture.
    const std::string key = (path.empty() ? placeholder : path) + "@row" + std::to_string(int(box.width)) + "x" +
                            std::to_string(int(box.height));
    // Marks this request as the view's current one. The callback compares the number and drops a
    // picture whose load has been overtaken, as when the cell was reused while the read was under
    // way.
    const std::uint64_t load = images.beginLoad(productImage.get());
    // A weak pointer, so that a pending read does not keep the picture view of a discarded cell
    // alive.
    std::weak_ptr<ui::ImageView> target = productImage;
    // Shared with the callback because that may run after this method has returned, when a
    // reference to a local would dangle.
    auto shown = std::make_shared<bool>(false); // the answer may come later, on another turn
    // For a kept picture the last callback runs within this call, so the flag is already true at
    // the test that follows and the view is not emptied.
    images.readImage(
        key, path, placeholder,
        [box](const gfx::Image& image) { return PublicFunction::imageFittedInto(box, image).first; },
        [target, load, shown](const gfx::Image& fitted) {
            auto view = target.lock();
            auto& manager = ImageLoadQueueManager::sharedInstance();
            if (!view || !manager.isCurrentLoad(view.get(), load)) return;
            manager.endLoad(view.get(), load);
            *shown = true;
            // The size is cut to whole points: a fitted picture of 60.7 by 81 is shown at 60 by
            // 81.
            PublicFunction::ImageViewSetFittedImg(
                view.get(), fitted, {std::trunc(fitted.size().width), std::trunc(fitted.size().height)});
        });
    // Not kept yet: the row's earlier picture goes at once.
    if (!*shown && images.isCurrentLoad(productImage.get(), load)) PublicFunction::ImageViewSetImg(productImage.get(), gfx::Image());
}

void UISearchController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    tableView()->rowHeight = kRowHeight; // one height for all rows: no question per row over thousands of hits
}

void UISearchController::setSearchProductArray(ProductSearchHits products) {
    searchProductArray_ = std::move(products);
    // The rows are keyed by place, so those of the old list would show its products under the new
    // one.
    rows_.clear();
}

int UISearchController::numberOfRowsInSection(ui::TableView*, int) {
    // The single row of an empty list is the message built in cellForRowAtIndexPath().
    return searchProductArray_.empty() ? 1 : int(searchProductArray_.size());
}

std::shared_ptr<ui::TableViewCell> UISearchController::cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) {
    if (searchProductArray_.empty()) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCell::Style::Subtitle, "Cell");
        cell->textLabel()->setText(Language::text("NORESULT"));
        cell->detailTextLabel()->setText("");
        return cell;
    }
    // The message cell has the same identifier, so a plain cell could come back from the queue;
    // the cast then gives null and a proper one is made.
    auto cell = std::dynamic_pointer_cast<SearchProductCell>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<SearchProductCell>("Cell");
    const auto at = std::size_t(ip.row);
    // try_emplace builds a row only the first time its place is shown and afterwards returns the
    // one already there.
    ProductTileRow& row = rows_.try_emplace(at, searchProductArray_[at]).first->second;
    if (auto data = DataAccessManager::sharedDataModel()) row.readAll(*data);
    cell->setRow(row);
    return cell;
}

void UISearchController::didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath ip) {
    auto keep = shared_from_this(); // the delegate closes the popover that holds this list
    // The message row of an empty list has index 0, which is not below the size 0, so a tap on it
    // is only deselected.
    if (ip.row >= 0 && ip.row < int(searchProductArray_.size())) {
        if (auto* d = delegate.get()) d->didselectSearchResult(searchProductArray_[std::size_t(ip.row)], ip.row);
    }
    table->deselectRowAtIndexPath(ip, true);
}
