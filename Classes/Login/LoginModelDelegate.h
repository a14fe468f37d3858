#pragma once

#include <string>

// What the session model tells the screen that started a login. Every call has a
// no-op default so a delegate answers only what it cares about.
class LoginModelDelegate {
public:
    virtual ~LoginModelDelegate() = default;

    // The login is complete: close the wait box and show the main screen.
    virtual void loginSuccess() {}
    // A localised text to show in an alert titled "NOTIFICATION".
    virtual void loginErroWithMessage(const std::string& /*message*/) {}
    // Put the login form's tiles back to the unselected state.
    virtual void changeLoginButState() {}
};
