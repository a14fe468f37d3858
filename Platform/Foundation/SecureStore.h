#pragma once

#include "Platform/Foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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
    // Removes the file in which earlier versions kept passwords in the clear
    // (at start-up, before any login).
    static void removeClearTextLeftover();

    // The shared store asked on a thread of its own, never on the main thread:
    // a keyring may ask the person to unlock it first, or answer slowly. The
    // requests run one after another in the order they were made.
    static void perform(std::function<void(SecureStore&)> work);
    // As perform; the answer goes to done on the main loop.
    template <class Answer>
    static void ask(std::function<Answer(SecureStore&)> work, std::function<void(Answer)> done) {
        perform([work = std::move(work), done = std::move(done)](SecureStore& store) {
            RunLoop::main().post([done, answer = work(store)] { done(answer); });
        });
    }
    // Waits until every request made so far has run (tests, and before the store is reset).
    static void waitUntilIdle();

    // NO when the secret could not be kept.
    virtual bool setPassword(const std::string& service, const std::string& account, const std::string& secret) = 0;
    virtual std::optional<std::string> password(const std::string& service, const std::string& account) = 0;
    virtual bool removePassword(const std::string& service, const std::string& account) = 0;
    // Removes every secret this application stored.
    virtual bool removeAll() = 0;
};

} // namespace fnd
