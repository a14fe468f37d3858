#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The remembered logins of this installation: the list "Login_Info_Array" in the
// user defaults, newest login first, one dictionary of texts per user and client.
// An entry's password never enters the list: it lives in fnd::SecureStore under
// the pair (client id, user id). Every change writes the whole list back at once.
// Main thread only; the secure store itself is asked on its own thread (a keyring
// may wait for the person to unlock it), its answers coming back on the main loop.
namespace RememberedLogins {

constexpr const char* kListKey = "Login_Info_Array";
constexpr const char* kUserID = "Input_UserID";
constexpr const char* kClientID = "Input_ClientID";
constexpr const char* kDeviceID = "Input_DeviceID";
constexpr const char* kUseShortcut = "INPUT_USESHORTCUT"; // "YES", "NO" or absent

// The stored list; a missing or malformed list reads as empty.
nlohmann::json entries();
void store(const nlohmann::json& list);

// After an accepted login: the entry of this user and client moves to the front;
// with the shortcut box ticked it gets "YES" and the client's other users "NO".
// A new entry (only for a non-empty client id) keeps its password in the secure
// store (where there is one: else the entry holds account and client only); an
// existing one keeps its stored password and device id.
void refresh(const std::string& accountId, const std::string& clientId, const std::string& deviceId,
             const std::string& password, bool shortcutTicked);

// Removes the first entry of that user id (whatever its client) with its password;
// the list is stored even when nothing matched.
void removeFirstOfUser(const std::string& accountId);

// A remembered-user tile removed: its entry moves to the end with "NO" and without
// a device id; its password stays.
void deleteTile(const std::string& clientId, const std::string& accountId);

// The remembered password of an entry; nothing where no Secret Service keeps it
// (the tile then asks for the password). Waits for the store: not for the main thread.
std::optional<std::string> password(const std::string& clientId, const std::string& accountId);
// The same, asked off the main thread; the answer comes on the main loop.
void askPassword(const std::string& clientId, const std::string& accountId,
                 std::function<void(std::optional<std::string>)> done);

// Client ids of the entries of that user whose remembered password is the typed
// one. Waits for the store: not for the main thread.
std::vector<std::string> clientIdsMatching(const std::string& accountId, const std::string& typedPassword);
// The same, asked off the main thread; the answer comes on the main loop.
void askClientIdsMatching(const std::string& accountId, const std::string& typedPassword,
                          std::function<void(std::vector<std::string>)> done);

// The entries that have a remembered-user tile, in list order.
std::vector<nlohmann::json> tileEntries();

} // namespace RememberedLogins
