#pragma once

#include "Classes/Common/ConfigurableTabRoot.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Shell/LoginPopController.h"
#include "Classes/Shell/SettingsViewController.h"
#include "Classes/Shell/TabBarItemButton.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/WeakRef.h"

#include <memory>
#include <string>
#include <vector>

// What the catalogue screen answers when its tab is selected or left: its panels
// lie on the main controller's view, above the tab content.
class CatalogTabDelegate : public ui::Referable {
public:
    virtual void addCatologView() {}
    virtual void removeCalogView() {}
};

// The same for the sales library.
class LibraryTabDelegate : public ui::Referable {
public:
    virtual void addLibraryView() {}
    virtual void removeLibraryView() {}
};

// The main controller after login: seven tab roots (home, catalogue, customers,
// inventory, sales library, orders, sync) under a bar of its own along the foot
// of the screen, with the client's logo, one button per shown module and the
// settings button. The platform's own tab bar stays hidden.
class UITabBarControllerExt : public ui::TabBarController,
                              public LanguageManagerDelegate,
                              public SettingsViewControllerDelegate,
                              public LoginPopControllerDelegate,
                              public ui::PopoverControllerDelegate {
public:
    enum Tab { kHomeTab = 0, kCatalogTab, kCustomerTab, kInventoryTab, kLibraryTab, kOrderTab, kSyncTab, kSettingsTag };

    UITabBarControllerExt();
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
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kBarTop = 702 - kStatusBarHeight;
    static constexpr double kBarHeight = 66;

private:
    void buildBar();
    void applyTitles();
    std::shared_ptr<TabBarItemButton> makeButton(int tag);
};
