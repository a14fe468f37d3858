#pragma once

#include "Platform/Foundation/Clock.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace fnd {

// The user defaults store: strings, numbers, booleans, dates (seconds since 1970),
// arrays and dictionaries of those, kept as one JSON file in Library/Preferences
// and saved atomically after every write. Never a place for secrets.
class UserDefaults {
public:
    static constexpr const char* DidChangeNotification = "UserDefaultsDidChangeNotification";

    static UserDefaults& standard();
    // Forgets the loaded store so that the next standard() reads the current home's file.
    static void resetStandard();

    // The stored value, or null when the key is missing.
    nlohmann::json objectForKey(const std::string& key) const;
    bool hasKey(const std::string& key) const;
    // Texts: a string as it is, a number as its decimal text; otherwise absent.
    std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers read from numbers, booleans and the leading digits of a text; 0 otherwise.
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<TimeInterval> dateForKey(const std::string& key) const;
    nlohmann::json arrayForKey(const std::string& key) const;      // null unless an array
    nlohmann::json dictionaryForKey(const std::string& key) const; // null unless an object

    void setObject(const std::string& key, const nlohmann::json& value); // null removes
    void setString(const std::string& key, const std::string& value) { setObject(key, value); }
    void setInteger(const std::string& key, long long value) { setObject(key, value); }
    void setDouble(const std::string& key, double value) { setObject(key, value); }
    void setBool(const std::string& key, bool value) { setObject(key, value); }
    void setDate(const std::string& key, TimeInterval value) { setObject(key, value); }
    void removeObjectForKey(const std::string& key);
    void removeAll();

    std::string filePath() const { return path_; }
    nlohmann::json snapshot() const;

private:
    explicit UserDefaults(std::string path);
    void saveAndNotify();

    std::string path_;
    mutable std::recursive_mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace fnd
