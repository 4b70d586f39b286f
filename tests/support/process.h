// Running programs from tests: a shell command with its output captured, and a function run in
// a forked copy of this process (a second "session" of the game on the same files).
#pragma once
#include <functional>
#include <string>

namespace quillow::test {

struct ProcessResult {
    int exit = -1;       // the exit code; -1 when the program did not exit normally
    std::string output;  // standard output and standard error together
};

// Runs `command` through the shell.
ProcessResult RunProcess(const std::string& command);

// A shell command run in the background, for tests that signal or kill the game while it runs.
// A program still running when the object goes is killed and reaped.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::string& command);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The process id (the program's own when the command execs it).
    int pid() const { return pid_; }
    // Whether the program has ended (reaped without waiting).
    bool Exited();
    // Polls every 10 ms until `done` holds or `seconds` pass; says whether it held.
    static bool WaitFor(const std::function<bool()>& done, double seconds);
    // Sends `signal` while the program runs.
    void Signal(int signal);
    // SIGKILL and reap, when it still runs: what is on disk is what the next start finds.
    void Kill();
    // The wait status once it has exited.
    int status() const { return status_; }

private:
    int pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

// Runs `body` in a forked child and waits; true when it returned true. The child leaves with
// _exit, so nothing of the parent's state is torn down twice.
bool RunInChild(const std::function<bool()>& body);

}  // namespace quillow::test
