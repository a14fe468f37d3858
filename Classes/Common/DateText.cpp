/*
 * Writes times as texts and reads them back by walking a pattern from left to right. Both
 * directions find fields through fieldAt() and reach the matching std::tm member through
 * slotFor(), so they agree on what a pattern means. Each converts between written values and those
 * of std::tm, which counts years from 1900 and months from 0. Reading is strict: fixed digit
 * counts, exact characters between them and nothing left over.
 */
#include "Classes/Common/DateText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// The width is both the number of digits written and the number required when reading.
struct Field {
    const char* token;
    int width;
};

// Longest tokens first so that "yyyy" is not read as two "yy".
constexpr Field kFields[] = {{"yyyy", 4}, {"yy", 2}, {"MM", 2}, {"dd", 2}, {"HH", 2}, {"mm", 2}, {"ss", 2}};

const Field* fieldAt(const std::string& pattern, std::size_t pos) {
    for (const Field& f : kFields) {
        // compare() stops at the end of the pattern, so a token cut short there does not match.
        if (pattern.compare(pos, std::char_traits<char>::length(f.token), f.token) == 0) return &f;
    }
    return nullptr;
}

int* slotFor(std::tm& tm, const char* token) {
    // The first letter is enough, since case separates month M from minute m; the default is left
    // for "ss".
    switch (token[0]) {
    case 'y': return &tm.tm_year;
    case 'M': return &tm.tm_mon;
    case 'd': return &tm.tm_mday;
    case 'H': return &tm.tm_hour;
    case 'm': return &tm.tm_min;
    default: return &tm.tm_sec;
    }
}

} // namespace

std::string DateText::stringFromTime(fnd::TimeInterval time, const std::string& pattern) {
    // Rounds down, so that a time of -0.5 falls in second -1 and not in second 0.
    std::time_t seconds = static_cast<std::time_t>(std::floor(time));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const Field* f = fieldAt(pattern, i);
        if (!f) {
            out += pattern[i++];
            continue;
        }
        int value = *slotFor(tm, f->token);
        if (f->token[0] == 'y') value += 1900;
        if (f->token[0] == 'M') value += 1;
        // Shortens the year, 2024 to 24; the other two-digit fields are already below 100.
        if (f->width == 2) value %= 100;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", f->width, value);
        out += buf;
        i += std::char_traits<char>::length(f->token);
    }
    return out;
}

std::optional<fnd::TimeInterval> DateText::timeFromString(const std::string& text, const std::string& pattern) {
    std::tm tm{};
    // Fields the pattern lacks fall back to 1 January 1970, midnight. Day 0 would mean the last
    // day of the month before.
    tm.tm_mday = 1;
    tm.tm_year = 70;
    std::size_t t = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const Field* f = fieldAt(pattern, i);
        if (!f) {
            if (t >= text.size() || text[t] != pattern[i]) return std::nullopt;
            ++t;
            ++i;
            continue;
        }
        if (t + f->width > text.size()) return std::nullopt;
        int value = 0;
        for (int k = 0; k < f->width; ++k) {
            char c = text[t + k];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        // Two-digit years belong to 2000 to 2099: "24" and "2024" are both stored as 124.
        if (f->token[0] == 'y') value = (f->width == 2 ? value + 2000 : value) - 1900;
        if (f->token[0] == 'M') value -= 1;
        *slotFor(tm, f->token) = value;
        t += f->width;
        i += std::char_traits<char>::length(f->token);
    }
    if (t != text.size()) return std::nullopt;
    // mktime would carry minute 75 into the next hour, often within the same day, where the date
    // comparison below would not notice.
    if (tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) return std::nullopt;
    // mktime rewrites its argument, so the date asked for is kept for comparison: 30 February 2023
    // comes back as 2 March and is refused.
    const std::tm asked = tm;
    // Lets mktime work out whether summer time applies on that date.
    tm.tm_isdst = -1;
    std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime carries day 31 of a 30-day month over; such a text names no date.
    if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon || tm.tm_year != asked.tm_year) return std::nullopt;
    return static_cast<fnd::TimeInterval>(seconds);
}
