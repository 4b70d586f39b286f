/*
 * Picks the step length a reader sees and keeps the clock's settings in range. A refused value
 * leaves the previous one in force. Reset also restarts the steady clock behind
 * realtimeSinceStartup, which ignores timeScale.
 */
#include "platform/engine/time.h"

#include <chrono>

#include "platform/engine/log.h"

namespace quillow {

namespace {
std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();
}

float Time::deltaTime() {
    return inFixedTimeStep_ ? fixedDeltaTime_ : deltaTime_;
}
float Time::unscaledDeltaTime() {
    return inFixedTimeStep_ ? fixedDeltaTime_ : unscaledDeltaTime_;
}

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(seconds > 0.f)) {
        LogError("Time: fixedDeltaTime must be above 0, got " + std::to_string(seconds));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f)) {
        LogError("Time: timeScale must be 0 or more, got " + std::to_string(scale));
        return;
    }
    timeScale_ = scale;
}

void Time::SetMaximumDeltaTime(float seconds) {
    // Zero, negative values and NaN are ignored here without a log entry.
    if (seconds > 0.f) maximumDeltaTime_ = seconds;
}

float Time::realtimeSinceStartup() {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::Reset() {
    deltaTime_ = 0;
    unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    time_ = 0;
    unscaledTime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1;
    maximumDeltaTime_ = 1.f / 3.f;
    inFixedTimeStep_ = false;
    g_start = std::chrono::steady_clock::now();
}

}  // namespace quillow
