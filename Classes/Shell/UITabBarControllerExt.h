#pragma once

#include "Classes/Catalog/CatalogTabDelegate.h"
#include "Classes/Common/ConfigurableTabRoot.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Library/LibraryTabDelegate.h"
#include "Classes/Shell/LoginPopController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Shell/TabBarItemButton.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

// The main controller after login: seven tab roots (home, catalogue, customers,
// inventory, sales library, orders, sync) under a bar of its own along the foot
// of the screen, with the client's logo, one button per shown module and the
// settings button. The platform's own tab bar stays hidden.
class UITabBarControllerExt : public ui::TabBarController,
                              public LanguageManagerDelegate,
                              public SettingsViewControllerDelegate,
                              public LoginPopControllerDelegate,
                              public ui::PopoverControllerDelegate,
                              public CatalogTabHost,
                              public LibraryTabHost {
public:
    enum Tab { kHomeTab = 0, kCatalogTab, kCustomerTab, kInventoryTab, kLibraryTab, kOrderTab, kSyncTab, kSettingsTag };

    // The tab roots come from the screens' factories, each handed these tabs.
    explicit UITabBarControllerExt(const ShellScreens& screens = {});
    ~UITabBarControllerExt() override;

    std::shared_ptr<TabBarItemButton> homeBtn, catalogBtn, customerBtn, inventoryBtn, salesLibraryBtn, quoteOrderBtn,
        syncBtn, settingsBtn;
    std::vector<std::shared_ptr<TabBarItemButton>> itmeButtonArray;
    std::shared_ptr<ui::ImageView> backgroundImage;
    std::shared_ptr<ui::Button> btnLogo;
    std::shared_ptr<ui::PopoverController> logoutPopController;
    ui::WeakRef<CatalogTabDelegate> catalogDelegate;
    ui::WeakRef<LibraryTabDelegate> libraryDelegate;
    int iCurSelectTab = 0;
    int iPerSelectTab = 0;
    bool bViewHasLoad = false;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void selectTab(int index);
    // What the catalogue and the sales library ask of the tabs they lie in.
    void setCatalogDelegate(CatalogTabDelegate* screen) override { catalogDelegate = screen; }
    void selectCatalogTab() override { selectTab(kCatalogTab); }
    void moveTabButtons(bool withoutPanel) override;
    void setLibraryDelegate(LibraryTabDelegate* screen) override { libraryDelegate = screen; }
    bool isLibraryTabSelected() const override { return selectedIndex() == kLibraryTab; }
    ui::View* tabsView() override { return view(); }
    ui::View* loadedTabsView() override { return isViewLoaded() ? view() : nullptr; }
    void returnPerselectTab();
    void setBadgeValue(const std::string& text, int tabBarItemTag, bool animated);
    void startSyncIconAnimation();
    void stopSyncIconAnimation();
    // YES: the bar without a left panel; NO: beside one.
    void itemsMove(bool withoutPanel);
    void loadByConfig();
    void deselectButton() override;
    void goBackLoginView() override;
    void notifiChangelanguage() override;

    void settingsBtnClicked();
    void logoOnLongClickListener(ui::GestureRecognizer& recognizer);

    // The bar's image: the published "top bar" configuration icon, else the skin's.
    static gfx::Image barImage();
    // The text a badge of the tag shows ("" hides it): orders count up to "999+".
    static std::string badgeText(const std::string& text, int tabBarItemTag);

    // The bar lies at the foot of the screen, 66 high; this view begins below the
    // status bar, so the bar's top lies at 702 - 20 here.
    static constexpr double kStatusBarHeight = LibraryTabHost::kStatusBarHeight;
    static constexpr double kBarTop = 702 - kStatusBarHeight;
    static constexpr double kBarHeight = 66;

private:
    void buildBar();
    void applyTitles();
    std::shared_ptr<TabBarItemButton> makeButton(int tag);
};
