/*
 * Reports fatal signals: the handler writes the signal's name, the fault address and a backtrace
 * to the log file, or to standard error when the log cannot be opened. Installing it records the
 * action each signal had before, and the handler puts that action back before it returns, so the
 * signal then takes its former course. The logger has to know its file path before a signal
 * arrives for the report to land in the file.
 */
#include "platform/engine/crash_log.h"

#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

// libdw reads the function names (and, where the program has debug information, the source
// lines) of each frame.
#define BACKWARD_HAS_DW 1
#include <backward.hpp>

#include "platform/engine/log.h"

namespace quillow {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Indexed by signal number, so the handler finds the earlier action directly; only the entries for
// kSignals are filled.
struct sigaction g_previous[NSIG];
// The handler's own stack: a stack overflow leaves none to run on.
alignas(16) char g_altStack[256 * 1024];

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (invalid memory access)";
        case SIGBUS:
            return "SIGBUS (bus error)";
        case SIGFPE:
            return "SIGFPE (arithmetic error)";
        case SIGILL:
            return "SIGILL (illegal instruction)";
        case SIGABRT:
            return "SIGABRT (aborted)";
    }
    return "unknown signal";
}

void WriteBacktrace(FILE* out, int sig, siginfo_t* info, void* context) {
    char stamp[32] = "";
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&t, &tm)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
    std::fprintf(out, "%s FATAL Fatal signal %s at address %p; backtrace:\n", stamp, SignalName(sig),
                 info ? info->si_addr : nullptr);
    backward::StackTrace trace;
    auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    // The instruction pointer saved when the signal struck. Starting the trace there keeps the
    // handler's own frames out of it.
    void* at = uc ? reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]) : nullptr;
#elif defined(__aarch64__)
    void* at = uc ? reinterpret_cast<void*>(uc->uc_mcontext.pc) : nullptr;
#else
    void* at = nullptr;
#endif
    if (at)
        trace.load_from(at, 48, uc, info ? info->si_addr : nullptr);
    else
        trace.load_here(48);
    backward::Printer printer;
    printer.object = false;
    printer.address = true;
    printer.snippet = false;
    printer.color_mode = backward::ColorMode::never;
    printer.print(trace, out);
    std::fflush(out);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    const char* path = Logger::LogFilePathForCrash();
    bool written = false;
    if (path[0]) {
        // O_APPEND puts the report after what the file already holds. Once fdopen succeeds the
        // stream owns fd, so only the failure path closes it directly.
        const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (FILE* out = fd >= 0 ? ::fdopen(fd, "a") : nullptr) {
            WriteBacktrace(out, sig, info, context);
            std::fclose(out);
            written = true;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (written)
        std::fprintf(stderr, "quillow: fatal signal %s; the backtrace is in %s\n", SignalName(sig), path);
    else
        WriteBacktrace(stderr, sig, info, context);
    // The earlier handler (the default, or a sanitizer's) gets the signal once this returns.
    ::sigaction(sig, &g_previous[sig], nullptr);
    // The signal is blocked while its handler runs, as SA_NODEFER is not set, so the raised copy
    // stays pending until the return and then meets the restored action.
    if (info && info->si_code <= 0) ::raise(sig);  // sent, not a fault: a fault recurs by itself
}

}  // namespace

void CrashLog::Install() {
    // A second pass would record OnFatalSignal as its own predecessor, and restoring it would
    // never end the process.
    static bool installed = false;
    if (installed) return;
    installed = true;
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &action, &g_previous[sig]);
}

}  // namespace quillow
