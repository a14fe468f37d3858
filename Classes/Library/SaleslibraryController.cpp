/*
 * Runs the library screen: a top bar with a pane toggle and a two-tab strip on its own view, plus
 * a category pane and a stack of file grids that it lays on the tab host's view. The first load
 * creates the two navigation controllers, which outlive later view reloads, and each load ends by
 * trying to place them. The pane is opened or closed by the toggle button or by notifications, and
 * both routes end in one animation that moves the bar, the button, the grids and the host's tab
 * buttons together. The flag isMasterViewHidden is the shared record of that state.
 */
#include "Classes/Library/SaleslibraryController.h"

#include "Classes/Common/Language.h"
#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <utility>

SaleslibraryController::~SaleslibraryController() {
    // The observer blocks hold a bare this, so they must be gone before the object is.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The panes hang on the host's view, not on this controller's, so they would stay on screen if
    // not taken off here.
    removeLibraryView();
}

void SaleslibraryController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    catalogNavBgImageView =
        std::make_shared<ui::ImageView>(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    view()->addSubview(catalogNavBgImageView);
    ControlMasterBtn = std::make_shared<ui::Button>();
    ControlMasterBtn->setBackgroundImage(SkinManager::skinFromImageName(std::string("icon-menu.png")));
    ControlMasterBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { ControlMasterClicked(); });
    view()->addSubview(ControlMasterBtn);
    tabController = std::make_shared<BrowserTabView>(
        std::vector<std::string>{Language::text("MYLIBRARY"), Language::text("MYCOLLECTION")}, this);
    view()->addSubview(tabController);
    // Must precede the frames and addLibraryView(): it creates the controllers and sets
    // isMasterViewHidden to false. On a reload it is skipped, so the bar returns in the state the
    // flag last held.
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
    catalogNavBgImageView->setFrame(isMasterViewHidden ? gfx::Rect{0, 0, 1024, 44} : gfx::Rect{244, 0, 1024, 44});
    ControlMasterBtn->setFrame(isMasterViewHidden ? gfx::Rect{15, 5, 34, 34} : gfx::Rect{260, 5, 34, 34});
    addLibraryView();
}

void SaleslibraryController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    if (auto* host = tabHost.get()) host->setLibraryDelegate(this);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
    catalogController = std::make_shared<LibraryCatalogController>();
    masterController = std::make_shared<ui::NavigationController>(catalogController);
    auto grid = std::make_shared<LibraryDetailController>();
    grid->openSignUpPage = openSignUpPage;
    grid->opener.pdfReader = pdfReader;
    grid->libraryTab = 0;
    grid->masterHide = isMasterViewHidden;
    detailController = std::make_shared<ui::NavigationController>(grid);
    // The position in this array is the tab index: 0 is the root grid made here, 1 is added when
    // its tab is first chosen.
    detailViewsArray = {grid};
    masterController->setNavigationBarHidden(true);
    detailController->setNavigationBarHidden(true);
    isMasterViewHidden = false;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, LibraryDetailController::kShowMaster,
                       [this](const fnd::Notification&) { ShowMasterView(); });
    center.addObserver(this, LibraryDetailController::kHideMaster,
                       [this](const fnd::Notification&) { HideMasterView(); });
}

// Does nothing unless the host exists, has the library tab selected and the controllers are built,
// so an early call is harmless.
void SaleslibraryController::addLibraryView() {
    auto* host = tabHost.get();
    if (!host || !host->isLibraryTabSelected() || !masterController) return;
    ui::View* tabsView = host->tabsView();
    // Clears an earlier placing first, so repeated calls neither stack the panes nor skip their
    // disappearance calls.
    removeLibraryView();
    ui::View* pane = masterController->view();
    ui::View* grids = detailController->view();
    pane->setTag(kMasterViewTag);
    grids->setTag(kDetailViewTag);
    // The tab controller's view begins below the status bar; the panes are laid
    // out for the whole screen, so they start under it.
    const double top = -LibraryTabHost::kStatusBarHeight;
    // The hidden pane sits exactly its own width, 244, to the left of the screen edge.
    pane->setFrame(isMasterViewHidden ? gfx::Rect{-244, top, 244, 768} : gfx::Rect{0, top, 244, 768});
    grids->setFrame({0, 64 + top, 1024, 638});
    // The pane lies above the grid.
    tabsView->addSubview(detailController->viewPtr());
    tabsView->addSubview(masterController->viewPtr());
    // Laid straight on the tab controller's view, the two hear of their appearance from here.
    detailController->beginAppearance(true, false);
    detailController->endAppearance(true);
    masterController->beginAppearance(true, false);
    masterController->endAppearance(true);
}

void SaleslibraryController::removeLibraryView() {
    auto* host = tabHost.get();
    // With the host gone, or no view loaded there, nothing can be attached and the method returns.
    ui::View* tabsView = host ? host->loadedTabsView() : nullptr;
    if (!tabsView) return;
    for (auto [tag, pane] :
         {std::pair{kMasterViewTag, masterController.get()}, std::pair{kDetailViewTag, detailController.get()}}) {
        for (const auto& sub : tabsView->subviews()) {
            if (sub->tag() == tag) {
                sub->removeFromSuperview();
                // Told of leaving as of appearing, so that the next placing is an
                // appearance again (the grids and the pane reload after a sync).
                if (pane) {
                    pane->beginAppearance(false, false);
                    pane->endAppearance(false);
                }
                // One view is removed per tag; leaving at once also avoids walking on through a
                // list the removal may have changed.
                break;
            }
        }
    }
}

void SaleslibraryController::ShowMasterView() {
    if (isMasterViewHidden) showMasterViewWithDetailViewChanging();
}

void SaleslibraryController::HideMasterView() {
    if (!isMasterViewHidden) hiddenMasterViewWithDetailViewChanging();
}

void SaleslibraryController::ControlMasterClicked() {
    if (isMasterViewHidden) showMasterViewWithDetailViewChanging();
    else hiddenMasterViewWithDetailViewChanging();
}

void SaleslibraryController::showMasterViewWithDetailViewChanging() {
    if (!isMasterViewHidden) return;
    slide(false);
}

void SaleslibraryController::hiddenMasterViewWithDetailViewChanging() {
    if (isMasterViewHidden) return;
    slide(true);
}

// Moves everything to the state given by hide. The block reads hide and not isMasterViewHidden,
// because the flag is updated only after the animate call.
void SaleslibraryController::slide(bool hide) {
    ui::View* pane = masterController ? masterController->view() : nullptr;
    ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, [this, pane, hide] {
        if (pane) {
            gfx::Rect f = pane->frame();
            // Only x changes: with a width of 244 the centre goes to -122 or 122, which puts the
            // left edge at -244 or 0.
            pane->setCenter({hide ? -f.width() / 2 : f.width() / 2, f.y() + f.height() / 2});
        }
        if (catalogNavBgImageView) {
            gfx::Rect bar = catalogNavBgImageView->frame();
            bar.origin.x = hide ? 0 : (pane ? pane->frame().width() : 244);
            catalogNavBgImageView->setFrame(bar);
        }
        if (ControlMasterBtn) {
            ControlMasterBtn->setSelected(hide);
            ControlMasterBtn->setFrame(hide ? gfx::Rect{15, 5, 34, 34} : gfx::Rect{260, 5, 34, 34});
            ControlMasterBtn->setBackgroundImage(
                SkinManager::skinFromImageName(std::string(hide ? "icon-menu-split.png" : "icon-menu.png")));
        }
        // Grids whose view is not loaded are passed over, so sliding does not force them to load.
        for (auto& grid : detailViewsArray)
            if (grid->isViewLoaded()) grid->layoutForMasterHidden(hide);
        if (auto* host = tabHost.get()) host->moveTabButtons(hide);
    });
    isMasterViewHidden = hide;
}

void SaleslibraryController::BrowserTabViewDidSelecedAtIndex(BrowserTabView*, int index) {
    // Choosing the current tab again is ignored, which keeps the second grid from being pushed
    // twice. Calls made before the first load has built detailController are dropped too.
    if (index == tabIndex || !detailController) return;
    if (index == 1) {
        // The second grid is made on first use and then kept in the array, so popping it does not
        // destroy it and a later choice pushes the same one.
        if (detailViewsArray.size() < 2) {
            auto grid = std::make_shared<LibraryDetailController>();
            grid->openSignUpPage = openSignUpPage;
            grid->opener.pdfReader = pdfReader;
            grid->libraryTab = 1;
            grid->masterHide = isMasterViewHidden;
            detailViewsArray.push_back(grid);
        }
        detailController->pushViewController(detailViewsArray[1], false);
    } else {
        detailController->popToRootViewControllerAnimated(false);
    }
    tabIndex = index;
}

// Puts the host's tab buttons back in line with the pane state each time the screen appears.
void SaleslibraryController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    if (auto* host = tabHost.get()) host->moveTabButtons(isMasterViewHidden);
}

void SaleslibraryController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // The strip does not exist before the view loads or after an unload; viewDidLoad() then builds
    // it with texts looked up afresh.
    if (!tabController || tabController->tabsArray.size() < 2) return;
    tabController->tabsArray[0]->textLabel->setText(Language::text("MYLIBRARY"));
    tabController->tabsArray[1]->textLabel->setText(Language::text("MYCOLLECTION"));
    for (auto& tab : tabController->tabsArray) tab->setNeedsLayout();
}

void SaleslibraryController::hightVersionViewDidUnload() {
    BaseViewController::hightVersionViewDidUnload();
    // Only a view that is loaded but in no window is dropped. The navigation controllers and grids
    // are kept, and viewDidLoad() makes the bar, button and strip anew.
    if (isViewLoaded() && !view()->window()) {
        ControlMasterBtn.reset();
        tabController.reset();
        setView(nullptr);
        // The rebuilt strip reports tab 0.
        tabIndex = 1;
        BrowserTabViewDidSelecedAtIndex(nullptr, 0);
    }
}
