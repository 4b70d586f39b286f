/*
 * Runs work in another process and waits for it: a shell command whose output is collected, or a
 * function in a forked child whose bool travels back as exit code 0 or 1.
 */
#include "support/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quillow::test {

ProcessResult RunProcess(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    // The output has been read to its end by now, so the command cannot be stuck on a full pipe
    // while pclose waits.
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool RunInChild(const std::function<bool()>& body) {
    std::fflush(nullptr);  // buffered output would be written twice
    const pid_t child = fork();
    if (child == -1) return false;
    if (child == 0) _exit(body() ? 0 : 1);
    int status = 0;
    // A signal arriving here can interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quillow::test
