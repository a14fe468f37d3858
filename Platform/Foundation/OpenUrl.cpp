/*
 * Checks addresses and hands the accepted ones to a replaceable handler or, when none is set, to
 * the desktop through GIO. Document links first pass through documentLinkAddress, which rebuilds
 * mailto links from a few permitted fields, and then go through openURL, so its scheme, host and
 * credential checks apply to them as well. The handler is the shared state, read and replaced
 * under handlerMutex.
 */
#include "Platform/Foundation/OpenUrl.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UrlEscape.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace fnd {

namespace {

std::mutex handlerMutex;
OpenUrlHandler& handler() {
    static OpenUrlHandler h;
    return h;
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The address parsed strictly; its scheme, host and whether it names a user, or false.
bool parse(const std::string& address, std::string& scheme, std::string& host, bool* credentials = nullptr) {
    // An address holds no blanks or control characters; escaped, they are fine.
    for (unsigned char c : address) {
        // A NUL byte is caught here too, so the c_str() given to GLib below covers the whole
        // address. Bytes from 0x80 up pass, since c is unsigned.
        if (c <= ' ' || c == 0x7f) return false;
    }
    GError* error = nullptr;
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, &error);
    if (!uri) {
        if (error) g_error_free(error);
        return false;
    }
    // The getters return strings owned by uri, so what is needed is copied before the unref below.
    scheme = lower(g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "");
    host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    if (credentials) *credentials = g_uri_get_userinfo(uri) != nullptr;
    g_uri_unref(uri);
    return true;
}

// Gives nullopt for a malformed escape such as "%zz" or for an escaped NUL, which keeps a failure
// apart from text that is merely empty.
std::optional<std::string> unescaped(const std::string& text) {
    gchar* plain = g_uri_unescape_string(text.c_str(), nullptr);
    if (!plain) return std::nullopt;
    std::string value(plain);
    g_free(plain);
    return value;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
    // piece. addAddresses drops them afterwards.
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

void addAddresses(const std::string& list, std::vector<std::string>& to) {
    for (const auto& one : split(list, ',')) {
        if (!one.empty()) to.push_back(one);
    }
}

// A document's mailto link with its addresses and subject only, re-escaped.
std::string sanitizedMailto(const std::string& link) {
    // The caller has already matched the seven characters of "mailto:", so this substr cannot
    // start past the end.
    std::string rest = link.substr(7);
    if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
    const auto question = rest.find('?');
    std::vector<std::string> to;
    auto addresses = unescaped(rest.substr(0, question));
    if (!addresses) return {};
    addAddresses(*addresses, to);
    std::optional<std::string> subject;
    if (question != std::string::npos) {
        // For "mailto:A?to=B&cc=C&subject=Hi", the recipients become A and B, the subject Hi, and
        // cc is dropped. A bad escape rejects the whole link, even in a field that would be
        // dropped, and the first subject wins over later ones.
        for (const auto& field : split(rest.substr(question + 1), '&')) {
            const auto equals = field.find('=');
            auto name = unescaped(field.substr(0, equals));
            auto value = unescaped(equals == std::string::npos ? std::string() : field.substr(equals + 1));
            if (!name || !value) return {};
            if (lower(*name) == "to") addAddresses(*value, to);
            else if (lower(*name) == "subject" && !subject) subject = *value;
            // Every other field (attach, cc, bcc, body, ...) stays behind.
        }
    }
    std::vector<std::pair<std::string, std::string>> fields;
    if (subject) fields.emplace_back("subject", *subject);
    return mailtoAddress(to, fields);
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
    bool credentials = false;
    bool parsed = parse(address, scheme, host, &credentials);
    bool allowed = parsed && (((scheme == "http" || scheme == "https") && !host.empty()) || scheme == "mailto");
    if (!allowed) {
        Log("open-URL: refused an address that is not http, https or mailto");
        return false;
    }
    // A mailto address written with "//" can parse with a user part, which is the mailbox name
    // there and not a login, hence the exemption.
    if (credentials && scheme != "mailto") {
        Log("open-URL: refused a web address with a user or password in it");
        return false;
    }
    OpenUrlHandler instead;
    {
        std::lock_guard lock(handlerMutex);
        // Copied under the lock and called after its release, so a handler may itself call
        // setOpenUrlHandler without deadlocking on this non-recursive mutex.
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

std::string documentLinkAddress(const std::string& link) {
    if (lower(link.substr(0, 7)) == "mailto:") return sanitizedMailto(link);
    return link;
}

bool openDocumentLink(const std::string& link) {
    const std::string address = documentLinkAddress(link);
    // An empty link ends here as well, because documentLinkAddress passes non-mailto text through
    // unchanged.
    if (address.empty()) {
        Log("open-URL: refused a mail link that could not be read");
        return false;
    }
    return openURL(address);
}

void setOpenUrlHandler(OpenUrlHandler h) {
    std::lock_guard lock(handlerMutex);
    handler() = std::move(h);
}

} // namespace fnd
