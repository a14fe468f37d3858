#pragma once

#include <memory>
#include <optional>
#include <string>

namespace fnd {

// Keeps secrets (the passwords of remembered logins) out of the user defaults.
// On a desktop with a Secret Service the secrets go to it; elsewhere (tests,
// servers without a session bus) they go to a file under the application home
// that only its owner can read.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    static SecureStore& shared();
    // Forgets the chosen store so that the next shared() picks one for the current home.
    static void resetShared();

    virtual bool setPassword(const std::string& service, const std::string& account, const std::string& secret) = 0;
    virtual std::optional<std::string> password(const std::string& service, const std::string& account) = 0;
    virtual bool removePassword(const std::string& service, const std::string& account) = 0;
    // Removes every secret this application stored.
    virtual bool removeAll() = 0;
};

// The owner-only file store; shared() uses it when no Secret Service answers.
std::unique_ptr<SecureStore> makeFileSecureStore(const std::string& path);

} // namespace fnd
