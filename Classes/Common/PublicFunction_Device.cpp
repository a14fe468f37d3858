/*
 * Computes digests and answers questions about the device: its system version, preferred language
 * and identifier. Digest bytes become text through upperHex, and uuidForm cuts that text into the
 * UUID shape. The language and the identifier each come from a preferred source with a fallback
 * behind it: stored setting before environment, machine id before a saved random value.
 */
#include "Classes/Common/PublicFunction.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <cstdio>

namespace {

// Two digits a byte, high half first: 0x3F gives "3F".
std::string upperHex(const unsigned char* bytes, std::size_t count) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

// Reads exactly 16 bytes, so the buffer must hold that many. The 32 digits split 8-4-4-4-12, and
// with four hyphens the result is 36 characters long.
std::string uuidForm(const unsigned char* bytes) {
    std::string h = upperHex(bytes, 16);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

// The locale's language and region in the "ll-RR" form the system's list uses.
std::string languageOfLocale(std::string locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    for (char& c : locale) {
        if (c == '_') c = '-';
    }
    return locale;
}

} // namespace

std::string PublicFunction::encryptMD5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty text instead of the usual 32 digits.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    return upperHex(digest, length);
}

float PublicFunction::getDeviceVersion() { return kSystemVersion; }

std::string PublicFunction::getPreferredLanguage() {
    std::string language;
    nlohmann::json list = fnd::UserDefaults::standard().arrayForKey("AppleLanguages");
    // An empty list or a first entry that is not a text counts as no setting, and the environment
    // decides.
    if (list.is_array() && !list.empty() && list[0].is_string()) {
        language = list[0].get<std::string>();
    } else {
        // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
        const char* locale = nullptr;
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // A variable that is set but empty is passed over like an unset one.
            if (value && *value) {
                locale = value;
                break;
            }
        }
        language = languageOfLocale(locale ? locale : "");
    }
    fnd::Log("Preferred Language:%s", language.c_str());
    return language;
}

std::string PublicFunction::getDeviceId() {
    // Derived from the machine's id so that it survives reinstalls, and mixed with
    // the application's name so that other programs cannot link it.
    std::string machineId;
    // Taking just the first 32 characters keeps a trailing newline in the file from changing the
    // identifier.
    if (fnd::FileManager::readFile("/etc/machine-id", machineId) && machineId.size() >= 32) {
        machineId = machineId.substr(0, 32) + ":Vantorel";
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (EVP_Digest(machineId.data(), machineId.size(), digest, &length, EVP_sha256(), nullptr) == 1) {
            // SHA-256 yields 32 bytes, of which the first 16 form the identifier.
            return uuidForm(digest);
        }
    }
    // Without a machine id: one random identifier kept with the application's data.
    const std::string path = fnd::FileManager::appendingPathComponent(fnd::AppPaths::applicationSupport(), "device-id");
    std::string stored;
    // 36 is the length uuidForm produces; a file of another length is ignored and replaced below.
    if (fnd::FileManager::readFile(path, stored) && stored.size() == 36) return stored;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
    std::string id = uuidForm(bytes);
    // The folder has to exist before the file can be written into it.
    fnd::FileManager::createDirectory(fnd::AppPaths::applicationSupport(), true);
    fnd::FileManager::writeFileAtomically(path, id);
    return id;
}
