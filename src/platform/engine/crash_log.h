// CrashLog: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) appends its name and a
// backtrace to the log file, points to it on standard error, and then ends the process as the
// signal would have (or as the handler before it would). Installed by the app once the log
// file is open; the handler runs on its own stack, so a stack overflow is reported too.
#pragma once

namespace quillow {

class CrashLog {
public:
    static void Install();
};

}  // namespace quillow
