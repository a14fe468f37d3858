/*
 * Runs the main screen after login: it holds the tab roots, draws its own bar in place of the
 * platform's and switches between the tabs. The constructor makes the roots; the bar follows when
 * the view loads, so methods that need the buttons either load the view first or do nothing
 * without it. A tap goes through the button's action to selectTab, which shows the root, tells the
 * catalogue and library delegates to add or remove their views and records the current and
 * previous tab. A button's place in itmeButtonArray equals its tag and its row in kTabs, and much
 * of the code relies on that.
 */
#include "Classes/Shell/UITabBarControllerExt.h"

#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Database/DataAccessManager.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/NavigationController.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

struct TabLook {
    const char* titleKey;
    const char* image;
    const char* imageOn;
};

// The rows follow the Tab enum, because titles and images are looked up by tag or by button
// position. The last row, for settings, has a button but no tab root.
constexpr std::array<TabLook, 8> kTabs{{
    {"HOME", "btn-home.png", "btn-home-on.png"},
    {"CATALOG", "btn-catalog.png", "btn-catalog-on.png"},
    {"CUSTOMER", "btn-customer.png", "btn-customer-on.png"},
    {"INVENTORY", "btn-inventory.png", "btn-inventory-on.png"},
    {"SALESLIBRARY", "btn-sales.png", "btn-sales-on.png"},
    {"ORDER", "btn-quote.png", "btn-quote-on.png"},
    {"SYNC", "btn-sync.png", "btn-sync-on.png"},
    {"SETTINGS", "Icon_Settings_40x40.png", "Icon_Settings_On_40x40.png"},
}};

// A tab root from its factory, or a plain white screen until that subsystem stands.
std::shared_ptr<ui::ViewController> makeRoot(const ShellScreens::TabFactory& factory, UITabBarControllerExt& tabs) {
    std::shared_ptr<ui::ViewController> root = factory ? factory(tabs) : nullptr;
    // An unset factory and one that returns null both end here, so the later roots keep their
    // indexes.
    if (!root) root = std::make_shared<ui::ViewController>();
    return root;
}

std::shared_ptr<ui::ViewController> inNavigation(std::shared_ptr<ui::ViewController> root, bool barHidden) {
    auto navigation = std::make_shared<ui::NavigationController>(std::move(root));
    navigation->setNavigationBarHidden(barHidden);
    return navigation;
}

// Where the logo lies on the screen, and where it lies in this view.
constexpr double kLogoY = 709 - UITabBarControllerExt::kStatusBarHeight;
// itemsMove puts the logo here, 4 points higher than where buildBar first lays it.
constexpr double kMovedLogoY = 705 - UITabBarControllerExt::kStatusBarHeight;

} // namespace

// The order of the roots is that of the Tab enum, since selectTab passes the enum value as the
// index. The factories receive this object while it is still under construction: it has no shared
// owner and no buttons yet, so they may keep the reference but not use the bar.
UITabBarControllerExt::UITabBarControllerExt(const ShellScreens& screens) {
    setViewControllers({
        makeRoot(screens.home, *this),
        inNavigation(makeRoot(screens.catalog, *this), true),
        inNavigation(makeRoot(screens.customer, *this), false),
        inNavigation(makeRoot(screens.inventory, *this), false),
        inNavigation(makeRoot(screens.library, *this), false),
        inNavigation(makeRoot(screens.orders, *this), false),
        inNavigation(makeRoot(screens.sync, *this), true),
    });
}

UITabBarControllerExt::~UITabBarControllerExt() {
    // The popover holds a plain pointer to this object and may have other owners that outlive it.
    if (logoutPopController) logoutPopController->delegate = nullptr;
}

void UITabBarControllerExt::viewDidLoad() {
    // A second run would add another bar on top of the first and register for language changes
    // again.
    if (bViewHasLoad) return;
    ui::TabBar* platformBar = tabBar();
    platformBar->setHidden(true);
    platformBar->setFrame({0, view()->bounds().height(), 1024, 0});
    view()->setBackgroundColor(gfx::Color::whiteColor());
    LanguageManager::sharedInstance().registerLanugageNotification(this);
    // makeButton appends, so the array has to start empty for positions to match tags. The buttons
    // must then exist before loadByConfig places them and selectTab marks one as selected.
    itmeButtonArray.clear();
    buildBar();
    loadByConfig();
    selectTab(kHomeTab);
    bViewHasLoad = true;
}

// Each step can fail on its own (no published name, no path, a file that does not load as an
// image), and each failure falls through to the skin's picture.
gfx::Image UITabBarControllerExt::barImage() {
    auto name = DataAccessManager::sharedDataModel()->getFullImagePathByTitle(std::string("top bar"));
    if (name && !name->empty()) {
        std::string path = PublicFunction::filePathWithName(*name, PublicFunction::ConfigImage);
        if (!path.empty()) {
            gfx::Image image = gfx::Image::imageWithContentsOfFile(path);
            if (image) return image;
        }
    }
    return SkinManager::skinFromImageName(std::string("btmbar-bg.png"));
}

std::shared_ptr<TabBarItemButton> UITabBarControllerExt::makeButton(int tag) {
    auto button = std::make_shared<TabBarItemButton>();
    button->setItemTag(tag);
    button->setTitle(Language::text(kTabs[size_t(tag)].titleKey));
    // The button belongs to this controller, so a strong reference in its action would form a
    // cycle and keep both alive. The weak one needs the controller to be owned by a shared_ptr by
    // now, which is why the bar is built on view load and not in the constructor.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(ui::Control::Event::TouchUpInside, [weak, tag](ui::Control&) {
        auto self = std::static_pointer_cast<UITabBarControllerExt>(weak.lock());
        if (!self) return;
        // Settings has no root among the tabs, so its tag must not reach setSelectedIndex; it
        // opens as a sheet instead.
        if (tag == kSettingsTag) self->settingsBtnClicked();
        else self->selectTab(tag);
    });
    backgroundImage->addSubview(button);
    itmeButtonArray.push_back(button);
    return button;
}

void UITabBarControllerExt::buildBar() {
    backgroundImage = std::make_shared<ui::ImageView>(gfx::Rect{0, kBarTop, 1024, kBarHeight});
    // The tab buttons are subviews of this image view, so it has to take part in touch handling
    // for them to be tapped.
    backgroundImage->setUserInteractionEnabled(true);
    backgroundImage->setImage(barImage());
    view()->addSubview(backgroundImage);

    btnLogo = std::make_shared<ui::Button>(gfx::Rect{15, kLogoY, 225, 51});
    btnLogo->setBackgroundColor(gfx::Color::clearColor());
    btnLogo->setBackgroundImage(SkinManager::skinFromImageName(std::string("homelogo.png")), ui::Control::Normal);
    btnLogo->setBackgroundImage(SkinManager::skinFromImageName(std::string("homelogo_highlight.png")),
                                ui::Control::Highlighted);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    btnLogo->addGestureRecognizer(std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<UITabBarControllerExt>(weak.lock())) self->logoOnLongClickListener(g);
    }));
    view()->addSubview(btnLogo);

    // The calls follow the order of the enum, which makes array position and tag agree.
    homeBtn = makeButton(kHomeTab);
    catalogBtn = makeButton(kCatalogTab);
    customerBtn = makeButton(kCustomerTab);
    inventoryBtn = makeButton(kInventoryTab);
    salesLibraryBtn = makeButton(kLibraryTab);
    quoteOrderBtn = makeButton(kOrderTab);
    syncBtn = makeButton(kSyncTab);
    settingsBtn = makeButton(kSettingsTag);
}

void UITabBarControllerExt::loadByConfig() {
    auto config = ConfigManager::sharedInstance();
    int shown = 0;
    for (size_t i = 0; i < itmeButtonArray.size(); ++i) {
        auto& button = itmeButtonArray[i];
        if (config->isOnShow(int(i))) {
            button->setHidden(false);
            // Hidden modules leave no gap: with the catalogue hidden, customers moves up to x 410.
            // With all eight shown the last button starts at 950 and ends at 1014, inside the 1024
            // window.
            button->setFrame({320.0 + 90.0 * shown++, 8, 64, 50});
        } else {
            button->setHidden(true);
        }
    }
    backgroundImage->setImage(barImage());
    for (size_t i = 0; i < itmeButtonArray.size(); ++i) {
        auto& button = itmeButtonArray[i];
        if (button->isHidden()) continue;
        button->setImgNormal(SkinManager::skinFromImageName(std::string(kTabs[i].image)));
        button->setImgFocus(SkinManager::skinFromImageName(std::string(kTabs[i].imageOn)));
    }
}

void UITabBarControllerExt::itemsMove(bool withoutPanel) {
    int count = 0;
    for (auto& button : itmeButtonArray)
        if (!button->isHidden()) ++count;
    const double logoX = withoutPanel ? 15.0 : 265.0;
    double x = 320, step = 90, width = 64;
    if (!withoutPanel) {
        x = 540, step = 80, width = 68;
        // Beside a panel the buttons close up rather than run past the window's right edge:
        // first the gaps, then, when they would overlap, from the logo's end on.
        constexpr double right = 1024 - 4;
        // Beside a panel, six buttons fit at the normal step and end at 1008. Seven would end at
        // 1088, so the step shrinks to 68, just as wide as a button. Eight would need a step of 58
        // and overlap, so they start at 494 with width 64 and step 66, ending exactly at 1020.
        // Rounding down keeps the row within the limit, and the count check keeps the divisor
        // above zero.
        if (count > 1 && x + step * (count - 1) + width > right) {
            step = std::floor((right - width - x) / (count - 1));
            if (step < width) {
                width = 64;
                x = logoX + 225 + 4;
                step = std::floor((right - width - x) / (count - 1));
            }
        }
    }
    int shown = 0;
    for (auto& button : itmeButtonArray) {
        if (button->isHidden()) continue;
        button->setFrame({x + step * shown, 8, width, 50});
        ++shown;
    }
    btnLogo->setFrame({logoX, kMovedLogoY, 225, 51});
}

void UITabBarControllerExt::moveTabButtons(bool withoutPanel) {
    // A request that comes before the bar exists is dropped, as itemsMove needs btnLogo and the
    // buttons.
    if (isViewLoaded() && backgroundImage) itemsMove(withoutPanel);
}

// The view of the tab being left is removed before the other one is added. For the catalogue and
// the library the buttons are not moved here, whereas the other tabs have no panel and get the
// full-width layout at once. Both delegates are weak and may be empty.
void UITabBarControllerExt::selectTab(int index) {
    setSelectedIndex(index);
    if (index == kCatalogTab) {
        if (libraryDelegate) libraryDelegate->removeLibraryView();
        if (catalogDelegate) catalogDelegate->addCatologView();
    } else if (index == kLibraryTab) {
        if (catalogDelegate) catalogDelegate->removeCalogView();
        if (libraryDelegate) libraryDelegate->addLibraryView();
    } else {
        if (catalogDelegate) catalogDelegate->removeCalogView();
        if (libraryDelegate) libraryDelegate->removeLibraryView();
        if (isViewLoaded() && backgroundImage) itemsMove(true);
    }
    // The order matters: the old current tab has to be saved before it is overwritten. Going from
    // orders (5) to sync (6) leaves 5 as the previous tab.
    iPerSelectTab = iCurSelectTab;
    iCurSelectTab = index;
    for (size_t i = 0; i < itmeButtonArray.size(); ++i) itmeButtonArray[i]->setSelected(int(i) == index);
}

void UITabBarControllerExt::returnPerselectTab() {
    for (auto& button : itmeButtonArray) {
        if (button->itemTag() == iPerSelectTab) {
            // Replaying the tap runs the same path as the user's, so selectTab swaps the two
            // records and a second call leads back again.
            button->btn->sendActionsForControlEvents(ui::Control::Event::TouchUpInside);
            return;
        }
    }
}

std::string UITabBarControllerExt::badgeText(const std::string& text, int tabBarItemTag) {
    if (tabBarItemTag != kOrderTab) return text;
    // Text that does not start with a number parses as 0 and hides the badge, as "0" does. "999"
    // is shown as it is and "1000" becomes "999+"; a number too large for long is clamped by
    // strtol and also ends as "999+".
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value == 0) return {};
    if (value > 999) return "999+";
    return text;
}

void UITabBarControllerExt::setBadgeValue(const std::string& text, int tabBarItemTag, bool animated) {
    // Asking for the view loads it, which builds the buttons; without this a value set early would
    // find an empty array and be lost.
    view();
    for (auto& button : itmeButtonArray) {
        if (button->itemTag() != tabBarItemTag) continue;
        button->setBadgeValue(badgeText(text, tabBarItemTag), animated);
        return;
    }
}

void UITabBarControllerExt::startSyncIconAnimation() {
    // syncBtn is null until the view has loaded.
    view();
    syncBtn->startBlinkIcon();
}

void UITabBarControllerExt::stopSyncIconAnimation() {
    view();
    syncBtn->stopBlinkIcon();
}

void UITabBarControllerExt::deselectButton() {
    if (settingsBtn) settingsBtn->setSelected(false);
}

void UITabBarControllerExt::notifiChangelanguage() {
    for (size_t i = 0; i < itmeButtonArray.size(); ++i) itmeButtonArray[i]->setTitle(Language::text(kTabs[i].titleKey));
}

void UITabBarControllerExt::settingsBtnClicked() {
    auto settings = std::make_shared<SettingsViewController>();
    settings->delegate = this;
    auto navigation = std::make_shared<ui::NavigationController>(settings);
    navigation->modalPresentationStyle = ui::ViewController::ModalPresentationStyle::FormSheet;
    presentViewController(navigation, true);
    // selectTab is not involved, so the current tab's button stays selected beside this one until
    // deselectButton is called.
    settingsBtn->setSelected(true);
}

void UITabBarControllerExt::logoOnLongClickListener(ui::GestureRecognizer& recognizer) {
    // A long press reports further states while the finger moves and lifts; reacting to them would
    // open more popovers.
    if (recognizer.state() != ui::GestureRecognizer::State::Began) return;
    auto content = std::make_shared<LoginPopController>();
    content->delegate = this;
    content->view()->setBackgroundColor(gfx::Color::clearColor());
    // The member keeps the popover alive after this method returns and lets goBackLoginView
    // dismiss it.
    logoutPopController = std::make_shared<ui::PopoverController>(content);
    logoutPopController->delegate = this;
    logoutPopController->setPopoverContentSize({300, 40});
    logoutPopController->presentPopoverFromRect({btnLogo->frame().x() - 10, kMovedLogoY, 225, 51}, view(),
                                                ui::PopoverController::Any, true);
}

void UITabBarControllerExt::goBackLoginView() {
    // The popover is anchored in this controller's view, so it goes before the login page replaces
    // the window's root.
    if (logoutPopController) logoutPopController->dismissPopoverAnimated(false);
    if (auto* app = VantorelAppDelegate::sharedAppDelegate()) app->showLoginPage();
}

void UITabBarControllerExt::viewDidAppear(bool animated) {
    ui::TabBarController::viewDidAppear(animated);
    for (auto& root : viewControllers()) {
        ui::ViewController* screen = root.get();
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(screen)) {
            // The configurable screen is the first one inside the navigation controller, not the
            // controller itself. An empty stack gives null, which the check below skips.
            screen = navigation->viewControllers().empty() ? nullptr : navigation->viewControllers().front().get();
        }
        // A screen whose view is not made yet reads the configuration when it is.
        if (!screen || !screen->isViewLoaded()) continue;
        if (auto* configurable = dynamic_cast<ConfigurableTabRoot*>(screen)) configurable->loadByConfig();
    }
}
