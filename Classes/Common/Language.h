#pragma once

#include <initializer_list>
#include <optional>
#include <string>

// Looks texts up by key in the string table of the interface language
// ("language_en" for codes 0 and 1, "language_cn" for 2), kept in memory
// from the first lookup until resetLanguageCache().
class Language {
public:
    Language() = delete;

    // The key's text; absent when the table lacks the key or could not be read.
    static std::optional<std::string> stringWithName(const std::string& key);
    // The key's text, or the empty text, as screens show a missing one.
    static std::string text(const std::string& key);
    // The key's text with each "%@" or "%d" replaced by the next argument in turn.
    static std::string format(const std::string& key, std::initializer_list<std::string> arguments);
    static void resetLanguageCache();

    // The resource name of a language code's table.
    static std::string tableNameForLanguage(int code);
};
