#pragma once

#include <string>

// Salted, slow digests of passwords (PBKDF2-HMAC-SHA256), for checking a login
// without keeping the password. The stored text carries its own parameters:
//   pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>
namespace fnd::PasswordDigest {

// A new random salt every call, so two digests of one password differ.
std::string make(const std::string& password);
// Whether the password matches a stored digest; a malformed digest never matches.
bool verify(const std::string& password, const std::string& stored);
// Whether two secrets are equal, in a time that tells nothing of where they differ
// nor of how long either is.
bool sameSecret(const std::string& a, const std::string& b);

} // namespace fnd::PasswordDigest
