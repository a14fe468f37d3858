#pragma once

#include "Classes/Login/AppDelegateHooks.h"
#include "Classes/Shell/ShellScreens.h"
#include "Platform/Foundation/CrashHandler.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <optional>
#include <string>

class CheckAppVersionRst;
class LoginServices;
class UITabBarControllerExt;

// The application's delegate: owns the one window and decides what it shows (the
// login screen or the main tabs), runs the start-up, turns reachability into
// "netconnect" and "netUnconnect", logs out, handles the server's lock statuses,
// offers updates after a version check and reports a crash. It owns what the
// login in progress makes (LoginServices); a logout destroys that and starts
// the next login from nothing. One per run.
class VantorelAppDelegate : private ui::AlertViewDelegate {
public:
    explicit VantorelAppDelegate(ShellScreens screens = {});
    ~VantorelAppDelegate() override;
    VantorelAppDelegate(const VantorelAppDelegate&) = delete;
    VantorelAppDelegate& operator=(const VantorelAppDelegate&) = delete;

    // The delegate of the running application; null before it is made.
    static VantorelAppDelegate* sharedAppDelegate();

    // What the window shows: made by these at start-up and at each login.
    ShellScreens screens;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<UITabBarControllerExt> tabBarController; // kept after logout until the next login
    std::unique_ptr<fnd::Reachability> hostReach;
    std::string currentVersion;
    std::string deviceStatus;
    bool isFileDisPlayTwoColumn = false;

    // ---- the application's life ----
    bool didFinishLaunchingWithOptions();
    void applicationWillEnterForeground();
    // The window closes: nothing is left unsaved.
    void applicationWillTerminate();

    // ---- what the window shows ----
    void showMainController();
    void showSyncController();
    void showLoginPage();
    bool loginScreenIsRoot() const;

    // ---- server answers ----
    void logoutWithLockedUser(const std::string& status, const std::optional<std::string>& message);
    void CheckAppVersionReturn(const std::shared_ptr<CheckAppVersionRst>& reply);
    void reachabilityChanged(const fnd::Notification& notification);

    static void handleUncaughtException(const fnd::CrashReport& report);
    // The mail link of a crash report.
    static std::string crashReportMailLink(const fnd::CrashReport& report, const std::string& supportAddress);

    static constexpr int kLockAlertTag = 8000;
    static constexpr int kUpdateSignAlertTag = 8001;
    static constexpr int kUpdateSuggestAlertTag = 8002;
    static constexpr int kUpdateForcedAlertTag = 8003;
    static constexpr double kSyncStartDelay = 0.1;

private:
    ui::AlertViewDelegate* self() { return this; }
    // What the session of each login reaches of this delegate.
    SessionHooks sessionHooks();
    void clickedButtonAtIndex(ui::AlertView* alert, int buttonIndex) override;
    void lockAlertClosed();
    // The "114" wipe: every remembered client's folder, then every setting.
    void wipeRememberedClients();
    void openUpdatePage();
    std::shared_ptr<ui::ViewController> makeLoginScreen() const;
    void showPlainAlert(const std::string& message);

    std::unique_ptr<LoginServices> loginServices_;
};
