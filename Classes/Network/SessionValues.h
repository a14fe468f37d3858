#pragma once

#include <optional>
#include <string>

// Values that requests take from the session state when they build a body.
namespace sessionvalue {

// A session text as a parameter value: the session keeps "" for a value it
// does not have, and such a parameter is left out of the body, never sent empty.
inline std::optional<std::string> present(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> acountID();
std::optional<std::string> clientID();
std::optional<std::string> deviceID();
// The application's short version text as the application delegate reports it
// (the built-in version when it reports none), sent with the login and the version check.
std::string currentVersion();

} // namespace sessionvalue
