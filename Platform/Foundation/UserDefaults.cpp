/*
 * Keeps settings as one JSON object in memory, loaded from its file at construction and written
 * back whole after a change. The typed getters take a copy through objectForKey and convert it, so
 * conversion runs outside the lock. Writers change values_ under mutex_, then call saveAndNotify
 * to store the file and post the notification. A separate mutex guards the shared instance, which
 * standard() makes on first use.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cstdlib>

namespace fnd {

namespace {
std::mutex instanceMutex;
// Call with instanceMutex held: it guards the slot that standard() fills and resetStandard()
// empties.
std::unique_ptr<UserDefaults>& instance() {
    static std::unique_ptr<UserDefaults> defaults;
    return defaults;
}
} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(instanceMutex);
    auto& slot = instance();
    // The constructor is private, so make_unique could not reach it. The path is fixed here until
    // resetStandard.
    if (!slot) slot.reset(new UserDefaults(AppPaths::preferences() + "/vantorel.defaults.json"));
    return *slot;
}

// Destroys the store, so a reference from an earlier standard() must not be used afterwards.
void UserDefaults::resetStandard() {
    std::lock_guard lock(instanceMutex);
    instance().reset();
}

UserDefaults::UserDefaults(std::string path) : path_(std::move(path)) {
    std::string text;
    if (!FileManager::readFile(path_, text)) return;
    // With exceptions off, bad JSON comes back as a discarded value, which is not an object. An
    // array at the top level takes the same branch, and values_ keeps its empty object.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_object()) {
        values_ = std::move(parsed);
    } else {
        Log("user defaults at %s unreadable; starting empty", path_.c_str());
    }
}

nlohmann::json UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? nlohmann::json() : *it;
}

bool UserDefaults::hasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (value.is_string()) return value.get<std::string>();
    // Integers go first because is_number is true of them too. 7 gives "7" and 0.5 gives "0.5",
    // while a boolean gives nothing.
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

long long UserDefaults::integerForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) return value.get<long long>();
    // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (value.is_number()) return static_cast<long long>(value.get<double>());
    if (value.is_string()) return std::strtoll(value.get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
    return 0.0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) {
        auto s = value.get<std::string>();
        if (s.empty()) return false;
        // The first character alone decides: "yes", "True" and "1" are true, while "no", "01" and
        // "-1" are false.
        char c = s[0];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::optional<TimeInterval> UserDefaults::dateForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

nlohmann::json UserDefaults::arrayForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value.is_array() ? value : nlohmann::json();
}

nlohmann::json UserDefaults::dictionaryForKey(const std::string& key) const {
    auto value = objectForKey(key);
    return value.is_object() ? value : nlohmann::json();
}

void UserDefaults::setObject(const std::string& key, const nlohmann::json& value) {
    {
        std::lock_guard lock(mutex_);
        if (value.is_null()) {
            values_.erase(key);
        } else {
            values_[key] = value;
        }
    }
    saveAndNotify();
}

void UserDefaults::removeObjectForKey(const std::string& key) { setObject(key, nullptr); }

void UserDefaults::removeAll() {
    {
        std::lock_guard lock(mutex_);
        values_ = nlohmann::json::object();
    }
    saveAndNotify();
}

nlohmann::json UserDefaults::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void UserDefaults::saveAndNotify() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        // Only the text is made under the lock, so readers do not wait for the disk or the
        // observers.
        text = values_.dump(2);
    }
    FileManager::createDirectory(FileManager::deletingLastPathComponent(path_));
    // A failed save is only logged: the new values stay in memory and the notification still goes
    // out.
    if (!FileManager::writeFileAtomically(path_, text)) Log("could not save the user defaults");
    NotificationCenter::defaultCenter().post(DidChangeNotification, this);
}

} // namespace fnd
