/*
 * Looks up texts in the string table of the current language. The first lookup loads the table
 * into a cache shared by the whole process, and text() and format() build on that lookup. After a
 * change of language resetLanguageCache() must run, or the old table stays in use.
 */
#include "Classes/Common/Language.h"

#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PropertyList.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/Log.h"

#include <mutex>

namespace {

std::mutex cacheMutex;
bool cacheLoaded = false;
PropertyList::StringDictionary cache;

} // namespace

// Every code other than 2 gets the English table.
std::string Language::tableNameForLanguage(int code) { return code == 2 ? "language_cn" : "language_en"; }

std::optional<std::string> Language::stringWithName(const std::string& key) {
    // Held while the table loads, so other threads wait for it. The mutex is not recursive:
    // nothing called during loading may look up a text.
    std::lock_guard lock(cacheMutex);
    if (!cacheLoaded) {
        std::string name = tableNameForLanguage(LanguageManager::sharedInstance().currentLanguage());
        auto table = PropertyList::readStringDictionary(fnd::AppPaths::resourcePath(name, "plist"));
        // An unreadable table stays empty until the next change of language tries again.
        if (!table) fnd::Log("could not read the string table %s", name.c_str());
        cache = table ? std::move(*table) : PropertyList::StringDictionary();
        cacheLoaded = true;
    }
    auto it = cache.find(key);
    if (it == cache.end()) return std::nullopt;
    return it->second;
}

// An unknown key gives an empty text.
std::string Language::text(const std::string& key) { return stringWithName(key).value_or(std::string()); }

std::string Language::format(const std::string& key, std::initializer_list<std::string> arguments) {
    std::string pattern = text(key);
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '@' || pattern[i + 1] == 'd')) {
            // Both placeholders take the next argument in order: "%d / %@" with "3" and "10" gives
            // "3 / 10". A placeholder without an argument is dropped, and surplus arguments are
            // ignored.
            if (next != arguments.end()) out += *next++;
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

void Language::resetLanguageCache() {
    std::lock_guard lock(cacheMutex);
    cacheLoaded = false;
    cache.clear();
}
