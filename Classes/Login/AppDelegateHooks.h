#pragma once

#include <functional>
#include <memory>
#include <string>

class CheckAppVersionRst;

// What the session model asks of the application shell and of the screen layer.
// The shell fills these once at start-up; an empty hook is skipped (or, for the
// questions, answered by the default noted beside it). Lock statuses do not pass
// here: they go to NetworkModel's lock handler, the one lock path of the program.
struct AppDelegateHooks {
    // The running application version (default: fnd::AppPaths::appVersion()).
    std::function<std::string()> currentVersion;
    // Logout to the login screen.
    std::function<void()> showLoginPage;
    // The answer of every version check (263).
    std::function<void(const std::shared_ptr<CheckAppVersionRst>&)> CheckAppVersionReturn;
    // Whether the window's root screen is the login screen (default: no).
    std::function<bool()> loginScreenIsRoot;
    // After a successful login: the main tabs become the window's root.
    std::function<void()> showMainController;
    // Selects the sync tab and starts a sync there.
    std::function<void()> showSyncController;
    // The badge of the main tab bar's button with that tag.
    std::function<void(const std::string& value, int tag, bool animated)> setBadgeValue;
};

// The shared wait box (MessageBox): texts arrive localised.
struct WaitBoxHooks {
    std::function<void(const std::string& text, double timeoutSeconds)> BeginBlockWait;
    std::function<void(const std::string& text)> ChangeWaitMessage;
    std::function<void()> EndBlockWait;
    // Tag of the open wait box, 0 when none is open (default: 0).
    std::function<int()> waitMsgBoxtag;
};

// A two-button alert; the answer comes back through onButton with the button's
// index (0 the cancel button, 1 the other). An empty otherTitle asks for the
// cancel button alone.
struct AlertHooks {
    std::function<void(const std::string& title, const std::string& message, const std::string& cancelTitle,
                       const std::string& otherTitle, int tag, std::function<void(int buttonIndex)> onButton)>
        show;
};

// Everything the session model reaches outside the data and network layers.
struct SessionHooks {
    AppDelegateHooks application;
    WaitBoxHooks waitBox;
    AlertHooks alert;
};
