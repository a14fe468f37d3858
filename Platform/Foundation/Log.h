#pragma once

#include <functional>
#include <string>

namespace fnd {

// Plain console logging of one formatted line, as the system's diagnostics are.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests read what was logged (for instance to prove a secret never reaches the log).
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

} // namespace fnd
