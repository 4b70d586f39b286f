// Helpers for the stored-settings tests: a fresh temporary folder per test and a way to run a
// role of this same test program as a separate process.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace quillow::test {

// The fresh folder per test is test::TempDir and reading a file whole test::ReadFile
// (tests/support/files.h).
inline std::string ReadBytes(const std::filesystem::path& file) {
    return ReadFile(file);
}
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
// Files in dir whose name starts with prefix, sorted.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                     const std::string& prefix);

// Starts this test program again running only DISABLED_PrefsChild.Run, which performs role in
// dir. ackFd (when >= 0) stays open in the child for it to report progress on.
pid_t SpawnChild(const std::string& role, const std::filesystem::path& dir, int ackFd = -1);
// Waits for the child; returns its wait status.
int WaitChild(pid_t pid);

}  // namespace quillow::test
