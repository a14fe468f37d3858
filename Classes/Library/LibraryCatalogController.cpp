/*
 * Builds the category pane and keeps it in step with the document grid through two notifications.
 * Choosing a row posts kDisplayCatalog with the pane's state; the grid answers with
 * kReloadCatalog, from which the pane copies the file list, tab, category and row. Row 0 stands
 * for all files and row n for cataArr[n - 1], so the table has one row more than the array. In
 * clickIndex, -1 means all files and 0 the uncategorised ones.
 */
#include "Classes/Library/LibraryCatalogController.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <any>

namespace {
// Cuts white space from both ends and keeps it inside. For " Tea \n" the first kept index is 1 and
// the last is 3, so 3 - 1 + 1 = 3 characters remain.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    // A text of nothing but white space ends here; substr with npos as its start would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}
} // namespace

// The identifier "Cell" must match the one cellForRowAtIndexPath dequeues with, or rows are never
// reused. The title ends at x 175 and the count starts at 180, so the two do not overlap.
LibraryCatalogCell::LibraryCatalogCell() : ui::TableViewCell(Style::Default, "Cell") {
    setBackgroundColor(gfx::Color::clearColor());
    lbTitle = std::make_shared<ui::Label>(gfx::Rect{15, 20, 160, 20});
    lbTitle->setTextColor(gfx::Color::whiteColor());
    lbTitle->setBackgroundColor(gfx::Color::clearColor());
    contentView()->addSubview(lbTitle);
    lbcount = std::make_shared<ui::Label>(gfx::Rect{180, 20, 45, 20});
    lbcount->setTextAlignment(gfx::TextAlignment::Right);
    lbcount->setTextColor(gfx::Color::whiteColor());
    lbcount->setBackgroundColor(gfx::Color::clearColor());
    contentView()->addSubview(lbcount);
    imgline = std::make_shared<ui::ImageView>(gfx::Rect{1, 60, 242, 2});
    imgline->setImage(SkinManager::skinFromImageName(std::string("line-h.png")));
    contentView()->addSubview(imgline);
    auto selected = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 244, 58});
    selected->setImage(SkinManager::skinFromImageName(std::string("navon-bg.png")));
    setSelectedBackgroundView(selected);
}

// Sets text and fonts for row 0 only. For other rows it just clears the flag, and
// cellForRowAtIndexPath must then set the title and both fonts, because a reused cell may still
// carry the bold look of row 0.
void LibraryCatalogCell::setIsFirstLine(bool first) {
    isFirstLine = first;
    if (!first) return;
    lbTitle->setText(Language::text("ALL"));
    lbTitle->setFont(gfx::Font::boldSystemFontOfSize(16));
    lbcount->setFont(gfx::Font::boldSystemFontOfSize(16));
}

// The observer's lambda holds a raw this, so it must be gone before the pane is.
LibraryCatalogController::~LibraryCatalogController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void LibraryCatalogController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(gfx::Color::clearColor());
    tableimgbg = std::make_shared<ui::ImageView>(gfx::Rect{0, 64, 244, 723});
    tableimgbg->setImage(SkinManager::skinFromImageName(std::string("left-nav.png")));
    root->addSubview(tableimgbg);
    catatable = std::make_shared<ui::TableView>(gfx::Rect{0, 64, 244, 718});
    catatable->setBackgroundColor(gfx::Color::clearColor());
    catatable->separatorStyle = ui::TableView::SeparatorStyle::None;
    catatable->rowHeight = 60;
    catatable->setDataSource(this);
    catatable->setDelegate(this);
    root->addSubview(catatable);
    catatitlebg = std::make_shared<ui::ImageView>(gfx::Rect{0, 20, 244, 44});
    catatitlebg->setImage(SkinManager::skinFromImageName(std::string("topnavbar.png")));
    catatitlelb = std::make_shared<ui::Label>(gfx::Rect{72, 7, 100, 30});
    catatitlelb->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    catatitlelb->setTextAlignment(gfx::TextAlignment::Center);
    catatitlelb->setTextColor(gfx::Color::whiteColor());
    catatitlelb->setBackgroundColor(gfx::Color::clearColor());
    catatitlelb->setText(Language::text("CATEGORY"));
    catatitlebg->addSubview(catatitlelb);
    root->addSubview(catatitlebg);
    // Added last, so it lies over the table; its right edge, 160 + 84 = 244, meets the pane's.
    shadowImageView = std::make_shared<ui::ImageView>(gfx::Rect{160, 20, 84, 748});
    shadowImageView->setImage(SkinManager::resourceImageNamed("shadow_navbar"));
    root->addSubview(shadowImageView);
    clickIndex = -1;
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
}

void LibraryCatalogController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    cataArr = DataAccessManager::sharedDataModel()->getLibraryCategorys();
    addUncategorized();
    // Registered under this as the owner, which is the key the destructor removes it by.
    fnd::NotificationCenter::defaultCenter().addObserver(this, LibraryDetailController::kReloadCatalog,
                                                         [this](const fnd::Notification& n) {
                                                             bool changeTab = false;
                                                             // The pointer form of any_cast gives null for an
                                                             // absent or non-bool value instead of throwing, so
                                                             // such a notification counts as a plain reload.
                                                             if (auto* flag = std::any_cast<bool>(&n.userInfo))
                                                                 changeTab = *flag;
                                                             reloadlibrarycatalog(n.object, changeTab);
                                                         });
}

// Appends a made-up category with id 0 when the database has files without a category. Call it
// once after each fresh load of cataArr, since a second call would add a second row. With three
// real categories it gets ordering 3 and appears as table row 4.
void LibraryCatalogController::addUncategorized() {
    if (DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(0).empty()) return;
    auto row = std::make_shared<vantorel_library_category_Entity>();
    row->categoryID = 0;
    row->name = Language::text("UNCATEGORIZED");
    row->published = 1;
    row->ordering = int(cataArr.size());
    cataArr.push_back(row);
}

// Reloads only when the shared flag says "YES". The lookup uses find, so a missing flag is not
// created, and setting it to "NO" afterwards keeps the next appearance from loading again.
void LibraryCatalogController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    auto config = ConfigManager::sharedInstance();
    auto flag = config->flagDic().find("Needreloadlibrary");
    if (flag == config->flagDic().end() || flag->second != "YES") return;
    auto data = DataAccessManager::sharedDataModel();
    cataArr = data->getLibraryCategorys();
    libFilesArray = data->getAllLibFiles();
    addUncategorized();
    config->flagDic()["Needreloadlibrary"] = "NO";
    // Must come before selectTopCell: it sets m_selectRow to -1, without which
    // didSelectRowAtIndexPath would see row 0 as already chosen and never tell the grid.
    removeSelectFlag();
    catatable->reloadData();
    selectTopCell(catatable.get());
}

void LibraryCatalogController::removeSelectFlag() {
    if (catatable) catatable->reloadData();
    clickIndex = -1;
    m_selectRow = -1;
}

// Marks the row and then runs the selection handler itself, so the grid is notified. highlight, by
// contrast, only marks.
void LibraryCatalogController::selectTopCell(ui::TableView* table) {
    if (!table) return;
    table->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0), false, ui::TableView::ScrollPosition::Top);
    didSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
}

// Expects a row from 0 to cataArr.size(). With categories 3 and 0 and files in 3, 3 and 0, row 0
// gives 3, row 1 gives 2 and row 2 gives 1.
int LibraryCatalogController::countForRow(int row) const {
    if (row == 0) return int(libFilesArray.size());
    const int category = cataArr[std::size_t(row - 1)]->categoryID;
    int n = 0;
    for (const auto& f : libFilesArray)
        if (f->category == category) ++n;
    return n;
}

std::shared_ptr<ui::TableViewCell> LibraryCatalogController::cellForRowAtIndexPath(ui::TableView* table,
                                                                                   ui::IndexPath indexPath) {
    // Null when no cell waits for reuse or it has another type; a new one is made then.
    auto cell = std::dynamic_pointer_cast<LibraryCatalogCell>(table->dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = std::make_shared<LibraryCatalogCell>();
    const int row = indexPath.row;
    cell->setIsFirstLine(row == 0);
    if (row > 0) {
        const auto& category = *cataArr[std::size_t(row - 1)];
        if (category.categoryID != 0) {
            cell->lbTitle->setText(trimmed(category.name.value_or("")));
            cell->lbTitle->setFont(gfx::Font::systemFontOfSize(16));
        } else {
            // Read from the language table on each draw rather than from the row's stored name, so
            // a language change shows without rebuilding cataArr.
            cell->lbTitle->setText(Language::text("UNCATEGORIZED"));
            cell->lbTitle->setFont(gfx::Font::italicSystemFontOfSize(16));
        }
        cell->lbcount->setFont(gfx::Font::systemFontOfSize(16));
    }
    cell->lbcount->setText("(" + std::to_string(countForRow(row)) + ")");
    return cell;
}

void LibraryCatalogController::didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) {
    const int row = indexPath.row;
    // A second tap on the chosen row posts nothing.
    if (row == m_selectRow) return;
    m_selectRow = row;
    clickIndex = row == 0 ? -1 : cataArr[std::size_t(row - 1)]->categoryID;
    // The cast matters: the pane has several base classes, and the receiver turns the untyped
    // pointer straight back into a LibraryCatalogState. Passing plain this could hand over a
    // different address.
    fnd::NotificationCenter::defaultCenter().post(LibraryDetailController::kDisplayCatalog,
                                                  static_cast<const LibraryCatalogState*>(this));
}

// Marks a row without posting, so it can follow the grid's message without starting another round.
// A row outside the table falls back to 0: with three categories rows 0 to 3 are valid and 4
// becomes 0.
void LibraryCatalogController::highlight(int row) {
    if (!catatable) return;
    if (row < 0 || row >= numberOfRowsInSection(catatable.get(), 0)) row = 0;
    catatable->selectRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), false, ui::TableView::ScrollPosition::None);
}

void LibraryCatalogController::reloadlibrarycatalog(const void* object, bool changeTab) {
    // The grid posts itself; only grids post this notification.
    const auto* grid = static_cast<const LibraryDetailController*>(object);
    if (!grid) return;
    const bool sameTab = tabIndex == grid->libraryTab;
    // A plain reload counts only from the grid of the shown tab, and a tab change only from a grid
    // of another tab. With the pane on tab 0, a grid of tab 1 is ignored when changeTab is false
    // and taken over when it is true.
    if (changeTab == sameTab) return;
    if (catatable) {
        auto selected = catatable->indexPathForSelectedRow();
        catatable->deselectRowAtIndexPath(selected.value_or(ui::IndexPath::indexPathForRow(0, 0)), false);
    }
    // Copied together with the tab and selection even before the table exists, so the counts and
    // clickIndex belong to the same grid.
    libFilesArray = grid->catalogDisplayFileArray;
    tabIndex = grid->libraryTab;
    clickIndex = grid->selectedCategory;
    m_selectRow = grid->selectedRow;
    if (!catatable) return;
    catatable->reloadData();
    // Category -1 means row 0 whatever row the grid holds. Done after the reload, when the rows
    // match the new list.
    highlight(clickIndex == -1 ? 0 : m_selectRow);
}

void LibraryCatalogController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // Without a table the view has not been built, and viewDidLoad will read the texts in the new
    // language.
    if (!catatable) return;
    catatitlelb->setText(Language::text("CATEGORY"));
    // Noted before the reload so the same row can be marked again; row 0 stands in when nothing is
    // selected.
    auto selected = catatable->indexPathForSelectedRow();
    const int row = selected ? selected->row : 0;
    catatable->reloadData();
    catatable->deselectRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0), false);
    highlight(row);
}
