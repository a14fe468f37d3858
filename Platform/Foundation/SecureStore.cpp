#include "Platform/Foundation/SecureStore.h"

#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"

#include <libsecret/secret.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace fnd {

namespace {

class FileSecureStore final : public SecureStore {
public:
    explicit FileSecureStore(std::string path) : path_(std::move(path)) {}

    bool setPassword(const std::string& service, const std::string& account, const std::string& secret) override {
        std::lock_guard lock(mutex_);
        auto all = load();
        all[service][account] = secret;
        return save(all);
    }

    std::optional<std::string> password(const std::string& service, const std::string& account) override {
        std::lock_guard lock(mutex_);
        auto all = load();
        if (!all.contains(service) || !all[service].contains(account) || !all[service][account].is_string()) {
            return std::nullopt;
        }
        return all[service][account].get<std::string>();
    }

    bool removePassword(const std::string& service, const std::string& account) override {
        std::lock_guard lock(mutex_);
        auto all = load();
        if (all.contains(service)) all[service].erase(account);
        return save(all);
    }

    bool removeAll() override {
        std::lock_guard lock(mutex_);
        return FileManager::removeItem(path_);
    }

private:
    nlohmann::json load() const {
        std::string text;
        if (!FileManager::readFile(path_, text)) return nlohmann::json::object();
        auto parsed = nlohmann::json::parse(text, nullptr, false);
        return parsed.is_object() ? parsed : nlohmann::json::object();
    }

    bool save(const nlohmann::json& all) const {
        std::string folder = FileManager::deletingLastPathComponent(path_);
        if (!FileManager::createDirectory(folder)) return false;
        ::chmod(folder.c_str(), 0700);
        // Made owner-only before anything is written into it.
        mode_t old = ::umask(077);
        bool written = FileManager::writeFileAtomically(path_, all.dump());
        ::umask(old);
        return written && ::chmod(path_.c_str(), 0600) == 0;
    }

    std::string path_;
    std::mutex mutex_;
};

const SecretSchema* schema() {
    static const SecretSchema s = {"org.vantorel.Login",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"NULL", SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

class ServiceSecureStore final : public SecureStore {
public:
    bool setPassword(const std::string& service, const std::string& account, const std::string& secret) override {
        GError* error = nullptr;
        std::string label = "Vantorel login " + account + " (" + service + ")";
        bool ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                                             nullptr, &error, "service", service.c_str(), "account",
                                             account.c_str(), nullptr);
        return finish(error) && ok;
    }

    std::optional<std::string> password(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(), "account",
                                                   account.c_str(), nullptr);
        finish(error);
        if (!found) return std::nullopt;
        std::string value(found);
        secret_password_free(found);
        return value;
    }

    bool removePassword(const std::string& service, const std::string& account) override {
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                                   nullptr);
        return finish(error);
    }

    bool removeAll() override {
        GError* error = nullptr;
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
        g_object_unref(service);
        return true;
    }

private:
    static bool finish(GError* error) {
        if (!error) return true;
        Log("secure store: %s", error->message);
        g_error_free(error);
        return false;
    }
};

std::mutex sharedMutex;
std::unique_ptr<SecureStore>& sharedSlot() {
    static std::unique_ptr<SecureStore> store;
    return store;
}

} // namespace

std::unique_ptr<SecureStore> makeFileSecureStore(const std::string& path) {
    return std::make_unique<FileSecureStore>(path);
}

SecureStore& SecureStore::shared() {
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        // VANTOREL_SECURE_STORE=file keeps secrets in the home even where a Secret Service runs.
        const char* choice = std::getenv("VANTOREL_SECURE_STORE");
        bool fileOnly = choice && std::string(choice) == "file";
        if (!fileOnly && ServiceSecureStore::available()) {
            slot = std::make_unique<ServiceSecureStore>();
        } else {
            slot = makeFileSecureStore(AppPaths::home() + "/Library/Keychains/secrets.json");
        }
    }
    return *slot;
}

void SecureStore::resetShared() {
    std::lock_guard lock(sharedMutex);
    sharedSlot().reset();
}

} // namespace fnd
