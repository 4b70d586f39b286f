// FrameLog: a timing record for benchmarks, off unless QUILLOW_FRAME_LOG names a file. The app
// writes one line when it starts, one per start-up step it has finished and one per buffer swap,
// with the monotonic clock and the CPU time of the whole process (every thread), so a runner can
// take frame times and split the start-up.
#pragma once
#include <cstdio>
#include <memory>

namespace quillow {

class FrameLog {
public:
    // Null when the variable is unset or the file cannot be opened (a warning is logged).
    static std::unique_ptr<FrameLog> FromEnvironment();
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // "present <frame> <monotonic ns> <process cpu ns>", after each swap.
    void Presented(int frame);
    // "step <name> <monotonic ns> <process cpu ns> <main thread cpu ns> <heap bytes in use>",
    // when a start-up step ends; the name is one word.
    void Step(const char* name);

private:
    explicit FrameLog(std::FILE* file);
    void Line(const char* what, int frame);
    std::FILE* file_;
};

}  // namespace quillow
