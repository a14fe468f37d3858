/*
 * Looks each address up in the user defaults on every call, so a changed entry counts from the
 * next call; a missing or empty entry yields the fallback.
 */
#include "Classes/Shell/ShellSettings.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Platform/Foundation/UserDefaults.h"

namespace ShellSettings {

namespace {
std::string stored(const char* key, const std::string& fallback) {
    auto value = fnd::UserDefaults::standard().stringForKey(key);
    return value && !value->empty() ? *value : fallback;
}
} // namespace

// The fallback is read from the server settings, and only when no host is stored.
std::string probeHost() {
    auto value = fnd::UserDefaults::standard().stringForKey(kProbeHostKey);
    if (value && !value->empty()) return *value;
    return PublicFunction::GetServer()->strIP;
}

std::string supportAddress() { return stored(kSupportAddressKey, kDefaultSupportAddress); }

std::string updatePageAddress() { return stored(kUpdatePageKey, kDefaultUpdatePage); }

} // namespace ShellSettings
