/*
 * Forms the message endpoint, the download URLs and the local file paths from user defaults, the
 * session's client id and a numeric file type. Settings are read again on each call, so a changed
 * host or port takes effect with the next address. One type number picks the server folder in one
 * table and the disk folder in another, so a new type needs an entry in both.
 */
#include "Classes/Network/NetworkAddresses.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>

// A stand-in for the shared server settings and file paths: the same keys and
// defaults, read directly until those services are in place.
namespace NetworkAddresses {

static const char* const kDefaultHost = "127.0.0.1";

static std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

static std::string textSetting(const char* key, const char* fallback) {
    return fnd::UserDefaults::standard().stringForKey(key).value_or(fallback);
}

// A stored 0 counts as unset and gives the fallback, so port 0 cannot be configured.
static std::int32_t portSetting(const char* key, std::int32_t fallback) {
    auto value = static_cast<std::int32_t>(fnd::UserDefaults::standard().integerForKey(key));
    return value == 0 ? fallback : value;
}

MessageEndpoint messageEndpoint() {
    return {textSetting("IP", kDefaultHost), portSetting("Port", 48080), textSetting("Path", "VantorelSaas")};
}

static const char* remoteFolder(std::int32_t type) {
    switch (type) {
    case 1: return "product";
    case 2: return "CatalogImages";
    case 3: return "icon";
    case 4: return "library/cover_image";
    case 5: return "library/pdf";
    case 6: return "library/vedio";
    case 7: return "library/keynote";
    default: return nullptr;
    }
}

// The folder on disk may differ from the server's: type 3 is "icon" there and "ConfigImages" here.
// For an unlisted type both tables give null, and the callers leave that folder out.
static const char* localFolder(std::int32_t type) {
    switch (type) {
    case 1: return "ProductImages";
    case 2: return "CatalogImages";
    case 3: return "ConfigImages";
    case 4: return "LibraryImages";
    case 5: return "Pdf";
    case 6: return "Video";
    case 7: return "Keynote";
    default: return nullptr;
    }
}

// Takes a whole address, so URL delimiters pass unchanged. Other bytes are escaped one at a time:
// a space (0x20) becomes "%20", and "%" itself becomes "%25".
static std::string escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> downloadURL(const std::optional<std::string>& fileName, std::int32_t fileType) {
    if (!fileName) return std::nullopt;
    std::string base = textSetting("IP", kDefaultHost);
    std::int32_t port = portSetting("ImagePort", 480);
    std::string path = textSetting("ImagePath", "vantorel_saas");
    // Port 80 is the HTTP default and is left out, as is a negative setting; the fallback adds
    // ":480".
    if (port > 0 && port != 80) base += ":" + std::to_string(port);
    if (!path.empty()) base += "/" + path;
    std::string url = "http://" + base + "/images/" + LoginMode::sharedInstance()->clientID + "/";
    if (const char* folder = remoteFolder(fileType)) url += std::string(folder) + "/";
    url += *fileName;
    return escape(url);
}

std::string localPath(const std::string& fileName, std::int32_t fileType) {
    // The client id is lowercased for the disk only; downloadURL sends it as it stands.
    std::string folder = fnd::FileManager::appendingPathComponent(fnd::AppPaths::documents(),
                                                                  lower(LoginMode::sharedInstance()->clientID));
    if (const char* sub = localFolder(fileType)) folder = fnd::FileManager::appendingPathComponent(folder, sub);
    return fnd::FileManager::appendingPathComponent(folder, fileName);
}

} // namespace NetworkAddresses
