/*
 * Runs shell commands and forked test bodies and collects how they ended. A background child is
 * reaped once, by Exited or Kill, and exited_ remembers it, so no later call signals or waits for
 * a pid the system may have reused.
 */
#include "support/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace quillow::test {

ProcessResult RunProcess(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    // A shell ended by a signal has no exit code, so it reports -1.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

BackgroundProcess::BackgroundProcess(const std::string& command) {
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; 127 is the shell's own code for a command not found.
        _exit(127);
    }
}

BackgroundProcess::~BackgroundProcess() {
    Kill();
}

bool BackgroundProcess::Exited() {
    if (!exited_ && pid_ > 0) exited_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return exited_;
}

bool BackgroundProcess::WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // `done` is asked before the clock, so even 0 seconds gives it one try.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void BackgroundProcess::Signal(int signal) {
    if (pid_ > 0 && !Exited()) kill(pid_, signal);
}

void BackgroundProcess::Kill() {
    if (pid_ <= 0 || Exited()) return;
    kill(pid_, SIGKILL);
    // A signal may interrupt the wait, so it is repeated until the child is reaped.
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
}

bool RunInChild(const std::function<bool()>& body) {
    std::fflush(nullptr);  // buffered output would be written twice
    const pid_t child = fork();
    if (child == -1) return false;
    // _exit skips the exit handlers and static destructors copied from the parent.
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quillow::test
