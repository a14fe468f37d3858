#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/FileDescriptionViewController.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryFileLists.h"
#include "Classes/Library/LibraryFileOpener.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Common/OrderingController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/SearchBar.h"

#include <memory>
#include <vector>

// The option box of the grid's head row: a box image and nothing else.
class LibraryCheckBox : public ui::Button {
public:
    explicit LibraryCheckBox(gfx::Rect frame);
    bool isChecked() const { return isSelected(); }
    std::function<void(LibraryCheckBox&)> changed;
};

// The file grid of one browser tab of the sales library: the whole library
// (tab 0) or my files (tab 1), filtered by category, sorted, searched; it acts
// on taps, presses and the description sheet, and follows the download manager.
class LibraryDetailController : public BaseViewController,
                                public ui::GridViewDataSource,
                                public ui::GridViewDelegate,
                                public LibraryDetailCellDelegate,
                                public FileDescripionDelegate,
                                public SaleslibraryModelDelegate,
                                public OrderingControllerDelegate,
                                public ui::SearchBarDelegate,
                                public ui::AlertViewDelegate {
public:
    static constexpr const char* kReloadCatalog = "reloadlibrarycatalog";
    static constexpr const char* kDisplayCatalog = "display_catalog";
    static constexpr const char* kShowMaster = "ShowLibraryMasterView";
    static constexpr const char* kHideMaster = "HideLibraryMasterView";
    static constexpr int kDemoAlertTag = -2;
    static constexpr int kInformAlertTag = -1;

    LibraryDetailController();
    ~LibraryDetailController() override;

    int libraryTab = 0;
    bool masterHide = false;
    int sortType = kSortDefault;
    int selectedCategory = -1;
    int selectedRow = 0;
    bool isSearching = false;
    bool isEditing = false;
    bool showCollectionInLibrary = true;
    LibraryFileList searchResultArray, libfilesArray, catalogDisplayFileArray;
    std::vector<int> libFilesArrayIDS;
    LibraryFileStates states;
    double panDistance = 0;

    std::shared_ptr<ui::GridView> productShowView;
    std::shared_ptr<ui::View> headView;
    std::shared_ptr<ui::SearchBar> searchBar;
    std::shared_ptr<ui::Label> optionLabel;
    std::shared_ptr<LibraryCheckBox> checkBox;
    std::unique_ptr<OrderingController> orderController;
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture;
    std::shared_ptr<FileDescriptionViewController> descriptionSheet;
    // Opens over the root screen of the window this screen lies in.
    // Opens the service's sign-up page from the demo alert; handed in by the screen's builder.
    std::function<void()> openSignUpPage;
    LibraryFileOpener opener{[this] { return isViewLoaded() ? view()->window() : nullptr; }};

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;

    void reloadDataWithPostNoti(bool post, bool changeTab);
    void filterAndSortArray();
    bool isInFilesIDS(const vantorel_library_files_Entity& file) const;
    // The head row and grid frames for the pane shown or slid out.
    void layoutForMasterHidden(bool hidden);
    static gfx::Rect checkBoxFrame(bool hidden, bool chinese);

    // ---- grid ----
    int numberOfItemsInGridView(ui::GridView*) override { return int(libfilesArray.size()); }
    std::shared_ptr<ui::GridViewCell> cellForItemAtIndex(ui::GridView* grid, int index) override;
    gfx::Size portraitGridCellSizeForGridView(ui::GridView*) override { return {200, 280}; }
    void redrawTiles();

    // ---- tiles and sheet ----
    void didSelectedCell(const std::shared_ptr<vantorel_library_files_Entity>& file, int cellIndex) override;
    void didSelectedInfoButton(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void didSelectedDeleteButton(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void didCellLongPressed() override;
    void handleSingleTap();
    void selectShowInfo(const std::shared_ptr<vantorel_library_files_Entity>& file);
    void actionButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void descriptionViewDeleteButtonPressed(const std::shared_ptr<vantorel_library_files_Entity>& file) override;
    void markButtonPressed() override;
    void pauseDownload(const std::shared_ptr<vantorel_library_files_Entity>& file);
    void selectedFileToDownload(const std::shared_ptr<vantorel_library_files_Entity>& file);
    void selectFileToUpdateWithIndex(int index);
    LibraryFileOpener::Outcome selectDownloadedFile(const std::optional<std::string>& fileName,
                                                    const std::optional<std::string>& type);

    // ---- download manager ----
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const std::shared_ptr<DownLoadRequestInfo>& info) override;
    void dataDownloadAtPercent(const DownLoadRequestInfo& info);
    void downloadFileFinish(const std::string& fileName);

    // ---- head row ----
    void orderingDidSelected(std::size_t index) override;
    void checkBoxViewChangedState(LibraryCheckBox& box);
    void searchBarTextDidBeginEditing(ui::SearchBar* bar) override;
    void textDidChange(ui::SearchBar* bar, const std::string& text) override;
    void displayCatalog(const void* pane);
    void panMove(ui::GestureRecognizer& recognizer);
    // One step of the swipe: the recogniser's state and its translation since the start.
    void panStep(ui::GestureRecognizer::State state, double translationX);

    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;

private:
    void search(const std::string& text);
};
