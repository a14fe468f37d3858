#pragma once

#include <string>

// Hands addresses and files to the desktop's default applications through GIO
// (never through a shell).
namespace fnd::DesktopOpen {

// Only web and mail addresses leave the program: "http", "https" and "mailto".
bool isOpenableURL(const std::string& url);

// Opens the address in the application the desktop has for its scheme; false
// when it is not openable or nothing took it.
bool openURL(const std::string& url);

// Whether the desktop has a default application for the content type
// ("application/pdf").
bool hasDefaultApplication(const std::string& contentType);

// Opens the file in the default application for the content type; false when
// there is none or it failed to start.
bool openFile(const std::string& path, const std::string& contentType);

} // namespace fnd::DesktopOpen
