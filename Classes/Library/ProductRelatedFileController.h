#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryFileLists.h"
#include "Classes/Library/LibraryFileOpener.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <vector>

class ProductRelatedFileController;

// Who takes the popup away again (the product detail screen).
class ProductRelatedFileDelegate : public ui::Referable {
public:
    virtual void dismissPopController(ProductRelatedFileController* popup) = 0;
};

// The documents attached to one product, full screen, as tiles that download,
// pause, resume, update, describe and open as the library's grid does; no
// sorting, search, categories or delete.
class ProductRelatedFileController : public BaseViewController,
                                     public ui::GridViewDataSource,
                                     public ui::GridViewDelegate,
                                     public LibraryDetailCellDelegate,
                                     public FileDescripionDelegate,
                                     public SaleslibraryModelDelegate,
                                     public ui::AlertViewDelegate {
public:
    static constexpr int kDemoAlertTag = 1000;

    ~ProductRelatedFileController() override;

    LibraryFileList libfilesArray;
    std::vector<int> libFilesArrayIDS; // read once, when the view is built
    ui::WeakRef<ProductRelatedFileDelegate> delegate;
    std::shared_ptr<ui::ImageView> topBar;
    std::shared_ptr<ui::Label> lblTittle;
    std::shared_ptr<ui::Button> closeButton;
    std::shared_ptr<ui::GridView> libraryFileScrollView;
    std::shared_ptr<FileDescriptionViewController> descriptionSheet;
    // Opens over the root screen of the window this screen lies in.
    // Opens the service's sign-up page from the demo alert; handed in by the screen's builder.
    std::function<void()> openSignUpPage;
    LibraryFileOpener opener{[this] { return isViewLoaded() ? view()->window() : nullptr; }};

    void viewDidLoad() override;
    void updateLanguage(BaseViewController* sender) override;
    void close();

    int numberOfItemsInGridView(ui::GridView*) override { return int(libfilesArray.size()); }
    std::shared_ptr<ui::GridViewCell> cellForItemAtIndex(ui::GridView* grid, int index) override;
    gfx::Size portraitGridCellSizeForGridView(ui::GridView* grid) override;

    void didSelectedCell(const std::shared_ptr<vantorel_library_files_Entity>& file, int cellIndex) override;
    void didSelectedInfoButton(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void selectShowInfo(const std::shared_ptr<vantorel_library_files_Entity>& file);
    void actionButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void markButtonPressed() override { redrawTiles(); }
    void selectedFileToDownload(const std::shared_ptr<vantorel_library_files_Entity>& file);
    void selectFileToUpdateWithIndex(int index);
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override;
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void redrawTiles();

private:
    LibraryFileStates states() const;
};
