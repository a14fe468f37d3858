/*
 * Makes and checks salted PBKDF2 password digests and compares secrets through fixed-length
 * hashes. make draws a random salt, derives the digest and writes prefix, iterations, salt and
 * digest as one text separated by "$"; verify splits that text, validates its parts and repeats
 * the derivation with the stored salt and count. Both go through derive, so they agree on hash and
 * output length.
 */
#include "Platform/Foundation/PasswordDigest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <vector>

namespace fnd::PasswordDigest {

namespace {
// Applies to new digests. verify uses the count stored in the text, so changing this leaves
// existing digests usable.
constexpr int kIterations = 60000;
constexpr size_t kSaltBytes = 16;
// verify demands exactly this length, so changing it makes previously stored digests fail.
constexpr size_t kDigestBytes = 32;
const std::string kPrefix = "pbkdf2-sha256";

std::string toHex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

bool fromHex(const std::string& hex, std::vector<unsigned char>& bytes) {
    if (hex.size() % 2) return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = hex[j];
            // Accepts lower-case digits only, as toHex writes them. For "3f" the nibbles are 3 and
            // 15, giving 3 * 16 + 15 = 63. An empty text succeeds with no bytes, which is why
            // verify tests the salt for emptiness itself.
            int nibble = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (nibble < 0) return false;
            value = value * 16 + nibble;
        }
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return true;
}

bool derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out) {
    out.assign(kDigestBytes, 0);
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(out.size()),
                             out.data()) == 1;
}
} // namespace

std::string make(const std::string& password) {
    std::vector<unsigned char> salt(kSaltBytes);
    // Without random bytes no digest is made; the empty result signals failure to the caller, and
    // verify would reject it.
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
    std::vector<unsigned char> digest;
    if (!derive(password, salt, kIterations, digest)) return {};
    return kPrefix + "$" + std::to_string(kIterations) + "$" + toHex(salt) + "$" + toHex(digest);
}

bool verify(const std::string& password, const std::string& stored) {
    // prefix $ iterations $ salt $ digest
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dollar = stored.find('$', start);
        parts.push_back(stored.substr(start, dollar == std::string::npos ? std::string::npos : dollar - start));
        if (dollar == std::string::npos) break;
        start = dollar + 1;
    }
    if (parts.size() != 4 || parts[0] != kPrefix) return false;
    char* end = nullptr;
    long iterations = std::strtol(parts[1].c_str(), &end, 10);
    // Trailing characters are caught by *end, an empty field parses as 0, and an overflowing
    // number saturates far above the limit on platforms with a 64-bit long. The upper bound also
    // limits the work a stored text can demand and keeps the cast to int exact.
    if (!end || *end || iterations < 1 || iterations > 10'000'000) return false;
    std::vector<unsigned char> salt, expected, actual;
    // The length test must precede CRYPTO_memcmp, which reads kDigestBytes from both buffers.
    if (!fromHex(parts[2], salt) || salt.empty() || !fromHex(parts[3], expected) || expected.size() != kDigestBytes) {
        return false;
    }
    if (!derive(password, salt, static_cast<int>(iterations), actual)) return false;
    return CRYPTO_memcmp(actual.data(), expected.data(), kDigestBytes) == 0;
}

bool sameSecret(const std::string& a, const std::string& b) {
    // Equal-length digests compared without an early exit.
    unsigned char da[EVP_MAX_MD_SIZE], db[EVP_MAX_MD_SIZE];
    unsigned int la = 0, lb = 0;
    // Hashing brings secrets of different lengths to the same 32 bytes. If hashing fails, the
    // answer is false even for equal secrets.
    if (EVP_Digest(a.data(), a.size(), da, &la, EVP_sha256(), nullptr) != 1) return false;
    if (EVP_Digest(b.data(), b.size(), db, &lb, EVP_sha256(), nullptr) != 1) return false;
    return la == lb && CRYPTO_memcmp(da, db, la) == 0;
}

} // namespace fnd::PasswordDigest
