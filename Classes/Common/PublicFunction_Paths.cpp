/*
 * Turns bare names and type codes into local paths, download addresses and placeholder pictures,
 * and keeps the server settings those addresses are built on. The local and the remote side share
 * one folder table, and both refuse a name that isPlainName rejects before joining it to anything.
 * Addresses start from GetServer(), which refreshes one shared ServerInfo from the user defaults,
 * while the client part comes from the current session identity. The rest creates and moves
 * folders under the documents folder, marks them to stay out of backups and limits file sizes by
 * machine.
 */
#include "Classes/Common/PublicFunction.h"

#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Common/SessionIdentity.h"
#include "Database/ClientContext.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UrlEscape.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/Text.h"

#include <sys/utsname.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace fm = fnd::FileManager;

namespace {

// The folders of one file type under the client's folder, here and on the server, which differ for
// some types, and the resource shown when there is no usable picture.
struct TypeFolders {
    const char* local;
    const char* download;
    const char* placeholder;
};

// Indexed by file type code 1 to 7.
constexpr TypeFolders kTypeFolders[] = {
    {"ProductImages", "product", "fileDefault.png"},      {"CatalogImages", "CatalogImages", "fileDefault.png"},
    {"ConfigImages", "icon", "fileDefault.png"},          {"LibraryImages", "library/cover_image", "fileDefault.png"},
    {"Pdf", "library/pdf", "icon-default_pdf"},           {"Video", "library/vedio", "icon-default_video"},
    {"Keynote", "library/keynote", "icon-default_slide"},
};

// Null for a code outside 1 to 7, which callers answer with no subfolder or the general
// placeholder. Code 5 reads entry 4, so reordering the table changes what the codes mean.
const TypeFolders* foldersOf(int fileType) {
    if (fileType < 1 || fileType > 7) return nullptr;
    return &kTypeFolders[fileType - 1];
}

// A URL keeps its punctuation; "?", "#" and "%" are escaped so that a file name
// holding them cannot start a query or fragment or fake an escape.
std::string escapeURL(std::string_view url) { return fnd::percentEscape(url, fnd::kUrlPathCharacters); }

// A value inside a query keeps only the unreserved characters.
std::string escapeQueryValue(std::string_view value) { return fnd::percentEscape(value); }

// A PNG or JPEG by its first bytes; the pixels are decoded only when shown.
bool looksLikeImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[8] = {};
    // A read cut short still passes with 3 bytes or more, enough for the JPEG test. A file that
    // cannot be opened gives 0 bytes and fails here.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) && in.gcount() < 3) return false;
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The PNG mark needs all 8 bytes, so a shorter file is tested as a JPEG only.
    if (in.gcount() == sizeof png && std::memcmp(head, png, sizeof png) == 0) return true;
    return head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// Splits "name.type" for the resource lookup; a name without a dot is a PNG.
std::string resourceImagePath(const std::string& name) {
    // The last dot counts: "a.b.png" is looked up as "a.b" of type "png".
    auto dot = name.rfind('.');
    if (dot == std::string::npos) return fnd::AppPaths::resourcePath(name, "png");
    return fnd::AppPaths::resourcePath(name.substr(0, dot), name.substr(dot + 1));
}

// Checks the parts between slashes one by one, and a single rejected part refuses the whole path.
// "library/pdf/" gives "library", "pdf" and an empty last part, and passes.
bool isInsideRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    std::size_t from = 0;
    while (from <= relative.size()) {
        std::size_t slash = relative.find('/', from);
        std::string part = relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Empty parts come from a doubled or trailing "/" and stay inside.
        if (!part.empty() && !fm::isPlainName(part)) return false;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return true;
}

// Moves the entries of a folder into the documents folder under their folderNameFor form; a name
// without such a form stays where it is. When the source is the documents folder itself, an
// unchanged name must be skipped, since source and target would be the same path. From another
// folder it has to move all the same.
void moveEntriesToLowerCase(const std::string& from, bool onlyWhenNameChanges) {
    const std::string documents = fnd::AppPaths::documents();
    for (const std::string& name : fm::contentsOfDirectory(from)) {
        std::string lower = ClientContext::folderNameFor(name);
        if (lower.empty() || (onlyWhenNameChanges && lower == name)) continue;
        std::string target = fm::childPath(documents, lower);
        if (target.empty()) continue;
        fm::moveItem(fm::appendingPathComponent(from, name), target);
        PublicFunction::addSkipBackupAttributeToItemAtURL(target);
    }
}

// One server setting: a text or a port field of ServerInfo with its default.
struct Setting {
    const char* key;
    // Exactly one of the two member pointers is set in each entry; a null text marks a port
    // setting.
    std::string ServerInfo::*text;
    int ServerInfo::*port;
    const char* textDefault;
    int portDefault;
};

} // namespace

// Only builds the path and does not look whether the file exists. A type without a table entry
// puts the file straight into the client folder.
std::string PublicFunction::filePathWithName(const std::string& name, int fileType) {
    if (!fm::isPlainName(name)) return {};
    std::string folder = DataAccessManager::clientFolderPath();
    if (folder.empty()) return {};
    if (const TypeFolders* f = foldersOf(fileType)) folder = fm::appendingPathComponent(folder, f->local);
    return fm::childPath(folder, name);
}

// The words are matched exactly. A missing word equals neither text, so it ends as KeynoteFile
// like an unknown one.
int PublicFunction::getFileType(const std::optional<std::string>& typeWord) {
    if (typeWord == "PDF") return PdfFile;
    if (typeWord == "VEDIO") return VideoFile;
    return KeynoteFile;
}

// For type 6 and client "abc" the name "50%.mp4" gives the base address followed by
// "/images/abc/library/vedio/50%25.mp4". Escaping is done once, on the finished address, so the
// parts must come in unescaped.
std::optional<std::string> PublicFunction::fileURLWithName(const std::optional<std::string>& name, int fileType) {
    if (!name || !fm::isPlainName(*name)) return std::nullopt;
    const std::string& clientID = SessionIdentity::current()->clientID;
    if (!fm::isPlainName(clientID)) return std::nullopt;
    std::string url = "http://" + GetServer()->imageUrlStr() + "/images/" + clientID + "/";
    if (const TypeFolders* f = foldersOf(fileType)) url += std::string(f->download) + "/";
    url += *name;
    return escapeURL(url);
}

std::string PublicFunction::placeholderImageName(int fileType) {
    const TypeFolders* f = foldersOf(fileType);
    return f ? f->placeholder : "fileDefault.png";
}

std::string PublicFunction::getLocalImagePath(const std::optional<std::string>& name, int fileType) {
    if (name) {
        // A document's own file is no image: its cover lies with the library images.
        int lookup = (fileType >= PdfFile && fileType <= KeynoteFile) ? int(LibraryImage) : fileType;
        std::string path = filePathWithName(*name, lookup);
        // An empty path, a missing file and a file that is neither PNG nor JPEG all end at the
        // placeholder.
        if (!path.empty() && looksLikeImage(path)) return path;
    }
    // The placeholder goes by the caller's type, not by lookup: a PDF without a cover shows the
    // PDF icon, whose name has no dot and is therefore looked up as a PNG.
    return resourceImagePath(placeholderImageName(fileType));
}

void PublicFunction::createDirectoryifNeed(const std::string& relativePath) {
    if (!isInsideRelativePath(relativePath)) {
        fnd::Log("refused folder \"%s\": it leaves the documents folder", relativePath.c_str());
        return;
    }
    std::string path = fm::appendingPathComponent(fnd::AppPaths::documents(), relativePath);
    // An existing entry is left as it is, so the backup mark is set only on a folder made by this
    // call.
    if (fm::fileExists(path)) return;
    if (fm::createDirectory(path, true)) addSkipBackupAttributeToItemAtURL(path);
}

void PublicFunction::changeAllClientFolderToLower() { moveEntriesToLowerCase(fnd::AppPaths::documents(), true); }

void PublicFunction::moveAllClientFolderToTmp() { moveEntriesToLowerCase(fnd::AppPaths::tmp(), false); }

bool PublicFunction::addSkipBackupAttributeToItemAtURL(const std::string& item) {
    std::string path = item;
    if (path.rfind("file://", 0) == 0) path.erase(0, 7);
    // The freedesktop attribute that backup tools honour to leave an item out.
    static const char value[] = "false";
    // The length of 5 leaves out the terminating zero. Flags of 0 create the attribute or replace
    // one already there, so an item may be marked again.
    if (::setxattr(path.c_str(), "user.xdg.robots.backup", value, sizeof value - 1, 0) == 0) return true;
    fnd::Log("Error excluding %s from backup %s", fm::lastPathComponent(path).c_str(), std::strerror(errno));
    return false;
}

namespace {
// In the order the settings are read and repaired.
const Setting kSettings[] = {
    {"IP", &ServerInfo::strIP, nullptr, ServerInfo::kConfiguredServerHost, 0},
    {"Port", nullptr, &ServerInfo::httpPort, nullptr, PublicFunction::kDefaultPort},
    {"Path", &ServerInfo::websiteServer, nullptr, PublicFunction::kDefaultPath, 0},
    {"ImageIP", &ServerInfo::imageIP, nullptr, ServerInfo::kConfiguredServerHost, 0},
    {"ImagePort", nullptr, &ServerInfo::imageHttpPort, nullptr, PublicFunction::kDefaultImagePort},
    {"ImagePath", &ServerInfo::imageWebsiteServer, nullptr, PublicFunction::kDefaultImagePath, 0},
};

// The value keeps the type of its field, so a port stored as text does not equal its numeric
// default and resetUserSetting writes it anew.
nlohmann::json defaultOf(const Setting& s) {
    return s.text ? nlohmann::json(s.textDefault) : nlohmann::json(s.portDefault);
}
} // namespace

// Each call reads the settings again and writes the default back for a missing one, so even
// building an address can change the user defaults.
std::shared_ptr<ServerInfo> PublicFunction::GetServer() {
    // Made once and kept for the whole process: holders see every later refresh.
    static const std::shared_ptr<ServerInfo> server = std::make_shared<ServerInfo>();
    auto& defaults = fnd::UserDefaults::standard();
    for (const Setting& s : kSettings) {
        if (s.text) {
            // An empty text is a value; only a missing key takes the default.
            if (auto value = defaults.stringForKey(s.key)) {
                (*server).*s.text = *value;
                continue;
            }
            defaults.setString(s.key, s.textDefault);
            (*server).*s.text = s.textDefault;
            continue;
        }
        // A port that reads as 0 (none, or no number) is missing.
        long long value = defaults.integerForKey(s.key);
        // The range check has to come before the narrowing cast, where 4294967376 would turn into
        // port 80. Negative numbers within the range are kept, and imageUrlStr() leaves such a
        // download port out of the address.
        if (value == 0 || value < INT32_MIN || value > INT32_MAX) {
            defaults.setInteger(s.key, s.portDefault);
            value = s.portDefault;
        }
        (*server).*s.port = static_cast<int>(value);
    }
    return server;
}

void PublicFunction::resetUserSetting() {
    auto& defaults = fnd::UserDefaults::standard();
    for (const Setting& s : kSettings) {
        // Writes only what differs and does not touch the shared ServerInfo, whose fields follow
        // at the next GetServer().
        if (defaults.objectForKey(s.key) != defaultOf(s)) defaults.setObject(s.key, defaultOf(s));
    }
}

// Removes all keys, not just the server settings; the next GetServer() puts the defaults of those
// back.
void PublicFunction::clearUserDefault() { fnd::UserDefaults::standard().removeAll(); }

std::string PublicFunction::editUserUrl() {
    // Without a session this is the empty identity, not null, and the user name is then a bare
    // "@". An "@" typed in an id becomes "%40", so the one written below stays the only divider.
    auto session = SessionIdentity::current();
    // The ids are typed by the user: escaped, they cannot add or end query parts.
    return "http://" + GetServer()->imageUrlStr() +
           "/index.php?option=com_news&view=check&username=" + escapeQueryValue(session->acountID) + "@" +
           escapeQueryValue(session->clientID) +
           "&from=app&lan=" + LanguageManager::sharedInstance().curStringLanguage();
}

std::string PublicFunction::forgetPassWordUrl() {
    const char* page = LanguageManager::sharedInstance().currentLanguage() == 2
                           ? "/index.php?option=com_cforgetpw&view=newsletter"
                           : "/index.php?option=com_forgetpw&view=newsletter";
    return "http://" + GetServer()->imageUrlStr() + page;
}

// True for a file of 1 byte up to and including the device limit; an empty file is refused.
bool PublicFunction::safeSizeOfPath(const std::string& path) {
    if (fm::isDirectory(path)) return false;
    std::int64_t size = fm::fileSize(path);
    return size > 0 && size <= getMaxSizeForDevice();
}

std::int64_t PublicFunction::getMaxSizeForDevice() {
    struct utsname name {};
    // If the call fails, the empty name matches no prefix and gets the smallest limit.
    if (::uname(&name) != 0) return maxSizeForMachine("");
    return maxSizeForMachine(name.machine);
}

std::int64_t PublicFunction::maxSizeForMachine(const std::string& machine) {
    constexpr std::int64_t MiB = 1024 * 1024;
    // Five characters decide: "iPad2,1" gets 20 MiB, or 20971520 bytes, and "x86_64" is cut to
    // "x86_6", which is why that text must stay incomplete. A shorter name is taken whole.
    std::string prefix = machine.substr(0, 5);
    if (prefix == "iPad2") return 20 * MiB;
    if (prefix == "iPad3" || prefix == "x86_6") return 40 * MiB;
    return 5 * MiB;
}
