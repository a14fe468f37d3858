/*
 * Shows the products as a five-column table under its own title bar and header strip, and opens a
 * product's detail screen from its picture. The column descriptions made by loadData drive the
 * header labels, the cells that makeCell builds and the contents that fillCell puts in them, so
 * loadData has to run before either is made. A cell is built empty and filled later; the row
 * number travels in the button's tag and leads a tap back to multiColumnTableData. That list is
 * replaced as a whole whenever the products are read again, and the table is reloaded after it.
 */
#include "Classes/Catalog/InventoryViewController.h"

#include "Classes/Catalog/ImageLoadQueueManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"

namespace {

// The arrays down to kRowAlign run in parallel, one entry per column, and loadData pairs them with
// its messages by the same index. A new column needs an entry in each of them and higher counts in
// loadData.
const char* const kTitleKeys[] = {"SKU", "IMAGE", "PRODUCTNAME", "DESCRIPTION", "QUANTITY"};
// Each column starts where the widths before it end, here at 0, 105, 305, 505 and 895; the last
// one ends at 995 of the table's 1024 points.
const double kWidths[] = {105, 200, 200, 390, 100};
const double kHeaderLeft[] = {46, 5, 50, 5, 10};
const int kHeaderAlign[] = {0, 1, 0, 1, 1};
const int kRowType[] = {2, 1, 0, 0, 0};
const double kRowLeft[] = {20, 0, 40, 5, 10};
// This reaches label cells only; makeCell does not pass the alignment on to buttons.
const int kRowAlign[] = {1, 0, 0, 0, 1};

// A value other than 1 gives left alignment.
gfx::TextAlignment alignmentOf(int alignment) {
    return alignment == 1 ? gfx::TextAlignment::Center : gfx::TextAlignment::Left;
}

// Empty when the product has no image record or the record has no thumbnail name. A path returned
// here may still name a file that does not exist; fillCell tests for both and falls back to the
// default picture.
std::string thumbnailPath(const vantorel_product_Entity& product) {
    auto image = DataAccessManager::sharedDataModel()->getImageByKeyId(product.product_id);
    if (!image || !image->image_thumb_address) return {};
    return PublicFunction::filePathWithName(*image->image_thumb_address, PublicFunction::ProductImage);
}

} // namespace

InventoryViewController::InventoryViewController() = default;

InventoryViewController::~InventoryViewController() = default;

// The factory is just stored here; tapImage hands it to each detail screen it opens.
std::shared_ptr<ui::ViewController>
InventoryViewController::makeTabRoot(ProductDetailController::RelatedFilesFactory relatedFiles) {
    // The main tabs put it into the tab's navigation controller.
    auto root = std::make_shared<InventoryViewController>();
    root->relatedFilesScreen = std::move(relatedFiles);
    return root;
}

void InventoryViewController::loadData() {
    numberOfColumns = 5;
    // The lists are emptied first, so a second call replaces the columns instead of appending five
    // more.
    multiColumnTableHeaderInfos.clear();
    multiColumnTableRegularCellInfos.clear();
    multiColumnTableHeaderTitles.clear();
    using Message = std::function<std::string(const vantorel_product_Entity&)>;
    // The order must match the columns. A missing SKU, name or description becomes empty text, and
    // the second entry yields a file path instead of text to show.
    const Message messages[] = {
        [](const vantorel_product_Entity& p) { return p.product_sku.value_or(""); },
        [](const vantorel_product_Entity& p) { return thumbnailPath(p); },
        [](const vantorel_product_Entity& p) { return p.product_name.value_or(""); },
        [](const vantorel_product_Entity& p) { return p.product_s_desc.value_or(""); },
        [](const vantorel_product_Entity& p) { return PublicFunction::intFormate(p.product_stock); },
    };
    for (int k = 0; k < 5; ++k) {
        MultiColumnTableCellInfo header;
        header.textFont = gfx::Font::boldSystemFontOfSize(17);
        header.topMargin = 5;
        header.cellType = 3;
        header.leftMargin = kHeaderLeft[k];
        header.alignment = kHeaderAlign[k];
        header.cellWidth = kWidths[k];
        multiColumnTableHeaderInfos.push_back(header);
        multiColumnTableHeaderTitles.push_back(Language::text(kTitleKeys[k]));

        // Width and height stay 0 here; newCellForColumn sets them before a cell is made from this
        // description.
        MultiColumnTableCellInfo row;
        row.cellType = kRowType[k];
        // An image cell keeps textFont empty, and makeCell then leaves the button's font alone.
        if (row.cellType != 1) row.textFont = gfx::Font::systemFontOfSize(14);
        row.leftMargin = kRowLeft[k];
        row.topMargin = row.cellType == 1 ? 0 : 5;
        row.alignment = kRowAlign[k];
        row.message = messages[k];
        multiColumnTableRegularCellInfos.push_back(row);
    }
    multiColumnTableData = DataAccessManager::sharedDataModel()->getAllProducts();
}

void InventoryViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::clearColor());
    // The screen draws its own bar in navigationView_, so the navigation controller's bar has to
    // be out of the way.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    lastViewVerticalPosition_ = 0;
    loadData();

    navigationView_ = std::make_shared<ui::ImageView>(gfx::Rect{-2, 0, 1026, 45});
    navigationView_->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    navigationView_->setUserInteractionEnabled(true);
    title_ = std::make_shared<ui::Label>(gfx::Rect{362, 5, 300, 30});
    title_->setTextColor(gfx::Color::whiteColor());
    title_->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    title_->setTextAlignment(gfx::TextAlignment::Center);
    title_->setText(Language::text("INVENTORY_"));
    navigationView_->addSubview(title_);
    view()->addSubview(navigationView_);
    // This is the running y position for the next part: 45 below the bar, then 85 below the header
    // strip, where the table begins.
    lastViewVerticalPosition_ = 45;

    // The strip stands in for the table's own header row, whose height is given as 0. It lies
    // outside the table, so it stays in place while the rows scroll.
    tableHeaderView_ = std::make_shared<ui::View>(gfx::Rect{0, lastViewVerticalPosition_, 1024, 40});
    auto strip = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 40});
    strip->setImage(SkinManager::skinFromImageName("quote-topbar.png"));
    tableHeaderView_->addSubview(strip);
    // x is the left edge of the current column. For the third column it is 305; with a left margin
    // of 50 the label starts at 355 and is 150 wide and 35 high.
    double x = 0;
    labelArray.clear();
    for (int k = 0; k < numberOfColumns; ++k) {
        const auto& info = multiColumnTableHeaderInfos[std::size_t(k)];
        auto label = std::make_shared<ui::Label>(gfx::Rect{x + info.leftMargin, info.topMargin,
                                                           info.cellWidth - info.leftMargin - info.rightMargin,
                                                           40 - info.topMargin - info.bottomMargin});
        if (info.textFont) label->setFont(*info.textFont);
        label->setTextAlignment(alignmentOf(info.alignment));
        label->setText(multiColumnTableHeaderTitles[std::size_t(k)]);
        tableHeaderView_->addSubview(label);
        labelArray.push_back(label);
        x += info.cellWidth;
    }
    view()->addSubview(tableHeaderView_);
    lastViewVerticalPosition_ += 40;

    // The table gets what is left below the strip, less 66 points: a view 748 high gives 748 - 66
    // - 85 = 597.
    const double height = view()->bounds().height() - 66 - lastViewVerticalPosition_;
    tblView_ = std::make_shared<ui::MultiColumnTableView>(gfx::Rect{0, lastViewVerticalPosition_, 1024, height});
    tblView_->boldSeparatorLineWidth = 0;
    tblView_->boldSeparatorLineColor = gfx::Color::rgba(0.5, 0, 0.5);
    tblView_->normalSeparatorLineWidth = 0;
    tblView_->sectionHeaderEnabled = false;
    tblView_->topHeaderBackgroundColor = gfx::Color::rgb255(179, 168, 178);
    // From here on the table asks this object for its columns, rows and cells, so the lists built
    // by loadData must already be filled.
    tblView_->setDataSource(this);
    view()->addSubview(tblView_);
    tblView_->reloadData();
}

// Hides the bar again because tapImage shows it for the detail screen. The table is tested because
// it does not exist until viewDidLoad has run.
void InventoryViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    multiColumnTableData = DataAccessManager::sharedDataModel()->getAllProducts();
    if (tblView_) tblView_->reloadData();
}

// Renews both the title list and the labels made from it, without rebuilding the strip. The loop
// stops at the shorter of the two, so without labels just the list changes.
void InventoryViewController::setColumnTitles() {
    multiColumnTableHeaderTitles.clear();
    for (const char* key : kTitleKeys) multiColumnTableHeaderTitles.push_back(Language::text(key));
    for (std::size_t k = 0; k < labelArray.size() && k < multiColumnTableHeaderTitles.size(); ++k) {
        labelArray[k]->setText(multiColumnTableHeaderTitles[k]);
    }
}

void InventoryViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // The title label is made in viewDidLoad, which picks up the current language by itself.
    if (!isViewLoaded()) return;
    title_->setText(Language::text("INVENTORY_"));
    setColumnTitles();
}

double InventoryViewController::widthForColumn(ui::MultiColumnTableView*, int column) {
    return column >= 0 && std::size_t(column) < multiColumnTableHeaderInfos.size()
               ? multiColumnTableHeaderInfos[std::size_t(column)].cellWidth
               : 0;
}

std::shared_ptr<ui::View> InventoryViewController::topLeftHeaderCell(ui::MultiColumnTableView*) {
    return std::make_shared<ui::View>();
}

// Builds an empty cell: a container whose first subview is the button or label. fillCell and
// headerCellForColumn look for it in that place, so nothing may be added before it. The content is
// the cell less its margins: a name cell of 200 x 120 with 40 left and 5 on top leaves 160 x 115.
std::shared_ptr<ui::View> InventoryViewController::makeCell(const MultiColumnTableCellInfo& info) {
    auto container = std::make_shared<ui::View>(gfx::Rect{0, 0, info.cellWidth, info.cellHeight});
    gfx::Rect content{info.leftMargin, info.topMargin, info.contentWidth(), info.contentHeight()};
    if (info.cellType == 1 || info.cellType == 2) {
        auto button = std::make_shared<ui::Button>(content);
        if (info.textFont) button->titleLabel()->setFont(*info.textFont);
        button->setTitleColor(gfx::Color::blackColor());
        if (info.cellType == 1) {
            // The tag is read when the tap comes, not when the cell is built, so a reused cell
            // reports the row it was last filled for.
            button->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { tapImage(c.tag()); });
            auto picture = std::make_shared<ui::ImageView>(gfx::Rect{{0, 0}, content.size});
            // The picture covers the whole button and would otherwise take its touches. It is
            // added last because fillCell expects it as the button's last subview.
            picture->setUserInteractionEnabled(false);
            button->addSubview(picture);
        } else {
            button->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { skuTap(c.tag()); });
        }
        container->addSubview(button);
    } else {
        auto label = std::make_shared<ui::Label>(content);
        label->setTextAlignment(alignmentOf(info.alignment));
        if (info.textFont) label->setFont(*info.textFont);
        if (info.cellType == 0) {
            // 0 lifts the limit on the number of lines, so long names and descriptions wrap within
            // the cell.
            label->setNumberOfLines(0);
            label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        }
        container->addSubview(label);
    }
    return container;
}

std::shared_ptr<ui::View> InventoryViewController::headerCellForColumn(ui::MultiColumnTableView*, int column) {
    if (column < 0 || std::size_t(column) >= multiColumnTableHeaderInfos.size()) {
        fnd::Log("MultiColumnTable does not have any columns");
        return nullptr;
    }
    // This is a copy, so the header height of 40 does not end up in the stored description.
    MultiColumnTableCellInfo info = multiColumnTableHeaderInfos[std::size_t(column)];
    info.cellHeight = 40;
    auto cell = makeCell(info);
    if (auto* label = dynamic_cast<ui::Label*>(cell->subviews().front().get())) {
        label->setText(multiColumnTableHeaderTitles[std::size_t(column)]);
    }
    return cell;
}

std::shared_ptr<ui::View> InventoryViewController::sectionHeaderCellForColumn(ui::MultiColumnTableView*, int,
                                                                              int column) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, widthForColumn(nullptr, column), 40});
    label->setBackgroundColor(gfx::Color::rgba(1, 1, 0));
    return label;
}

gfx::Color InventoryViewController::backgroundColorForRow(ui::MultiColumnTableView*, ui::IndexPath indexPath) {
    // Rows 1, 3, 5 and so on get the light grey, row 0 and the other even rows white.
    return indexPath.row % 2 == 1 ? gfx::Color::rgb255(249, 249, 249) : gfx::Color::whiteColor();
}

std::shared_ptr<ui::View> InventoryViewController::newCellForColumn(ui::MultiColumnTableView*, ui::IndexPath,
                                                                    int column) {
    if (column < 0 || std::size_t(column) >= multiColumnTableRegularCellInfos.size() ||
        std::size_t(column) >= multiColumnTableHeaderInfos.size()) {
        fnd::Log("No information found for this cell.");
        return nullptr;
    }
    // This is a reference, so the sizes are written into the stored description. The width comes
    // from the header list, which keeps the cells in line with their headings.
    MultiColumnTableCellInfo& info = multiColumnTableRegularCellInfos[std::size_t(column)];
    info.cellWidth = multiColumnTableHeaderInfos[std::size_t(column)].cellWidth;
    info.cellHeight = kRowHeight;
    return makeCell(info);
}

// The cell may have served another row before, so the tag and contents are set anew each time. A
// bad column, a row beyond the list or a null product leaves the cell as it was.
void InventoryViewController::fillCell(ui::MultiColumnTableView*, ui::View* cell, ui::IndexPath indexPath, int column) {
    if (!cell || cell->subviews().empty() || column < 0 ||
        std::size_t(column) >= multiColumnTableRegularCellInfos.size())
        return;
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= multiColumnTableData.size()) return;
    const MultiColumnTableCellInfo& info = multiColumnTableRegularCellInfos[std::size_t(column)];
    const auto& product = multiColumnTableData[std::size_t(indexPath.row)];
    if (!info.message || !product) return;
    const std::string content = info.message(*product);
    ui::View* inner = cell->subviews().front().get();
    if (info.cellType == 2) {
        auto* button = static_cast<ui::Button*>(inner);
        button->setTag(indexPath.row);
        button->setTitle(content);
    } else if (info.cellType == 1) {
        auto* button = static_cast<ui::Button*>(inner);
        button->setTag(indexPath.row);
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(button->subviews().back());
        if (!picture) return;
        // Only whether the file is there is asked here; it is read on the loader's queue.
        std::string path = !content.empty() && fnd::FileManager::fileExists(content)
                               ? content
                               : SkinManager::resourceImagePathNamed("fileDefault.png");
        // All cells share this screen as owner, so unique has to stay false: with true, each
        // picture would cancel those of other cells still waiting. The picture is fitted to the
        // button, 200 x 120 points.
        ImageLoadQueueManager::sharedInstance().loadImageAtPath(picture, path, false, this, false,
                                                                button->bounds().size);
    } else if (auto* label = dynamic_cast<ui::Label*>(inner)) {
        label->setText(content);
    }
}

// The queue is shared, so reads started by other screens are waited for too. The pictures
// themselves appear later, on turns of the main loop.
void InventoryViewController::waitForImageReads() { ImageLoadQueueManager::sharedInstance().waitForReads(); }

// The detail screen gets its product, delegate and back button before it is pushed, so they are in
// place when it comes up. A row outside the list, or a missing navigation controller, makes the
// tap do nothing.
void InventoryViewController::tapImage(int row) {
    if (row < 0 || std::size_t(row) >= multiColumnTableData.size()) return;
    auto* nav = navigationController();
    if (!nav) return;
    const auto& product = multiColumnTableData[std::size_t(row)];
    auto detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(product);
    detail->setProductID(product->product_id);
    detail->setDelegate(this);
    detail->relatedFilesScreen = relatedFilesScreen;

    auto backButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 78, 34});
    PublicFunction::initializeToBackButtonHeight34(backButton.get());
    backButton->setTitle(Language::text("BACK"));
    // This is the overload that takes the control; back() without arguments is the detail screen's
    // delegate call and does nothing here.
    backButton->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control& c) { back(c); });
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = backButton;
    detail->navigationItem().leftBarButtonItem = item;

    nav->pushViewController(detail, true);
    nav->setNavigationBarHidden(false);
    // One bar picture however many products are opened.
    ui::NavigationBar* bar = nav->navigationBar();
    if (!barImage_) barImage_ = std::make_shared<ui::ImageView>(SkinManager::skinFromImageName("topbar-bg.png"));
    barImage_->setFrame({-1, 0, bar->bounds().width() + 1, bar->bounds().height()});
    // Index 0 puts the picture behind the bar's other views. On later visits it is already there
    // and just its frame is renewed.
    if (barImage_->superview() != bar) bar->insertSubview(barImage_, 0);

    // Asking for the view makes sure it is loaded before its arrows and swipe recognizers are used
    // below. They are switched off because this screen passes no neighbouring products along.
    detail->view();
    detail->tapToLeftProduct->setHidden(true);
    detail->tapToRightProduct->setHidden(true);
    for (auto& recognizer : detail->swipeGestureRecognizers) detail->view()->removeGestureRecognizer(recognizer.get());
}

// Pops a detail screen and nothing else: it needs two controllers and a ProductDetailController on
// top. A second call after the pop therefore changes nothing.
void InventoryViewController::back(ui::Control&) {
    auto* nav = navigationController();
    if (!nav || nav->viewControllers().size() < 2) return;
    if (!dynamic_cast<ProductDetailController*>(nav->topViewController())) return;
    nav->popViewControllerAnimated(true);
    nav->setNavigationBarHidden(true);
    multiColumnTableData = DataAccessManager::sharedDataModel()->getAllProducts();
    if (tblView_) tblView_->reloadData();
}
