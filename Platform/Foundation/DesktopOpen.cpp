/*
 * Passes web addresses, mail addresses and files to the desktop's default applications. openURL
 * launches only what isOpenableURL accepts, a check made on the text alone. openFile picks the
 * application by the content type its caller names and does not look at the file. Launch errors
 * are logged and come back as false.
 */
#include "Platform/Foundation/DesktopOpen.h"

#include "Platform/Foundation/Log.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>

namespace fnd::DesktopOpen {

namespace {

std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// Bytes from 0x80 up are refused as well, so an address with non-ASCII letters has to arrive
// percent-encoded.
bool hasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return c < 0x20 || c == 0x7f || c >= 0x80; });
}

} // namespace

bool isOpenableURL(const std::string& url) {
    if (url.empty() || hasControlCharacters(url)) return false;
    const std::string scheme = schemeOf(url);
    // "mailto:" alone is 7 characters long; something must follow it.
    if (scheme == "mailto") return url.size() > 7;
    if (scheme != "http" && scheme != "https") return false;
    // A host must follow "//".
    const auto rest = url.find("://");
    return rest != std::string::npos && url.size() > rest + 3 && url[rest + 3] != '/';
}

bool openURL(const std::string& url) {
    if (!isOpenableURL(url)) return false;
    GError* error = nullptr;
    const bool ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
    if (error) {
        fnd::Log("open url failed: %s", error->message);
        g_error_free(error);
    }
    return ok;
}

bool hasDefaultApplication(const std::string& contentType) {
    // FALSE also admits applications that take only local paths, not URIs. The returned reference
    // belongs to the caller and must be released.
    GAppInfo* info = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (!info) return false;
    g_object_unref(info);
    return true;
}

bool openFile(const std::string& path, const std::string& contentType) {
    GAppInfo* info = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
    if (!info) return false;
    GFile* file = g_file_new_for_path(path.c_str());
    GList* files = g_list_append(nullptr, file);
    GError* error = nullptr;
    const bool ok = g_app_info_launch(info, files, nullptr, &error);
    if (error) {
        fnd::Log("open file failed: %s", error->message);
        g_error_free(error);
    }
    // This frees the list's node only; the file and the application info hold references of their
    // own, released next.
    g_list_free(files);
    g_object_unref(file);
    g_object_unref(info);
    return ok;
}

} // namespace fnd::DesktopOpen
