// A one-line progress bar for long generator runs, drawn on standard error and only when it is
// a terminal, so piped or logged output stays clean. Owned by the command that runs; main thread.
#pragma once
#include <cstdio>
#include <string>

namespace quillow {

class ProgressBar {
public:
    explicit ProgressBar(std::string label, std::FILE* stream = stderr);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    bool Enabled() const { return enabled_; }
    void Update(int done, int total);
    // Clears the bar so the next message starts on a clean line.
    void Finish();

private:
    std::string label_;
    std::FILE* stream_;
    bool enabled_;
    bool drawn_ = false;
    int lastPermille_ = -1;
};

}  // namespace quillow
