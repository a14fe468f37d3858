#include "Platform/Foundation/Text.h"

#include <glib.h>
#include <iconv.h>

namespace fnd {

std::string lowercased(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        gchar* lower = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
        std::string out(lower);
        g_free(lower);
        return out;
    }
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        gunichar c = g_utf8_get_char_validated(p, end - p);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            ++p; // not a valid sequence: one byte, one character
        } else {
            p = g_utf8_next_char(p);
        }
        ++count;
    }
    return count;
}

namespace {

// One converter per thread, opened on first use: lists convert thousands of names at a time.
class Gb18030Converter {
public:
    Gb18030Converter() : cd_(iconv_open("GB18030", "UTF-8")) {}
    ~Gb18030Converter() {
        if (usable()) iconv_close(cd_);
    }
    bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return cd_;
    }

private:
    iconv_t cd_;
};

} // namespace

std::optional<std::string> toGB18030(std::string_view utf8) {
    thread_local Gb18030Converter converter;
    if (!converter.usable()) return std::nullopt;
    std::string out(utf8.size() * 2 + 4, '\0'); // at most four bytes for every four-byte sequence
    char* in = const_cast<char*>(utf8.data());
    char* outp = out.data();
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    const bool ok =
        iconv(converter.handle(), &in, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace fnd
