#pragma once

#include <string>

// Addresses the shell needs that belong to the installation, each a user-defaults
// key with a default: the host whose reachability decides online or offline,
// where a crash report is mailed, and the page that offers a new version.
namespace ShellSettings {

constexpr const char* kProbeHostKey = "ProbeHost";
constexpr const char* kSupportAddressKey = "SupportMailAddress";
constexpr const char* kUpdatePageKey = "UpdatePageAddress";

constexpr const char* kDefaultSupportAddress = "support@vantorel.com";
constexpr const char* kDefaultUpdatePage = "http://www.vantorel.com/download";

// The stored probe host, else the message host of the server settings.
std::string probeHost();
std::string supportAddress();
std::string updatePageAddress();

} // namespace ShellSettings
