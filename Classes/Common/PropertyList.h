#pragma once

#include <map>
#include <optional>
#include <string>

// The XML property-list form of a dictionary of texts, as the string tables are
// kept: <plist><dict> with <key> and <string> pairs.
class PropertyList {
public:
    using StringDictionary = std::map<std::string, std::string>;

    // Absent when the text is not such a dictionary (another value kind included).
    static std::optional<StringDictionary> parseStringDictionary(const std::string& xml);
    static std::optional<StringDictionary> readStringDictionary(const std::string& path);
    static std::string writeStringDictionary(const StringDictionary& dictionary);
};
