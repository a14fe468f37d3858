#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/BrowserTabView.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/LibraryTabDelegate.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"

#include <memory>
#include <vector>

// The sales-library tab: its top bar with the pane toggle and the two-tab strip
// (my library, my collection); the category pane and the file grids lie on the
// main tab controller's view while the tab is chosen (tags 6003 and 6004).
class SaleslibraryController : public BaseViewController, public LibraryTabDelegate, public BrowserTabViewDelegate {
public:
    static constexpr int kMasterViewTag = 6003;
    static constexpr int kDetailViewTag = 6004;

    ~SaleslibraryController() override;

    std::shared_ptr<BrowserTabView> tabController;
    std::shared_ptr<ui::Button> ControlMasterBtn;
    std::shared_ptr<ui::ImageView> catalogNavBgImageView;
    std::shared_ptr<ui::NavigationController> masterController, detailController;
    std::shared_ptr<LibraryCatalogController> catalogController;
    std::vector<std::shared_ptr<LibraryDetailController>> detailViewsArray;
    bool isMasterViewHidden = false;
    int tabIndex = 0;
    // The main tabs this screen lies in, set by their builder.
    ui::WeakRef<LibraryTabHost> tabHost;
    // Opens the service's sign-up page; handed on to the file grids.
    std::function<void()> openSignUpPage;
    // Shows a PDF of the grids in the reader; handed on to their openers.
    LibraryFileOpener::PdfReader pdfReader;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController* sender) override;
    void hightVersionViewDidUnload() override;

    void addLibraryView() override;
    void removeLibraryView() override;
    void ShowMasterView();
    void HideMasterView();
    void ControlMasterClicked();
    bool isMasterViewHiddened() const { return isMasterViewHidden; }
    void showMasterViewWithDetailViewChanging();
    void hiddenMasterViewWithDetailViewChanging();
    void BrowserTabViewDidSelecedAtIndex(BrowserTabView* tabView, int index) override;

private:
    void slide(bool hide);
};
