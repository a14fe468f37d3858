#pragma once

// The login and sync screens in a bare window, driven through the automation
// interface, with the test back end behind them and recorders in the shell's hooks.
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/Language.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/ScreenHooks.h"
#include "Classes/Sync/SyncModel.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Host/Automation.h"
#include "Platform/Host/Headless.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "tests/session/SessionFixture.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/ScreenWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace screentest {

namespace fm = fnd::FileManager;

// The window, the automation and the shell's side of the screens' hooks.
class ScreenHarness : public testsupport::ScreenWindow {
protected:
    void startScreens(const std::string& homeFolder) {
        // The screens open the shared wait box themselves; the session uses the same one.
        auto& sessionHooks = LoginMode::sharedInstance()->hooks;
        sessionHooks.waitBox = WaitBoxHooks{};
        sessionHooks.application.showMainController = [this] { ++mainControllersShown; };
        sessionHooks.application.showLoginPage = [this] { ++loginPagesAsked; };
        hooks = ScreenHooks{};
        hooks.openURL = [this](const std::string& address) { openedURLs.push_back(address); };
        hooks.setBadgeValue = [this](const std::string& text, int tag, bool) {
            badges.push_back(std::to_string(tag) + ":" + text);
        };
        hooks.startSyncIconAnimation = [this] { iconEvents.push_back("start"); };
        hooks.stopSyncIconAnimation = [this] { iconEvents.push_back("stop"); };
        openWindow(homeFolder);
    }

    void stopScreens() {
        dismissAlerts();
        closeWindow();
        LanguageManager::sharedInstance().removeAllLanugageNotification();
        LanguageManager::resetSharedInstance();
        Language::resetLanguageCache();
    }

    void show(std::shared_ptr<ui::ViewController> screen) {
        window->setRootViewController(std::move(screen));
        automation->runPending();
    }

    ui::AlertView* alert() const { return ui::AlertView::currentAlert(); }

    // Taps the button of the shown alert with that title.
    bool answerAlert(const std::string& buttonTitle) { return testsupport::tapAlertButton(*automation, buttonTitle); }

    // The text of the open wait box, "" when none shows.
    static std::string waitText() {
        if (MessageBox::sharedInstance().waitMsgBoxtag() == 0) return "";
        ui::AlertView* shown = ui::AlertView::currentAlert();
        if (!shown) return "";
        auto* label = dynamic_cast<ui::Label*>(shown->viewWithTag(childMsgBox::kTextLabelTag));
        return label ? label->text() : "";
    }

    int mainControllersShown = 0;
    int loginPagesAsked = 0;
    // What the screens are handed of the shell: recorders.
    ScreenHooks hooks;
    std::vector<std::string> openedURLs;
    std::vector<std::string> badges;
    std::vector<std::string> iconEvents;
};

using testsupport::pixelsUnlike;

// The login screen's tests: the session's back end and a bare window.
class ScreenTest : public sessiontest::SessionTest, public ScreenHarness {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        startScreens(home);
    }
    void TearDown() override {
        stopScreens();
        SyncModel::freeInstance();
        SessionTest::TearDown();
    }
    // Both demo clients unpacked, as on a device that started before.
    static void unpackDemoData() { ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip()); }
    // Demo folders in place, so that the screen unpacks nothing.
    static void pretendDemoUnpacked() {
        for (const char* folder : SkinManager::kDemoFolders)
            fm::createDirectory(fnd::AppPaths::documents() + "/" + folder, true);
    }
};

} // namespace screentest
