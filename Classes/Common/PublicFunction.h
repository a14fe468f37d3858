#pragma once

#include "Platform/Foundation/Clock.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ServerInfo;

// Shared helpers of every screen and record: where a client's files lie and where
// they are downloaded from, the server settings, number, money and date texts.
// Class operations only; never instantiated.
class PublicFunction {
public:
    PublicFunction() = delete;

    // File type codes: where a downloaded file lies and where it comes from.
    enum FileType {
        ProductImage = 1,
        CatalogImage = 2,
        ConfigImage = 3,
        LibraryImage = 4,
        PdfFile = 5,
        VideoFile = 6,
        KeynoteFile = 7,
        ClientFolderFile = 8, // the skin archive; any other code means the same
    };

    // ---- Paths by file type code ----
    // <home>/Documents/<client id in lower case>/<folder of the code>/<name>. Empty when
    // the name is not one plain file name or the client id cannot name a folder: a
    // name from the server may never reach outside its folder.
    static std::string filePathWithName(const std::string& name, int fileType);
    // "PDF" 5, "VEDIO" 6, any other word or none 7.
    static int getFileType(const std::optional<std::string>& typeWord);
    // http://<imageUrlStr>/images/<client id as typed>/<download folder>/<name>,
    // escaped for a URL; absent for an absent or unsafe name.
    static std::optional<std::string> fileURLWithName(const std::optional<std::string>& name, int fileType);
    // The private temporary file of a download of that name (never the system's /tmp);
    // empty for an unsafe name.
    static std::string downloadTemporaryPath(const std::string& name);
    // The stored image of the name (a document's cover for codes 5 to 7), else the
    // placeholder resource of the code; empty when neither exists.
    static std::string getLocalImagePath(const std::optional<std::string>& name, int fileType);
    // The placeholder resource name of a code ("fileDefault.png", "icon-default_pdf", ...).
    static std::string placeholderImageName(int fileType);

    // ---- Client folders ----
    // Makes <home>/Documents/<relative path> with its parents when nothing is there,
    // and excludes it from backups. A path that climbs out of Documents is refused.
    static void createDirectoryifNeed(const std::string& relativePath);
    // Start-up moves: Documents entries to their lower-case names; the entries of
    // the private tmp folder into Documents under lower-case names.
    static void changeAllClientFolderToLower();
    static void moveAllClientFolderToTmp();
    // Marks a file or folder (path or file:// address) as not to be backed up.
    static bool addSkipBackupAttributeToItemAtURL(const std::string& item);

    // ---- Server settings ----
    // The one ServerInfo, refreshed from the user defaults; missing keys get their defaults.
    static std::shared_ptr<ServerInfo> GetServer();
    // Writes every server default that differs from the stored value.
    static void resetUserSetting();
    // Removes every user-defaults key.
    static void clearUserDefault();
    static constexpr int kDefaultPort = 48080;
    static constexpr const char* kDefaultPath = "VantorelSaas";
    static constexpr int kDefaultImagePort = 480;
    static constexpr const char* kDefaultImagePath = "vantorel_saas";

    // ---- Web pages ----
    static std::string editUserUrl();
    static std::string forgetPassWordUrl();

    // ---- Document size check ----
    // YES for a non-empty file no larger than the device's limit.
    static bool safeSizeOfPath(const std::string& path);
    static std::int64_t getMaxSizeForDevice();
    // The limit for a machine model name ("iPad2...", "iPad3...", "x86_6...", other).
    static std::int64_t maxSizeForMachine(const std::string& machine);

    // ---- Number and money texts ----
    // Digits grouped in threes with ","; 0 and below give "0".
    static std::string intFormate(long long value);
    // Two decimals with "." and the integer part grouped with ","; zero, negative,
    // not-a-number and infinite amounts give "0.00".
    static std::string doubleFormate(double value);
    // "¥" for "CNY", "$" for "USD", "" for any other code or none.
    static std::string flagWithCurrency(const std::optional<std::string>& currency);

    // ---- Date and time texts (local time zone) ----
    // Now as "MM/dd/yyyy HH:mm:ss".
    static std::string currentTime();
    static fnd::TimeInterval currentTimeInterval();
    // "yy/MM/dd" with the Chinese interface, "MM/dd/yy" otherwise.
    static std::string getFormateString();
    // A server text "yyyy-MM-dd HH:mm:ss" as a short date; "" for none, absent
    // when the text does not match.
    static std::optional<std::string> formatDate(const std::optional<std::string>& text);
    // The text with every occurrence of the tag removed; absent when either is.
    static std::optional<std::string> stringRemoveTag(const std::optional<std::string>& text,
                                                      const std::optional<std::string>& tag);

    // ---- Digest ----
    // MD5 (RFC 1321) of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string encryptMD5(const std::string& text);

    // ---- Device facts ----
    // The running system's version as major.minor (6.1 for 6.1.0-17).
    static float getDeviceVersion();
    // The user's first preferred language: the "AppleLanguages" setting when one is
    // stored, else the locale of LC_ALL, LC_MESSAGES or LANG ("zh_CN.UTF-8" gives
    // "zh-CN"; none gives "en").
    static std::string getPreferredLanguage();
    // A stable identifier of this device for this application (upper-case UUID form).
    static std::string getDeviceId();
};
