#pragma once

// The order screens in a bare window on a demo client, driven through the
// automation interface, with recorders in the hooks the screens call out through.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Order/OrderScreenLinks.h"
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScreenWindow.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace ordertest {

namespace fm = fnd::FileManager;

// Window, automation and the hooks' recorders; shared by the demo and the back-end tests.
class ScreenHarness : public testsupport::ScreenWindow {
protected:
    void startScreens(const std::string& homeFolder) {
        auto& sessionHooks = LoginMode::sharedInstance()->hooks;
        sessionHooks.waitBox = WaitBoxHooks{};
        sessionHooks.application.setBadgeValue = [this](const std::string& value, int tag, bool) {
            badges.push_back(std::to_string(tag) + ":" + value);
        };
        sessionHooks.application.showLoginPage = [this] { ++loginPagesShown; };
        links = OrderScreenLinks{};
        links.selectCatalogTab = [this] { selectedTabs.push_back(1); };
        links.openSignUpPage = [this] { ++signUpPagesOpened; };
        openWindow(homeFolder);
    }

    void stopScreens() {
        dismissAlerts();
        navigation.reset();
        closeWindow();
        QuoteOrderStore::freeInstance();
        CustomerDataModel::freeInstance();
        LanguageManager::sharedInstance().removeAllLanugageNotification();
        Language::resetLanguageCache();
    }

    // The screen as the root of a navigation controller, as the orders tab holds it.
    void showInNavigation(std::shared_ptr<ui::ViewController> root) {
        navigation = std::make_shared<ui::NavigationController>(std::move(root));
        window->setRootViewController(navigation);
        settle();
    }

    // Lets animations and transitions finish.
    void settle() {
        automation->runPending();
        automation->advance(1.0);
        automation->runPending();
    }

    ui::ViewController* top() const { return navigation ? navigation->topViewController() : nullptr; }
    template <class T> T* topAs() const { return dynamic_cast<T*>(top()); }

    ui::AlertView* alert() const { return ui::AlertView::currentAlert(); }
    std::string alertMessage() const { return alert() ? alert()->message() : std::string(); }

    // Taps the button of the shown alert with that title.
    bool answerAlert(const std::string& buttonTitle) {
        bool tapped = testsupport::tapAlertButton(*automation, buttonTitle);
        if (tapped) settle();
        return tapped;
    }
    bool answerAlertKey(const char* key) { return answerAlert(Language::text(key)); }

    // Replaces the field's text as a person does: tap, select all, type, return.
    void replaceText(ui::View* field, const std::string& text) {
        ASSERT_TRUE(automation->tap(field));
        automation->pressKey("ctrl+a");
        automation->typeText(text);
        automation->pressReturn();
        automation->runPending();
    }

    bool tap(ui::View* view) {
        bool tapped = automation->tap(view);
        settle();
        return tapped;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> badges;
    // The catalogue's product screen for a quote line, as the shell hands it in.
    void useProductScreens() { links.quoteLineScreen = orderScreenLinks(nullptr).quoteLineScreen; }

    // What the order screens are handed: recorders, and the product screen when asked for.
    OrderScreenLinks links;
    std::vector<int> selectedTabs;
    int signUpPagesOpened = 0;
    int loginPagesShown = 0;
};

// A demo client logged in, as the demo tiles open it.
class DemoOrderTest : public testsupport::TestHome, public ScreenHarness {
protected:
    static constexpr const char* kClient = "brastim_"; // prices in USD

    void SetUp() override {
        TestHome::SetUp();
        ASSERT_TRUE(openDemoClientToday(kClient));
        data = DataAccessManager::sharedDataModel();
        startScreens(home);
    }

    void TearDown() override {
        stopScreens();
        ConfigManager::freeInstance();
        TestHome::TearDown();
    }

    // Published products of the demo client that have a price.
    std::vector<std::shared_ptr<vantorel_product_Entity>> pricedProducts(std::size_t count) {
        std::vector<std::shared_ptr<vantorel_product_Entity>> found;
        for (const auto& product : data->getAllProducts()) {
            auto price = data->getPriceEntityByProductId(product->product_id);
            if (price && price->price > 0 && !price->discount_flag) found.push_back(product);
            if (found.size() == count) break;
        }
        return found;
    }

    // Adds products to the store's current order, as the catalogue's dialog does.
    void addToOrder(const std::shared_ptr<vantorel_product_Entity>& product, int count) {
        product->count = count;
        product->attributes = std::string();
        ASSERT_TRUE(QuoteOrderStore::sharedQuoteOrderStore()->addToOrder(product));
    }

    std::shared_ptr<DataAccessManager> data;
};

} // namespace ordertest
