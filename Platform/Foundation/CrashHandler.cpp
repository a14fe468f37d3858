/*
 * Reports how the program dies, by two separate paths. An exception nobody catches reaches
 * onTerminate, which fills a CrashReport and passes it to the stored handler before aborting. A
 * fatal signal reaches onFatalSignal, which may not allocate and so writes straight to the
 * standard error, without calling that handler. setUncaughtExceptionHandler sets up both.
 */
#include "Platform/Foundation/CrashHandler.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <memory>
#include <typeinfo>
#include <unistd.h>

namespace fnd {

namespace {

std::function<void(const CrashReport&)>& exceptionHandler() {
    static std::function<void(const CrashReport&)> h;
    return h;
}

// The demangler allocates with malloc, hence std::free. A name it cannot read is returned as it
// came.
std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

[[noreturn]] void onTerminate() {
    static bool reported = false;
    // abort() below must end the program, not report a second time as a signal.
    std::signal(SIGABRT, SIG_DFL);
    // If the handler itself ends in std::terminate, this second entry skips the report and goes
    // straight to abort().
    if (!reported) {
        reported = true;
        CrashReport report;
        // Skipping one frame leaves out onTerminate; callStackSymbols leaves out itself.
        report.callStack = callStackSymbols(1);
        if (std::type_info* type = abi::__cxa_current_exception_type()) report.name = demangled(type->name());
        if (auto current = std::current_exception()) {
            try {
                // Rethrowing is the way to reach the message of an exception known only by
                // pointer. One not derived from std::exception leaves the reason empty.
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                report.reason = e.what();
            } catch (...) {}
        } else {
            report.name = "std::terminate";
        }
        if (exceptionHandler()) exceptionHandler()(report);
    }
    std::abort();
}

void writeText(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Runs parallel to kFatalSignals: entry i holds the action that signal i of that list had before.
struct sigaction previousActions[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Only async-signal-safe calls here; backtrace() was loaded once beforehand.
void onFatalSignal(int signal, siginfo_t* info, void*) {
    writeText("vantorel: fatal signal ");
    char digits[8];
    int n = 0;
    // Digits come out last first, so 12 is stored as '2', '1' and the next loop turns it round.
    // The limit of 7 leaves room for the closing NUL.
    for (int v = signal; v > 0 && n < 7; v /= 10) digits[n++] = char('0' + v % 10);
    char number[8];
    for (int i = 0; i < n; ++i) number[i] = digits[n - 1 - i];
    number[n] = '\0';
    writeText(number);
    writeText(" (");
    writeText(sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
    writeText("), call stack:\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // What handled the signal before (the default, or a checker's report) ends it:
    // a fault happens again when this returns, a sent signal is sent once more.
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        if (kFatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
    }
    // A code of zero or less marks a signal sent by a process, which would not recur by itself.
    // The signal is blocked while its handler runs, so the raised one arrives after the return and
    // meets the restored action.
    if (info == nullptr || info->si_code <= 0) std::raise(signal);
}

void installSignalHandlers() {
    static bool installed = false;
    // A second pass would save onFatalSignal as its own previous action, and a fault would then
    // come back to it without end.
    if (installed) return;
    installed = true;
    void* warm[1];
    // The first call may load a library and allocate, which must not happen inside a signal
    // handler.
    backtrace(warm, 1);
    // A stack of its own, so that a stack overflow can still be reported.
    static std::unique_ptr<char[]> altStack(new char[64 * 1024]);
    stack_t stack{};
    stack.ss_sp = altStack.get();
    stack.ss_size = 64 * 1024;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
}

} // namespace

std::vector<std::string> callStackSymbols(int skip) {
    void* frames[128];
    int count = backtrace(frames, 128);
    std::vector<std::string> lines;
    // The lines and the array are one malloc block, so freeing the outer pointer frees them all.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    if (!symbols) return lines;
    // Frame 0 is this function itself.
    for (int i = 1 + skip; i < count; ++i) lines.emplace_back(symbols.get()[i]);
    return lines;
}

void setUncaughtExceptionHandler(std::function<void(const CrashReport&)> handler) {
    // Stored before set_terminate, so onTerminate finds it from the start. A later call replaces
    // the handler, while the signal handlers are installed just once.
    exceptionHandler() = std::move(handler);
    std::set_terminate(onTerminate);
    installSignalHandlers();
}

} // namespace fnd
