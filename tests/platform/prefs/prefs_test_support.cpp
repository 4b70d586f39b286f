/*
 * Writes and lists files for tests and reruns the current executable as a child process. The child
 * gets its role, folder and descriptor through environment variables, while the command line
 * selects the test. SpawnChild's pid goes to WaitChild, which reaps the process.
 */
#include "platform/prefs/prefs_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillow::test {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    // Directory iteration order is unspecified, so sorting makes results repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

pid_t SpawnChild(const std::string& role, const std::filesystem::path& dir, int ackFd) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    pid_t pid = fork();
    // The parent leaves here, as does a failed fork with -1.
    if (pid != 0) return pid;
    setenv("QUILLOW_PREFS_ROLE", role.c_str(), 1);
    setenv("QUILLOW_PREFS_DIR", dir.c_str(), 1);
    setenv("QUILLOW_PREFS_ACK_FD", std::to_string(ackFd).c_str(), 1);
    // The child's own test report is noise in the parent's output.
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDOUT_FILENO);
    execl(self.c_str(), self.c_str(), "--gtest_filter=DISABLED_PrefsChild.Run",
          "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
    // Reached only if execl fails; _exit skips the atexit handlers and stdio flushing inherited
    // from the parent.
    _exit(127);
}

int WaitChild(pid_t pid) {
    int status = 0;
    // A signal can interrupt the wait, so EINTR retries.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Still encoded: decode with WIFEXITED and WEXITSTATUS.
    return status;
}

}  // namespace quillow::test
