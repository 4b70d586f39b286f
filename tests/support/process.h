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

// Runs `body` in a forked child and waits; true when it returned true. The child leaves with
// _exit, so nothing of the parent's state is torn down twice.
bool RunInChild(const std::function<bool()>& body);

}  // namespace quillow::test
