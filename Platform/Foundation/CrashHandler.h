#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fnd {

// What ends the program: the exception's type name, its message and the call
// stack where it was thrown, innermost first.
struct CrashReport {
    std::string name;
    std::string reason;
    std::vector<std::string> callStack;
};

// The call stack of the calling thread as readable lines, innermost first,
// without the given number of innermost frames.
std::vector<std::string> callStackSymbols(int skip = 0);

// Installs the handler of exceptions that nothing catches (it runs once, on the
// throwing thread, before the program aborts) and the handler of fatal signals
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT), which writes the signal and the
// call stack to the standard error and then ends the program as the signal would.
void setUncaughtExceptionHandler(std::function<void(const CrashReport&)> handler);

} // namespace fnd
