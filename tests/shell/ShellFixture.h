#pragma once

// The shell as the program starts it: a fresh home, the application delegate
// launched with the program's screens and its window, and the automation interface
// driving that window the way a person would.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Login/QuoteOrderStore.h"
#include "Classes/Shell/ShellScreens.h"
#include "Classes/Shell/ShellSettings.h"
#include "Classes/Shell/ShellSetup.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Shell/VantorelAppDelegate.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OpenUrl.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Host/Automation.h"
#include "Platform/UI/AlertView.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestHome.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace shelltest {

namespace fm = fnd::FileManager;

using testsupport::pixelsChanged;
using testsupport::pixelsUnlike;

// The launched application and what a test does with it.
class ShellHarness {
protected:
    void launch(const std::string& shotFolder) {
        shots = shotFolder;
        // The probe host answers at once, and no test waits on a name lookup.
        fnd::UserDefaults::standard().setString(ShellSettings::kProbeHostKey, "127.0.0.1");
        fnd::setOpenUrlHandler([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        prepare();
        app = std::make_unique<VantorelAppDelegate>(screens);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        automation = std::make_unique<host::Automation>(*app->window);
        automation->runPending();
    }
    // What a test sets up before the application starts.
    virtual void prepare() {}
    // The catalogue's and the customers' tabs, left plain unless a test adds them
    // (before the login that makes the main tabs).
    void addCatalogTab() { addTab(&ShellScreens::catalog); }
    void addCustomerTab() { addTab(&ShellScreens::customer); }
    void addTab(ShellScreens::TabFactory ShellScreens::*tab) {
        screens.*tab = programScreens().*tab;
        if (app) app->screens.*tab = screens.*tab;
    }
    void shutDown() {
        MessageBox::sharedInstance().EndBlockWait();
        while (auto* shown = ui::AlertView::currentAlert()) shown->dismissWithClickedButtonIndex(-1, false);
        automation.reset();
        app.reset();
        LanguageManager::sharedInstance().removeAllLanugageNotification();
        SyncModel::freeInstance();
        // The next test's login starts from its own configuration, not this one's order store.
        QuoteOrderStore::freeInstance();
        CustomerDataModel::freeInstance();
        ConfigManager::freeInstance();
        fnd::setOpenUrlHandler({});
        fnd::NotificationCenter::defaultCenter().removeAllObservers();
    }

    // A demo session as a tap on a demo tile opens it, then the main tabs.
    void demoLogin(const std::string& client = "quenlar_") {
        struct Screen : LoginModelDelegate {
            explicit Screen(VantorelAppDelegate& app) : app(app) {}
            void loginSuccess() override { app.showMainController(); }
            VantorelAppDelegate& app;
        };
        auto screen = std::make_shared<Screen>(*app);
        auto session = LoginMode::sharedInstance();
        session->delegate = screen;
        ASSERT_TRUE(session->loginWithDemo(client));
        session->delegate.reset();
        ASSERT_EQ(session->loginType, LoginMode::Demo);
        automation->runPending();
    }

    // Waits in real time for what is done outside the loop (workers, other programs).
    bool waitReal(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 20) && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            automation->runPending();
        }
        return done();
    }

    UITabBarControllerExt* tabs() const { return app->tabBarController.get(); }
    ui::AlertView* alert() const { return ui::AlertView::currentAlert(); }
    // Taps the button of the alert shown now.
    void answerAlert(int buttonIndex) {
        ASSERT_NE(alert(), nullptr);
        ASSERT_TRUE(automation->tap(alert()->buttonAtIndex(buttonIndex)));
        automation->advance(0.5);
    }
    gfx::Image shot(const std::string& name) {
        std::string path = shots + "/" + name;
        automation->saveScreenshot(path);
        testsupport::keepScreenshot(path);
        return gfx::Image::imageWithContentsOfFile(path);
    }

    std::string shots;
    std::unique_ptr<VantorelAppDelegate> app;
    std::unique_ptr<host::Automation> automation;
    std::vector<std::string> opened;
    // The screens the application is launched with.
    ShellScreens screens = [] {
        ShellScreens shown = programScreens();
        shown.catalog = nullptr;
        shown.customer = nullptr;
        return shown;
    }();
};

class ShellTest : public testsupport::TestHome, public ShellHarness {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // The demo clients as a device that started before holds them, so the
        // login screen opens without its unpacking wait box.
        ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
        launch(home);
    }
    void TearDown() override {
        shutDown();
        TestHome::TearDown();
    }
};

} // namespace shelltest
