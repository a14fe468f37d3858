#pragma once

#include <functional>
#include <string>

// What the login and sync screens ask of the application shell beyond the
// session's hooks, handed to each by the shell when it builds it; an empty one
// is skipped.
struct ScreenHooks {
    // Opens a web page in the desktop's browser.
    std::function<void(const std::string& address)> openURL;
    // The main tab bar: the badge of the item with the tag (empty text: none) and
    // the blinking of the sync item's icon.
    std::function<void(const std::string& text, int tag, bool animated)> setBadgeValue;
    std::function<void()> startSyncIconAnimation;
    std::function<void()> stopSyncIconAnimation;

    // The service's sign-up page, in the interface language, through openURL.
    void openSignUpPage() const;
};
