#pragma once

#include <memory>
#include <optional>
#include <string>

namespace fnd {

// Keeps secrets (the passwords of remembered logins) out of the user defaults.
// On a desktop with a Secret Service the secrets go to it. Where none answers
// (no session bus, a headless machine) nothing is kept: setPassword answers NO,
// password() nothing, and no secret is ever written to a file in the clear.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    static SecureStore& shared();
    // Forgets the chosen store so that the next shared() picks one for the current home.
    static void resetShared();

    // NO when the secret could not be kept.
    virtual bool setPassword(const std::string& service, const std::string& account, const std::string& secret) = 0;
    virtual std::optional<std::string> password(const std::string& service, const std::string& account) = 0;
    virtual bool removePassword(const std::string& service, const std::string& account) = 0;
    // Removes every secret this application stored.
    virtual bool removeAll() = 0;
};

} // namespace fnd
