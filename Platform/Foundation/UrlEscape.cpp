/*
 * Builds escaped address text one byte at a time. mailtoAddress() passes each part through
 * percentEscape() separately and adds the separators itself, so they are never escaped with the
 * data.
 */
#include "Platform/Foundation/UrlEscape.h"

namespace fnd {

namespace {

// ASCII letters and digits only, whatever the locale says of other bytes.
bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string percentEscape(std::string_view text, std::string_view keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes above 127 give a valid index into hex below.
    for (unsigned char c : text) {
        if (isUnreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: byte 0xC3 gives 12 and 3, written "%C3".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string mailtoAddress(const std::vector<std::string>& to,
                          const std::vector<std::pair<std::string, std::string>>& fields) {
    // Recipients "a" and "b" with subject "A&B" give "mailto:a,b?subject=A%26B".
    std::string address = "mailto:";
    for (std::size_t i = 0; i < to.size(); ++i) {
        address += (i ? "," : "") + percentEscape(to[i], kMailtoAddressCharacters);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        address += i ? "&" : "?";
        address += percentEscape(fields[i].first) + "=" + percentEscape(fields[i].second, kMailtoValueCharacters);
    }
    return address;
}

} // namespace fnd
