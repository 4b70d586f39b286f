// Time: the frame clock that the World advances once per Step. Game code reads it anywhere on
// the main thread. deltaTime is scaled by timeScale and capped at maximumDeltaTime; inside
// FixedUpdate (and the physics step) deltaTime answers fixedDeltaTime.
#pragma once

namespace quillow {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds);  // > 0; default 0.02
    static float time() { return float(time_); }   // scaled seconds since start
    static float unscaledTime() { return float(unscaledTime_); }
    static double timeAsDouble() { return time_; }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float realtimeSinceStartup();             // wall clock since the World started
    static int frameCount() { return frameCount_; }  // Steps begun so far (1 in the first)
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale);  // >= 0; 0 stops game time
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep() { return inFixedTimeStep_; }

    static void Reset();  // back to the start state; the World calls it

private:
    friend class World;
    static inline float deltaTime_ = 0;
    static inline float unscaledDeltaTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline int frameCount_ = 0;
    static inline float timeScale_ = 1;
    static inline float maximumDeltaTime_ = 1.f / 3.f;
    static inline bool inFixedTimeStep_ = false;
};

}  // namespace quillow
