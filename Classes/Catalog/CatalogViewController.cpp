/*
 * Runs the catalogue tab as a split screen: a category panel and a product grid, each in its own
 * navigation stack laid on the tab controller's view, below a top bar carried by this screen's own
 * view. Taps, delegate calls and notifications end in a new layout, a search popover or a detail
 * screen pushed on the grid's stack, and the other parts hear of it through posted notifications.
 * isMasterViewHiddened holds the user's choice of layout and stays as it is while a detail screen
 * covers the panel, so closing can restore it. The bar and the stacks are made when the view
 * loads, so the layout methods need a loaded view.
 */
#include "Classes/Catalog/CatalogViewController.h"

#include "Classes/Catalog/CatalogNotifications.h"
#include "Classes/Catalog/CatalogText.h"
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"

#include <algorithm>

namespace cn = CatalogNotifications;

namespace {

// Also the x of the bar's background beside the panel; its negative puts the panel just off the
// left edge.
constexpr double kPanelWidth = 244;
// Each frame centres the title on the free width: 524 + 110 = 634 is the middle of 244 to 1024,
// while 282 + 230 and 112 + 400 both give 512, the middle of the full 1024.
const gfx::Rect kTitleShown{524, 7, 220, 30};
const gfx::Rect kTitleHidden{282, 7, 460, 30};
const gfx::Rect kTitleDetail{112, 7, 800, 30};

// Posts with a null sender, which isOwnScreen counts as this screen. The payload must have the
// exact type the receiver casts to, since any_cast does not convert.
void post(const char* name, std::any payload = {}) {
    fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(payload));
}

// Moves a view sideways and keeps its y and size; a null view is skipped.
void setX(ui::View* view, double x) {
    if (!view) return;
    gfx::Rect f = view->frame();
    f.origin.x = x;
    view->setFrame(f);
}

// Width the text takes on a 30 point high line, capped at the label's width: text 300 wide within
// 220 gives 220.
double titleWidth(const ui::Label& label, double within) {
    return std::min(within, gfx::sizeWithFont(label.text(), label.font(), {within, 30}).width);
}

} // namespace

CatalogViewController::CatalogViewController() {
    // Observed from the start: a product opened from another tab's screen opens here even
    // before the catalogue was ever shown.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, cn::kSetCatalogLayOut, [this](const fnd::Notification& n) {
            // The pointer form of any_cast yields null for a payload of another type instead of
            // throwing, so such a post is ignored.
            auto* layout = std::any_cast<cn::CatalogLayout>(&n.userInfo);
            if (!layout) return;
            // Own screens are tested first; a sender that is neither on this tab nor on another
            // one opens nothing.
            if (isOwnScreen(n.object)) setCatalogLayOut(*layout);
            else if (isScreenOfAnotherTab(n.object)) openFromAnotherTab(*layout);
        });
}

// The observers capture this, so they must be gone before the object is. The popover, whose
// delegate is this screen, closes without animation for the same reason.
CatalogViewController::~CatalogViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (serchController) serchController->dismissPopoverAnimated(false);
}

// Inside a tab controller its view wins, and hostView is read just without one; the result may be
// null, so callers check it.
ui::View* CatalogViewController::tabView() const {
    if (auto* tabs = tabBarController()) return tabs->view();
    return hostView;
}

gfx::Rect CatalogViewController::onTabView(gfx::Rect frame) {
    // The frames count from the screen's top, where the catalogue's bar lies 20 points down.
    ui::View* host = tabView();
    // Shifts y by how far this view's top lies from 20 in the host. A top at 20 leaves the frame
    // alone; a top at 0 turns a y of 64 into 44. Before the view loads the frame comes back
    // unchanged.
    if (host && isViewLoaded()) {
        frame.origin.y += view()->convertPointToView({0, 0}, host).y - 20;
    }
    return frame;
}

// The order matters: the bar comes first because viewAfterFirstDidLoad hands its label, back
// button and search bar to the two controllers, and the stacks must exist before addCatologView
// can place them.
void CatalogViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    buildTopBar();
    if (!bViewHasLoad()) viewAfterFirstDidLoad();
    // A newly built bar has the frames for a visible panel and a menu button with no image, so the
    // current state is applied to it here.
    if (isMasterViewHiddened) {
        hiddenMasterViewWithDetailViewChanging();
    } else {
        showMasterViewWithDetailViewChanging();
    }
    addCatologView();
    // Comes after addCatologView, which loads the panel's view when the tab is selected; the index
    // can then use the products the panel has read instead of reading them again.
    startSearchIndex();
}

void CatalogViewController::buildTopBar() {
    view()->setBackgroundColor(gfx::Color::whiteColor());
    // Full screen width although it starts at 244, so it covers the whole bar once moved to x 0,
    // with no resizing.
    catalogNavBgImageView = std::make_shared<ui::ImageView>(gfx::Rect{kPanelWidth, 0, 1024, 44});
    catalogNavBgImageView->setImage(SkinManager::skinFromImageName(std::string("topbar-bg.png")));
    view()->addSubview(catalogNavBgImageView);

    // The label is kept when the view loads again, so its text survives and the panel, given it
    // once, still writes to the one on screen. The bar's other views are made anew.
    if (!lblTitle) {
        lblTitle = std::make_shared<ui::Label>(kTitleShown);
        lblTitle->setText(Language::text("CATALOG_"));
    }
    lblTitle->setFont(gfx::Font::fontWithName("Helvetica-Bold", 20));
    lblTitle->setTextColor(gfx::Color::whiteColor());
    lblTitle->setTextAlignment(gfx::TextAlignment::Center);
    lblTitle->setAdjustsFontSizeToFitWidth(true);
    lblTitle->setMinimumFontSize(15);
    view()->addSubview(lblTitle);

    compareBtn = std::make_shared<ui::Button>(gfx::Rect{931, 5, 34, 34});
    compareBtn->setImage(SkinManager::skinFromImageName(std::string("btn-compare.png")));
    compareBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnCompareClicked(); });
    view()->addSubview(compareBtn);

    favoritesBtn = std::make_shared<ui::Button>(gfx::Rect{975, 5, 34, 34});
    favoritesBtn->setImage(SkinManager::skinFromImageName(std::string("btn-fav.png")));
    favoritesBtn->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { btnFavoritesClicked(); });
    view()->addSubview(favoritesBtn);

    btnMenu = std::make_shared<ui::Button>(gfx::Rect{260, 5, 34, 34});
    btnMenu->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { ControlMasterClicked(); });
    view()->addSubview(btnMenu);

    btnBack = std::make_shared<ui::Button>(gfx::Rect{8, 5, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(btnBack.get());
    btnBack->setTitle(Language::text("BACK"));
    // Hidden until a detail screen opens; layoutDetailForm shows it and closeDetailScreens hides
    // it again.
    btnBack->setHidden(true);
    btnBack->addTarget(ui::Control::Event::TouchUpInside, [this](ui::Control&) { backButtonClicked(); });
    view()->addSubview(btnBack);

    searchBar = std::make_shared<ui::SearchBar>(gfx::Rect{300, 3, 220, 34});
    searchBar->setPlaceholder(Language::text("CATALOGSEARCHHOLD"));
    searchBar->setBackgroundImage(SkinManager::resourceImageNamed("bg_searchbar"));
    searchBar->delegate = this;
    view()->addSubview(searchBar);

    orderingController = std::make_unique<OrderingController>(
        gfx::Rect{816, 5, 100, 34}, std::vector<std::string>{"BYNAME", "BYSKU", "BYPRICE"}, this, view());
    // The arrow keeps the right 25 points of the button, the title the rest.
    auto& sort = *orderingController->orderingButton;
    sort.setContentEdgeInsets({0, 5, 0, 25});
    const gfx::Image arrow = SkinManager::resourceImageNamed("icon-sort_arrow");
    // Centres the arrow in the strip from 75 to 100: an arrow of 11 by 7 lies at x 75 + 14 / 2 =
    // 82 and y 27 / 2 = 13.5.
    auto arrowView = std::make_shared<ui::ImageView>(gfx::Rect{
        75 + (25 - arrow.size().width) / 2, (34 - arrow.size().height) / 2, arrow.size().width, arrow.size().height});
    arrowView->setImage(arrow);
    // Lets taps on the arrow through to the button below it.
    arrowView->setUserInteractionEnabled(false);
    sort.addSubview(arrowView);
    view()->addSubview(orderingController->orderingButton);

    // On a later load the grid's controller already exists and still points to the former bar's
    // views, so it gets the new ones. On the first load it is null here and viewAfterFirstDidLoad
    // does this.
    if (detailViewController) {
        detailViewController->lblTitle = lblTitle;
        detailViewController->btnBack = btnBack;
        detailViewController->searchBar = searchBar;
    }
}

// Makes the two controllers, their stacks and the observers that need them. It must run once, as a
// second run would replace both stacks and register the observers again.
void CatalogViewController::viewAfterFirstDidLoad() {
    BaseViewController::viewAfterFirstDidLoad();
    isMasterViewHiddened = false;
    if (auto* host = tabHost.get()) host->setCatalogDelegate(this);
    detailViewController = std::make_shared<DetailViewController>();
    masterViewController = std::make_shared<MasterViewController>();
    detailViewController->detailViewDelegate = this;
    detailViewController->productDetailScreen = screens.productDetail;
    detailViewController->btnBack = btnBack;
    detailViewController->lblTitle = lblTitle;
    detailViewController->searchBar = searchBar;
    masterViewController->lblTitle = lblTitle;
    // This screen owns the panel, so a strong pointer in the panel's closure would form a cycle
    // and keep both alive. Once the screen is gone the closure answers true for any sender.
    std::weak_ptr<ui::ViewController> container = weak_from_this();
    masterViewController->isCatalogScreen = [container](const void* poster) {
        auto self = std::static_pointer_cast<CatalogViewController>(container.lock());
        return !self || self->isOwnScreen(poster);
    };
    masterController = std::make_shared<ui::NavigationController>(masterViewController);
    masterController->setNavigationBarHidden(true);
    detailController = std::make_shared<ui::NavigationController>(detailViewController);
    detailController->setNavigationBarHidden(true);

    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, cn::kAppearOrHiddenMasterView,
                       [this](const fnd::Notification&) { ControlMasterClicked(); });
    // A tag tapped on another tab's screen is not meant for this grid, hence the check of the
    // sender.
    center.addObserver(this, cn::kDetailOnClickTagListener, [this](const fnd::Notification& n) {
        auto* tag = std::any_cast<std::string>(&n.userInfo);
        if (tag && isOwnScreen(n.object)) detailOnClickTagListener(*tag);
    });
    center.addObserver(this, cn::kBtnBackClick, [this](const fnd::Notification&) {
        // The panel refreshes after a sync: the search takes the new catalogue
        // once the panel has read it, on the next turn.
        searchIndex.reset();
        searchIndexBuild.reset();
        std::weak_ptr<ui::ViewController> container = weak_from_this();
        fnd::RunLoop::main().post([container] {
            auto self = std::dynamic_pointer_cast<CatalogViewController>(container.lock());
            // A search in between may have made a fresh index already, and that one is kept.
            if (self && !self->searchIndex && !self->searchIndexBuild) self->startSearchIndex();
        });
        backButtonClicked();
    });
}

// Own senders are a null one, this screen, the screens on the grid's stack and the screen
// presented over the catalogue.
bool CatalogViewController::isOwnScreen(const void* poster) const {
    if (!poster || poster == this) return true;
    if (detailController) {
        for (const auto& screen : detailController->viewControllers()) {
            if (screen.get() == poster) return true;
        }
    }
    return presentedViewController() && presentedViewController() == poster;
}

bool CatalogViewController::isScreenOfAnotherTab(const void* poster) const {
    auto* tabs = tabBarController();
    if (!poster || !tabs) return false;
    for (const auto& root : tabs->viewControllers()) {
        // Skips the tab that holds this screen, whether its root is the navigation controller
        // around it or the screen itself.
        if (root.get() == navigationController() || root.get() == this) continue;
        // The cast to const void* gives the address of the whole object, so it matches a sender's
        // full address even where the ViewController base lies at an offset. Besides the tab
        // roots, the screens on their navigation stacks are checked.
        if (dynamic_cast<const void*>(root.get()) == poster) return true;
        if (auto* nav = dynamic_cast<ui::NavigationController*>(root.get())) {
            for (const auto& screen : nav->viewControllers())
                if (dynamic_cast<const void*>(screen.get()) == poster) return true;
        }
    }
    return false;
}

void CatalogViewController::openFromAnotherTab(const cn::CatalogLayout& layout) {
    if (auto* host = tabHost.get()) host->selectCatalogTab();
    // Called for its effect: it loads the view if need be, so the bar and stacks that
    // setCatalogLayOut uses exist even if the catalogue was never shown.
    view();
    setCatalogLayOut(layout);
}

// The grid is the root of the stack, so a second screen on it means a product is open.
bool CatalogViewController::hasDetailOpen() const {
    return detailController && detailController->viewControllers().size() > 1;
}

void CatalogViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    // With a detail screen open the flag may still say the panel is shown, and moving the buttons
    // by it would not fit the layout on screen.
    if (!hasDetailOpen()) moveTabButtons(isMasterViewHiddened);
    // The loaded check keeps this from loading a stack's view early. Both stacks get the begin and
    // the end here, so neither waits for a later call.
    if (masterController->isViewLoaded()) masterController->beginAppearance(true, animated);
    if (detailController->isViewLoaded()) detailController->beginAppearance(true, animated);
    if (masterController->isViewLoaded()) masterController->endAppearance(true);
    if (detailController->isViewLoaded()) detailController->endAppearance(true);
}

// The two stacks lie on the tab controller's view, outside this screen's: they
// hear of its leaving from here too, or they would never hear of the next
// showing (and a sync's reload flag would wait for ever).
void CatalogViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (masterController->isViewLoaded()) masterController->beginAppearance(false, animated);
    if (detailController->isViewLoaded()) detailController->beginAppearance(false, animated);
    if (masterController->isViewLoaded()) masterController->endAppearance(false);
    if (detailController->isViewLoaded()) detailController->endAppearance(false);
}

void CatalogViewController::moveTabButtons(bool withoutPanel) {
    if (auto* host = tabHost.get()) host->moveTabButtons(withoutPanel);
}

void CatalogViewController::addCatologView() {
    auto* tabs = tabBarController();
    // Tab 1 is taken as the catalogue's. The stacks lie above the tab content, so adding them
    // while another tab is selected would cover that tab.
    if (tabs && tabs->selectedIndex() != 1) return;
    ui::View* host = tabView();
    if (!host || !masterController) return;
    // Makes a repeated call harmless: the stacks are taken off before they are added again.
    removeCalogView();
    ui::View* panel = masterController->view();
    ui::View* grid = detailController->view();
    panel->setTag(kPanelViewTag);
    grid->setTag(kGridViewTag);
    panel->setFrame(onTabView({isMasterViewHiddened ? -kPanelWidth : 0, 20, kPanelWidth, 768}));
    // An open detail screen keeps the panel off the left edge whatever the flag says; the flag
    // itself is not changed.
    if (hasDetailOpen()) {
        panel->setFrame(onTabView({-kPanelWidth, 20, kPanelWidth, 768}));
        layoutDetailForm();
    }
    // Starts below the 20 points at the top and the 44 point bar: 20 + 44 = 64.
    grid->setFrame(onTabView({0, 64, 1024, 638}));
    // The grid goes in first, so the panel lies above it where the two overlap.
    host->addSubview(detailController->viewPtr());
    host->addSubview(masterController->viewPtr());
}

void CatalogViewController::removeCalogView() {
    ui::View* host = tabView();
    if (!host) return;
    for (int tag : {kPanelViewTag, kGridViewTag}) {
        for (const auto& child : host->subviews()) {
            if (child->tag() == tag) {
                child->removeFromSuperview();
                // Leaves the loop right after the removal, which changes the list being walked;
                // there is one view to find per tag.
                break;
            }
        }
    }
}

// The bar while a product is open: full width, wide title, and the back button in place of menu,
// search and sort. closeDetailScreens undoes it.
void CatalogViewController::layoutDetailForm() {
    catalogNavBgImageView->setFrame({0, 0, 1024, 44});
    lblTitle->setFrame(kTitleDetail);
    btnMenu->setHidden(true);
    orderingController->orderingButton->setHidden(true);
    searchBar->setHidden(true);
    btnBack->setHidden(false);
}

// Sets frames and images but not isMasterViewHiddened, so callers can run it inside an animation
// or for a passing change. The same holds for its counterpart below.
void CatalogViewController::showMasterViewWithDetailViewChanging() {
    if (masterController && masterController->isViewLoaded()) setX(masterController->view(), 0);
    setX(catalogNavBgImageView.get(), kPanelWidth);
    btnMenu->setFrame({260, 5, 34, 34});
    btnMenu->setImage(SkinManager::skinFromImageName(std::string("icon-menu.png")));
    searchBar->setFrame({300, 3, 220, 34});
    lblTitle->setFrame(kTitleShown);
    if (detailViewController && detailViewController->productShowView) {
        detailViewController->productShowView->setFrame(DetailViewController::gridFrame(true));
        // Lays the grid out now, so that inside an animation block its cells move along with the
        // frame instead of jumping afterwards.
        detailViewController->productShowView->layoutIfNeeded();
    }
    moveTabButtons(false);
}

void CatalogViewController::hiddenMasterViewWithDetailViewChanging() {
    if (masterController && masterController->isViewLoaded()) setX(masterController->view(), -kPanelWidth);
    setX(catalogNavBgImageView.get(), 0);
    btnMenu->setFrame({15, 5, 34, 34});
    btnMenu->setImage(SkinManager::skinFromImageName(std::string("icon-menu-split.png")));
    searchBar->setFrame({55, 3, 220, 34});
    lblTitle->setFrame(kTitleHidden);
    if (detailViewController && detailViewController->productShowView) {
        detailViewController->productShowView->setFrame(DetailViewController::gridFrame(false));
    }
    moveTabButtons(true);
}

void CatalogViewController::ControlMasterClicked() { setMasterViewHidded(!isMasterViewHiddened); }

void CatalogViewController::setMasterViewHidded(bool hidden) {
    if (hidden == isMasterViewHiddened) return;
    // The text stays where it is while its label moves and grows or shrinks.
    const double w = titleWidth(*lblTitle, hidden ? 220 : 460);
    gfx::Rect title = lblTitle->frame();
    title.origin.x = hidden ? 250 + (774 - w) / 2 : (1024 - w) / 2;
    lblTitle->setFrame(title);
    // Left alignment ties the start of the text to the frame's x, so a change of the label's width
    // does not shift it during the move.
    lblTitle->setTextAlignment(gfx::TextAlignment::Left);
    std::weak_ptr<ui::Label> label = lblTitle;
    ui::View::animate(
        0.3, 0, ui::View::Curve::EaseInOut,
        [this, hidden] {
            if (hidden) {
                hiddenMasterViewWithDetailViewChanging();
                const double w2 = titleWidth(*lblTitle, 460);
                // Replaces the frame set by the call above, which is meant for centred text;
                // left-aligned text would start at its x of 282.
                lblTitle->setFrame({(1024 - w2) / 2, 7, 460, 30});
            } else {
                showMasterViewWithDetailViewChanging();
                const double w2 = titleWidth(*lblTitle, 220);
                lblTitle->setFrame({250 + (774 - w2) / 2, 7, 220, 30});
            }
        },
        [label, hidden](bool) {
            // The label is held weakly because the screen may be gone when the animation ends.
            auto title = label.lock();
            if (!title) return;
            title->setTextAlignment(gfx::TextAlignment::Center);
            // Both frames keep the centre the animation ended on, so centring the text again does
            // not move it: 527 + 110 = 637 = 250 + 774 / 2, and 282 + 230 = 512 = 1024 / 2.
            title->setFrame(hidden ? kTitleHidden : gfx::Rect{527, 7, 220, 30});
        });
    post(cn::kSwitchProductStyle);
    // Set last; the animation blocks work from the captured value and do not depend on when this
    // changes.
    isMasterViewHiddened = hidden;
}

// Slides the panel away for a product without touching isMasterViewHiddened, which is how
// closeDetailScreens knows to bring it back.
void CatalogViewController::productCellClicked() {
    if (!isMasterViewHiddened) {
        ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, [this] { hiddenMasterViewWithDetailViewChanging(); });
    }
    // Must follow the panel's step, which sets the title to kTitleHidden; in the other order the
    // title would not keep its detail frame.
    layoutDetailForm();
}

void CatalogViewController::closeDetailScreens(bool animated) {
    btnBack->setHidden(true);
    btnMenu->setHidden(false);
    searchBar->setHidden(false);
    auto* sort = orderingController->orderingButton.get();
    sort->setHidden(false);
    // The sort button fades in from nothing, while the other bar buttons switch at once.
    sort->setAlpha(0);
    ui::View::animate(0.3, [sort] { sort->setAlpha(1); });
    detailController->popToRootViewControllerAnimated(animated);
    ui::View::animate(0.3, 0, ui::View::Curve::EaseOut, [this] {
        // The flag still holds the choice made before the product opened, so a panel that was
        // visible slides back in.
        if (isMasterViewHiddened) {
            hiddenMasterViewWithDetailViewChanging();
        } else {
            showMasterViewWithDetailViewChanging();
        }
    });
}

void CatalogViewController::backButtonClicked() {
    closeDetailScreens(true);
    post(cn::kSwitchProductStyle);
}

// Closing restores the title's frame but not its text, so the tag is written afterwards and then
// posted as the new selection.
void CatalogViewController::detailOnClickTagListener(const std::string& tag) {
    closeDetailScreens(true);
    lblTitle->setText(tag);
    post(cn::kDidSelectToFromNotification, tag);
}

void CatalogViewController::setCatalogLayOut(const cn::CatalogLayout& layout) {
    // Checked before anything moves, so a bad index leaves the screen as it was. An empty list
    // fails for any index.
    if (layout.index < 0 || layout.index >= int(layout.products.size())) return;
    productCellClicked();
    // The flag is still false after productCellClicked, so this is sent just when the panel was
    // visible and the layout really changed.
    if (!isMasterViewHiddened) post(cn::kSwitchProductStyle);
    searchBar->setHidden(true);
    const auto& product = layout.products[std::size_t(layout.index)];
    lblTitle->setText(product->product_name.value_or(""));
    auto& make = screens.productDetail;
    if (!make) return;
    // The detail screen gets the whole list with the index, so it can page on from this product. A
    // null screen is not pushed.
    if (auto detail = make(ProductDetailRequest::forList(layout.products, layout.index, lblTitle)))
        detailController->pushViewController(detail, true);
}

// Sent as int on purpose: any_cast needs the exact type, and a receiver asking for int would find
// nothing in a size_t.
void CatalogViewController::orderingDidSelected(std::size_t index) { post(cn::kSortProduct, int(index)); }

void CatalogViewController::dismissPopController(bool animated) { dismissViewControllerAnimated(animated); }

void CatalogViewController::changeAddCompareButtonState() {
    auto& clear = screens.clearCompareToggle;
    if (!clear) return;
    // Offers each screen on the stack, the grid at its root included; the callback itself picks
    // out the detail screens.
    for (const auto& screen : detailController->viewControllers()) clear(screen.get());
}

void CatalogViewController::changeAddFavoriteButtonState() {
    auto& clear = screens.clearFavoriteToggle;
    if (!clear) return;
    for (const auto& screen : detailController->viewControllers()) clear(screen.get());
}

// Opens the compare or favourites screen over the catalogue, or tells that its list is empty.
template <class Rows, class Make>
void CatalogViewController::presentListScreen(const Rows& rows, const Make& make, const char* emptyKey) {
    if (rows.empty()) {
        std::make_shared<UIToast>()->show(Language::text(emptyKey));
        return;
    }
    if (!make) return;
    // This screen is passed twice, once to be told of closing and once to be told of a deleted
    // entry.
    if (auto screen = make(rows, this, this)) presentViewController(screen, true);
}

void CatalogViewController::btnCompareClicked() {
    // The rows are read from the store on each tap, so the list holds entries added since the last
    // one.
    presentListScreen(DataAccessManager::sharedDataModel()->getCompares(), screens.compare,
                      "HAVENOTCREATECOMPARISONS");
}

void CatalogViewController::btnFavoritesClicked() {
    presentListScreen(DataAccessManager::sharedDataModel()->getFavorites(), screens.favorites,
                      "HAVENOTCREATEFAVORITES");
}

void CatalogViewController::updateLanguage(BaseViewController* sender) {
    BaseViewController::updateLanguage(sender);
    // Before the view loads there is no bar to update; buildTopBar takes its texts from Language
    // itself.
    if (!isViewLoaded()) return;
    orderingController->updateLanguage();
    searchBar->setPlaceholder(Language::text("CATALOGSEARCHHOLD"));
    lblTitle->setText(Language::text("CATALOG_"));
    btnBack->setTitle(Language::text("BACK"));
}

// ---- Search ----

RecordList<vantorel_product_Entity> CatalogViewController::searchProducts(const std::string& text) {
    // Asks the store directly instead of the index. Text of nothing but blanks is trimmed to an
    // empty string.
    return DataAccessManager::sharedDataModel()->getProductsBySearchString(catalog::trimmed(text));
}

void CatalogViewController::textDidChange(ui::SearchBar*, const std::string& searchText) { searchFor(searchText); }

void CatalogViewController::searchBarSearchButtonClicked(ui::SearchBar* bar) { searchFor(bar->text()); }

void CatalogViewController::startSearchIndex() {
    // currentSearchIndex prefers a finished index to a build, so an old one left here would hide
    // the new build.
    searchIndex.reset();
    // The panel holds the published products already, as read when it loaded
    // or refreshed; without it they are read here.
    if (masterViewController && masterViewController->isViewLoaded()) {
        searchIndexBuild = std::make_shared<ProductSearchIndexBuild>(masterViewController->allProducts);
    } else {
        searchIndexBuild =
            std::make_shared<ProductSearchIndexBuild>(DataAccessManager::sharedDataModel()->getAllProducts());
    }
}

// Takes the first there is of the finished index, the worker's result and a fresh read of the
// store. The reference is good until searchIndex is reset by a refresh or a new load, so use it at
// once and do not keep it.
ProductSearchIndex& CatalogViewController::currentSearchIndex() {
    if (!searchIndex && searchIndexBuild) searchIndex = searchIndexBuild->index();
    searchIndexBuild.reset();
    if (!searchIndex) searchIndex = ProductSearchIndex::fromStore(*DataAccessManager::sharedDataModel());
    return *searchIndex;
}

void CatalogViewController::searchFor(const std::string& text) {
    // A cleared field lists every product, as a text of spaces does. The first
    // keys of a query find tens of thousands: the results screen reads them
    // through the index's own list.
    ProductSearchHits found = currentSearchIndex().search(text);
    // While the results show, each keystroke reloads the same list in place:
    // a new popover per key would lay out, fade in and draw it all again.
    if (serchController && searchResults && serchController->isPopoverVisible()) {
        searchResults->setSearchProductArray(std::move(found));
        // The new list may be shorter than the old scroll position, so it starts from the top
        // again.
        searchResults->tableView()->setContentOffset({0, 0});
        searchResults->tableView()->reloadData();
        return;
    }
    // A popover that was closed is still held here; it is dismissed and released before a new one
    // takes its place.
    if (serchController) {
        serchController->dismissPopoverAnimated(false);
        serchController.reset();
    }
    auto results = std::make_shared<UISearchController>();
    results->delegate = this;
    results->setSearchProductArray(std::move(found));
    results->contentSizeForViewInPopover = {320, 480};
    serchController = std::make_shared<ui::PopoverController>(results);
    serchController->delegate = this;
    serchController->setPopoverContentSize({320, 480});
    results->tableView()->reloadData();
    // Kept after the popover closes, because didselectSearchResult takes the list of hits from it.
    searchResults = results;
    // The field keeps the keyboard: typing goes on while the results show.
    serchController->passthroughViews.push_back(searchBar);
    // The anchor lies under the search bar in both layouts: 185 falls within 55 to 275, and 420
    // within 300 to 520.
    serchController->presentPopoverFromRect({isMasterViewHiddened ? 185.0 : 420.0, 25, 10, 10}, view(),
                                            ui::PopoverController::Any, true);
}

// Opens a tapped hit with the whole result list to page through. The product must not be null, as
// its name is read without a check.
void CatalogViewController::didselectSearchResult(const std::shared_ptr<vantorel_product_Entity>& product, int index) {
    searchBar->resignFirstResponder();
    if (serchController && serchController->isPopoverVisible()) serchController->dismissPopoverAnimated(true);
    // Done without animation and without changing the flag, so going back returns to the layout
    // the search started from.
    hiddenMasterViewWithDetailViewChanging();
    post(cn::kSwitchProductStyle);
    btnMenu->setHidden(true);
    orderingController->orderingButton->setHidden(true);
    searchBar->setHidden(true);
    btnBack->setHidden(false);
    // Set after the panel's step above, which gives the title its kTitleHidden frame.
    lblTitle->setFrame(kTitleDetail);
    lblTitle->setText(product->product_name.value_or(""));
    auto& make = screens.productDetail;
    if (!make) return;
    if (!searchResults) return;
    const ProductSearchHits& found = searchResults->searchProductArray();
    // The index counts within the hits now held, and an index outside them opens no screen.
    if (index < 0 || index >= int(found.size())) return;
    auto request = ProductDetailRequest::forList(found.list(), index, lblTitle);
    request.productID = product->product_id;
    // State 1 is the panel's tag mode; in other states the request carries no tag and no tag
    // names.
    if (MasterViewController::getCurrentState() == 1) {
        // The hits are no tag's list: the strip leads with the word "Tag" for the mode.
        request.tagNames = DataAccessManager::sharedDataModel()->getAllTagsByProductID(product->product_id);
        request.currentTag = Language::text("TAG");
    }
    if (auto detail = make(request)) detailController->pushViewController(detail, true);
}
