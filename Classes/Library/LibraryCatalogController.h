#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/LibraryFileLists.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <memory>

class LibraryCatalogCell : public ui::TableViewCell {
public:
    LibraryCatalogCell();
    std::shared_ptr<ui::Label> lbTitle, lbcount;
    std::shared_ptr<ui::ImageView> imgline;
    bool isFirstLine = false;
    void setIsFirstLine(bool first);
};

// The category pane of the sales library: "ALL" and the library categories,
// each with the number of files the shown grid counts, and the uncategorised
// row when some files have no category. Follows the grid of the shown tab.
class LibraryCatalogController : public BaseViewController,
                                 public LibraryCatalogState,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    ~LibraryCatalogController() override;

    std::shared_ptr<ui::TableView> catatable;
    std::shared_ptr<ui::ImageView> tableimgbg, catatitlebg, shadowImageView;
    std::shared_ptr<ui::Label> catatitlelb;
    RecordList<vantorel_library_category_Entity> cataArr;
    LibraryFileList libFilesArray;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;
    void addUncategorized();
    void removeSelectFlag();
    void selectTopCell(ui::TableView* table);
    void reloadlibrarycatalog(const void* grid, bool changeTab);
    // The files of the pane's list in the category (all of them for row 0).
    int countForRow(int row) const;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(cataArr.size()) + 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 60; }
    void didSelectRowAtIndexPath(ui::TableView* table, ui::IndexPath indexPath) override;

private:
    void highlight(int row);
};
