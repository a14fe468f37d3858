/*
 * Formats a printf-style line and, under one mutex, passes it to the installed sink, or to stderr
 * when none is set.
 */
#include "Platform/Foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace fnd {

namespace {
std::mutex logMutex;
LogSink& sink() {
    static LogSink s;
    return s;
}
} // namespace

void setLogSink(LogSink s) {
    std::lock_guard lock(logMutex);
    sink() = std::move(s);
}

void Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so the copy serves that pass and args the real one.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);

    std::lock_guard lock(logMutex);
    // The sink runs with the lock held, so it must not log itself.
    if (sink()) {
        sink()(line);
    } else {
        std::fprintf(stderr, "vantorel: %s\n", line.c_str());
    }
}

} // namespace fnd
