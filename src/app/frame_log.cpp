#include "app/frame_log.h"

#include <malloc.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/log.h"

namespace quillow {

namespace {

int64_t Nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::unique_ptr<FrameLog> FrameLog::FromEnvironment() {
    const char* path = std::getenv("QUILLOW_FRAME_LOG");
    if (!path || !*path) return nullptr;
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        LogWarning(std::string("QUILLOW_FRAME_LOG: cannot write ") + path);
        return nullptr;
    }
    std::unique_ptr<FrameLog> log(new FrameLog(f));
    log->Line("start", 0);
    return log;
}

FrameLog::FrameLog(std::FILE* file) : file_(file) {}

FrameLog::~FrameLog() {
    std::fclose(file_);
}

void FrameLog::Presented(int frame) {
    Line("present", frame);
}

void FrameLog::Step(const char* name) {
    // The heap in use (every arena, and the blocks malloc mapped on their own), to tell the
    // game's memory from what the driver maps.
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(file_, "step %s %lld %lld %lld %zu\n", name, (long long)Nanoseconds(CLOCK_MONOTONIC),
                 (long long)Nanoseconds(CLOCK_PROCESS_CPUTIME_ID),
                 (long long)Nanoseconds(CLOCK_THREAD_CPUTIME_ID), heap.uordblks + heap.hblkhd);
    std::fflush(file_);
}

void FrameLog::Line(const char* what, int frame) {
    // CLOCK_MONOTONIC is the clock a runner reads before it starts the process.
    std::fprintf(file_, "%s %d %lld %lld\n", what, frame, (long long)Nanoseconds(CLOCK_MONOTONIC),
                 (long long)Nanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    // Each line reaches the file at once, so a run that is killed still leaves its record.
    std::fflush(file_);
}

}  // namespace quillow
