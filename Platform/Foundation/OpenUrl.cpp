#include "Platform/Foundation/OpenUrl.h"

#include "Platform/Foundation/Log.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace fnd {

namespace {

std::mutex handlerMutex;
OpenUrlHandler& handler() {
    static OpenUrlHandler h;
    return h;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The address parsed strictly; its scheme and host, or false.
bool parse(const std::string& address, std::string& scheme, std::string& host) {
    // An address holds no blanks or control characters; escaped, they are fine.
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    GError* error = nullptr;
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, &error);
    if (!uri) {
        if (error) g_error_free(error);
        return false;
    }
    scheme = lower(g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "");
    host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    g_uri_unref(uri);
    return true;
}

} // namespace

std::string urlScheme(const std::string& address) {
    auto marker = address.find("://");
    if (marker != std::string::npos && marker > 0) return lower(address.substr(0, marker));
    if (lower(address.substr(0, 7)) == "mailto:") return "mailto";
    return {};
}

bool isWebAddress(const std::string& address) {
    std::string scheme, host;
    if (!parse(address, scheme, host)) return false;
    return (scheme == "http" || scheme == "https") && !host.empty();
}

bool openURL(const std::string& address) {
    std::string scheme, host;
    bool parsed = parse(address, scheme, host);
    bool allowed = parsed && (((scheme == "http" || scheme == "https") && !host.empty()) || scheme == "mailto");
    if (!allowed) {
        Log("open-URL: refused an address that is not http, https or mailto");
        return false;
    }
    OpenUrlHandler instead;
    {
        std::lock_guard lock(handlerMutex);
        instead = handler();
    }
    if (instead) return instead(address);
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
        Log("open-URL: no application took the %s address: %s", scheme.c_str(), error ? error->message : "unknown");
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

void setOpenUrlHandler(OpenUrlHandler h) {
    std::lock_guard lock(handlerMutex);
    handler() = std::move(h);
}

} // namespace fnd
