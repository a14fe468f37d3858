/*
 * Keeps login secrets in the desktop's Secret Service through libsecret, or keeps nothing where no
 * service answers. The first shared() picks one of the two stores under sharedMutex, and that
 * choice holds until resetShared(). The libsecret calls used here are synchronous and may block,
 * so perform() runs work on a separate queue, where it reaches the store through shared().
 * Failures are logged and come back as false or as an empty answer.
 */
#include "Platform/Foundation/SecureStore.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/OperationQueue.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace fnd {

namespace {

// Where no Secret Service answers: nothing is kept, so no password is ever
// written in the clear. Remembered logins keep their account and client; the
// password is asked for again.
class UnavailableSecureStore final : public SecureStore {
public:
    bool setPassword(const std::string&, const std::string&, const std::string&) override {
        // exchange() returns the previous value, so only the first refusal of this store is
        // logged, even when threads call at once.
        if (!told_.exchange(true)) Log("secure store: no Secret Service answers; passwords are not remembered");
        return false;
    }
    std::optional<std::string> password(const std::string&, const std::string&) override { return std::nullopt; }
    // Nothing is ever held, so the secret counts as removed already.
    bool removePassword(const std::string&, const std::string&) override { return true; }
    bool removeAll() override { return true; }

private:
    std::atomic<bool> told_{false};
};

// Secrets are filed under the "service" and "account" attributes, and the calls below must use
// these same names. With SECRET_SCHEMA_NONE the schema's name is matched too, which keeps searches
// to entries stored under it.
const SecretSchema* schema() {
    static const SecretSchema s = {"org.vantorel.Login",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"NULL", SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

class ServiceSecureStore final : public SecureStore {
public:
    bool setPassword(const std::string& service, const std::string& account, const std::string& secret) override {
        GError* error = nullptr;
        // Text for people who browse their keyring; lookups go by the attributes, not by this
        // label.
        std::string label = "Vantorel login " + account + " (" + service + ")";
        bool ok =
            secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                       &error, "service", service.c_str(), "account", account.c_str(), nullptr);
        // finish() comes first so that it runs even when ok is false; the other order would skip
        // it and leave the error unlogged and unfreed.
        return finish(error) && ok;
    }

    std::optional<std::string> password(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                                   account.c_str(), nullptr);
        // The result is not needed: a failed lookup and a missing entry both give no value, and
        // only the log tells them apart.
        finish(error);
        if (!found) return std::nullopt;
        std::string value(found);
        // The library's own function wipes the buffer before freeing it; value is a separate copy.
        secret_password_free(found);
        return value;
    }

    bool removePassword(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                                   nullptr);
        // The call's own result tells whether anything was deleted. It is ignored, so removing a
        // password that was never stored succeeds.
        return finish(error);
    }

    bool removeAll() override {
        GError* error = nullptr;
        // With no attribute pairs the schema's name alone selects the entries, so every login goes
        // at once.
        secret_password_clear_sync(schema(), nullptr, &error, nullptr);
        return finish(error);
    }

    // Whether a Secret Service answers at all on this session bus.
    static bool available() {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (error) g_error_free(error);
        if (!service) return false;
        // The session bus going away (a desktop session ending, a test's private bus
        // stopping) must not end the program: GIO's default for that bus does.
        if (GDBusConnection* bus = g_dbus_proxy_get_connection(G_DBUS_PROXY(service))) {
            g_dbus_connection_set_exit_on_close(bus, FALSE);
        }
        g_object_unref(service);
        return true;
    }

private:
    // Takes over the error and frees it; callers must not touch it afterwards.
    static bool finish(GError* error) {
        if (!error) return true;
        Log("secure store: %s", error->message);
        g_error_free(error);
        return false;
    }
};

std::mutex sharedMutex;
// Callers hold sharedMutex while they use the slot.
std::unique_ptr<SecureStore>& sharedSlot() {
    static std::unique_ptr<SecureStore> store;
    return store;
}

} // namespace

// The reference outlives the lock but not the store: after resetShared() it must no longer be
// used. While the first call waits for the Secret Service, other callers wait on the mutex.
SecureStore& SecureStore::shared() {
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        if (ServiceSecureStore::available()) {
            slot = std::make_unique<ServiceSecureStore>();
        } else {
            slot = std::make_unique<UnavailableSecureStore>();
        }
        removeClearTextLeftover();
    }
    return *slot;
}

void SecureStore::removeClearTextLeftover() {
    // Earlier versions kept passwords in this file in the clear where no Secret
    // Service ran; it goes whichever store is used now.
    const std::string legacy = AppPaths::home() + "/Library/Keychains/secrets.json";
    // A missing file is the normal case and is not logged.
    if (FileManager::fileExists(legacy) && !FileManager::removeItem(legacy))
        Log("secure store: could not remove %s", legacy.c_str());
}

void SecureStore::resetShared() {
    // Must come before the lock: queued work calls shared(), which takes the same mutex, so
    // waiting while holding it would never end.
    waitUntilIdle();
    std::lock_guard lock(sharedMutex);
    sharedSlot().reset();
}

namespace {
OperationQueue& storeQueue() {
    static OperationQueue queue("SecureStore", 1);
    return queue;
}
} // namespace

void SecureStore::perform(std::function<void(SecureStore&)> work) {
    // shared() is called inside the operation, so that even the first search for a Secret Service
    // happens off the caller's thread.
    storeQueue().addOperation([work = std::move(work)] { work(shared()); });
}

void SecureStore::waitUntilIdle() { storeQueue().waitUntilAllOperationsAreFinished(); }

} // namespace fnd
