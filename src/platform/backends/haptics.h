// IHaptics: the vibration facility, one vibration of a given number of milliseconds at a time.
// SdlHaptics rumbles the first SDL haptic device that can; without one each request is counted
// and dropped. RecordingHaptics keeps every duration for tests. Main loop only.
#pragma once
#include <vector>

struct _SDL_Haptic;

namespace quillow {

class IHaptics {
public:
    virtual ~IHaptics() = default;
    // Durations of 0 or less do nothing.
    virtual void Vibrate(int milliseconds) = 0;

    static IHaptics& Default();
    static void SetDefault(IHaptics* haptics);  // nullptr: back to SdlHaptics

private:
    static inline IHaptics* default_ = nullptr;
};

class SdlHaptics final : public IHaptics {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Vibrate(int milliseconds) override;

    bool hasDevice() const { return device_ != nullptr; }
    int unfelt() const { return unfelt_; }  // requests dropped for want of a device

private:
    void OpenOnce();

    bool tried_ = false;
    bool startedSubsystem_ = false;
    _SDL_Haptic* device_ = nullptr;
    int unfelt_ = 0;
};

class RecordingHaptics final : public IHaptics {
public:
    void Vibrate(int milliseconds) override {
        if (milliseconds > 0) vibrations.push_back(milliseconds);
    }
    std::vector<int> vibrations;  // milliseconds, in call order
};

}  // namespace quillow
