/*
 * Remembers which users logged in to which clients, as a list of JSON objects in the user
 * defaults, with the passwords kept apart in the secure store. Changes follow one path: entries()
 * reads a cleaned copy, the function edits it, and store() writes the whole list back. The order
 * of the list carries meaning, since refresh moves the login in use to the front and
 * removeFirstOfUser takes the first match. Password lookups come in two forms, one that waits for
 * the secure store and one that hands its result to a callback.
 */
#include "Classes/Login/RememberedLogins.h"

#include "Platform/Foundation/PasswordDigest.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <cctype>

using nlohmann::json;

namespace RememberedLogins {

namespace {
// Missing keys and values that are not strings read as empty text, so callers can compare without
// checking types first.
std::string text(const json& entry, const char* key) {
    if (!entry.is_object()) return {};
    auto it = entry.find(key);
    return (it != entry.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// Client ids name the same client whatever their case (its folder is the lower-case id).
bool sameClient(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The unsigned parameters matter too, as std::tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}
} // namespace

// Damaged stored data does not reach the callers: a value that is no array gives an empty list,
// and elements that are no objects are skipped. The next store() makes that clean-up permanent.
json entries() {
    json list = fnd::UserDefaults::standard().arrayForKey(kListKey);
    if (!list.is_array()) return json::array();
    json clean = json::array();
    for (auto& entry : list) {
        if (entry.is_object()) clean.push_back(entry);
    }
    return clean;
}

void store(const json& list) {
    fnd::UserDefaults::standard().setObject(kListKey, list.is_array() ? list : json::array());
}

// Splits the list in two and joins it again with the current login first, the others keeping their
// order. With A/u1, B/u1, A/u2 stored, a ticked login of u2 to A gives A/u2 "YES", A/u1 "NO",
// B/u1. Without the tick, the shortcut flags stay as they were.
void refresh(const std::string& accountId, const std::string& clientId, const std::string& deviceId,
             const std::string& password, bool shortcutTicked) {
    json front = json::array();
    json rest = json::array();
    bool found = false;
    for (json entry : entries()) {
        if (sameClient(text(entry, kClientID), clientId)) {
            if (text(entry, kUserID) == accountId) {
                if (shortcutTicked) entry[kUseShortcut] = "YES";
                front.push_back(std::move(entry));
                found = true;
                continue;
            }
            // One tile per client: the shortcut passes to the user logging in now.
            if (shortcutTicked) entry[kUseShortcut] = "NO";
        }
        rest.push_back(std::move(entry));
    }
    // An empty client id adds neither an entry nor a password.
    if (!found && !clientId.empty()) {
        json entry = {{kUserID, accountId}, {kClientID, clientId}, {kDeviceID, deviceId}};
        if (shortcutTicked) entry[kUseShortcut] = "YES";
        front.push_back(std::move(entry));
        // The lambda holds copies, so it does not depend on the caller's strings when it runs.
        fnd::SecureStore::perform([clientId, accountId, password](fnd::SecureStore& store) {
            store.setPassword(clientId, accountId, password);
        });
    }
    for (auto& entry : rest) front.push_back(std::move(entry));
    store(front);
}

void removeFirstOfUser(const std::string& accountId) {
    json list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        std::string user = text(*it, kUserID);
        // Entries without a user are passed over, so an empty accountId removes nothing.
        if (user.empty() || user != accountId) continue;
        // The client id is read from the entry before the erase below, which invalidates the
        // iterator.
        fnd::SecureStore::perform(
            [client = text(*it, kClientID), user](fnd::SecureStore& store) { store.removePassword(client, user); });
        list.erase(it);
        break;
    }
    store(list);
}

// The login itself stays remembered and its password is not touched. Its entry is replaced at the
// end of the list by one whose shortcut flag is "NO".
void deleteTile(const std::string& clientId, const std::string& accountId) {
    json list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!sameClient(text(*it, kClientID), clientId) || text(*it, kUserID) != accountId) continue;
        // Keeps the client id as it was spelled in the entry, because password lookups use that
        // spelling and the caller's may differ in case.
        const std::string stored = text(*it, kClientID);
        list.erase(it);
        list.push_back(json{{kUserID, accountId}, {kClientID, stored}, {kUseShortcut, "NO"}});
        // Required after the erase and push_back: the iterator is no longer valid, and going on
        // would also meet the new entry, which matches again.
        break;
    }
    store(list);
}

std::optional<std::string> password(const std::string& clientId, const std::string& accountId) {
    // What was asked of the store before is in it first.
    fnd::SecureStore::waitUntilIdle();
    return fnd::SecureStore::shared().password(clientId, accountId);
}

// The form for callers that must not block: the result arrives through done instead of being
// waited for.
void askPassword(const std::string& clientId, const std::string& accountId,
                 std::function<void(std::optional<std::string>)> done) {
    fnd::SecureStore::ask<std::optional<std::string>>(
        [clientId, accountId](fnd::SecureStore& store) { return store.password(clientId, accountId); },
        std::move(done));
}

namespace {
std::vector<std::string> clientsOfUser(const std::string& accountId) {
    std::vector<std::string> clients;
    for (const auto& entry : entries()) {
        if (text(entry, kUserID) == accountId) clients.push_back(text(entry, kClientID));
    }
    return clients;
}

// Takes the store as a parameter so that the waiting and the callback form share one comparison.
// Clients without a stored password are left out, and matches keep the order of the list.
std::vector<std::string> matching(fnd::SecureStore& store, const std::vector<std::string>& clients,
                                  const std::string& accountId, const std::string& typedPassword) {
    std::vector<std::string> found;
    for (const auto& client : clients) {
        // Read here only, compared without telling how much of it matched, and never logged.
        auto stored = store.password(client, accountId);
        if (stored && fnd::PasswordDigest::sameSecret(*stored, typedPassword)) found.push_back(client);
    }
    return found;
}
} // namespace

std::vector<std::string> clientIdsMatching(const std::string& accountId, const std::string& typedPassword) {
    fnd::SecureStore::waitUntilIdle();
    return matching(fnd::SecureStore::shared(), clientsOfUser(accountId), accountId, typedPassword);
}

void askClientIdsMatching(const std::string& accountId, const std::string& typedPassword,
                          std::function<void(std::vector<std::string>)> done) {
    // The client list is built while the lambda is created, before the store is asked. The user
    // defaults are therefore read in the calling thread, and later changes to the list do not
    // affect this search.
    fnd::SecureStore::ask<std::vector<std::string>>(
        [clients = clientsOfUser(accountId), accountId, typedPassword](fnd::SecureStore& store) {
            return matching(store, clients, accountId, typedPassword);
        },
        std::move(done));
}

std::vector<json> tileEntries() {
    std::vector<json> tiles;
    for (const auto& entry : entries()) {
        std::string flag = text(entry, kUseShortcut);
        // An entry without a flag counts like "NO" and gets no tile.
        if (!flag.empty() && flag != "NO") tiles.push_back(entry);
    }
    return tiles;
}

} // namespace RememberedLogins
