// IAudio: the sound output the game plays through: voices that play a PCM clip once or in a loop
// at a volume. MixerAudio (audio_mixer.h) is the real backend; RecordingAudio keeps every call
// for tests. Main loop only. Default() is the backend components use unless a test sets one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillow {

// A sound held in memory as 16-bit signed mono PCM. Immutable once built; shared by pointer.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Volumes are 0..1; anything else (including NaN) is clamped to that range.
float ClampVolume(float volume);

class IAudio {
public:
    // A playing voice: 0 never names one. Ids are unique across every backend of the process,
    // so an id handed to the wrong backend is simply unknown there.
    using VoiceId = uint64_t;

    virtual ~IAudio() = default;

    // False when no device could be opened: every call then succeeds silently.
    virtual bool available() const = 0;
    // Starts the clip (a null or empty clip plays nothing and returns 0).
    virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Holds a voice where it is (a paused voice still counts as playing) or lets it go on.
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    static IAudio& Default();
    static void SetDefault(IAudio* audio);  // nullptr: back to the mixer
    static VoiceId NextVoiceId();

private:
    static inline IAudio* default_ = nullptr;
};

// Keeps every voice it was asked for; a one-shot counts as playing until the test calls
// FinishOneShots, a loop until it is stopped.
class RecordingAudio final : public IAudio {
public:
    struct Voice {
        VoiceId id = 0;
        AudioClipPtr clip;
        float volume = 0;  // the current volume, after clamping
        bool loop = false;
        bool playing = false;
        bool paused = false;
        std::vector<float> volumeChanges;  // every SetVolume after the start, clamped
    };

    bool available() const override { return true; }
    VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
    void SetVolume(VoiceId voice, float volume) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsPlaying(VoiceId voice) const override;

    void FinishOneShots();
    const Voice* Find(VoiceId voice) const;
    std::vector<const Voice*> OneShots() const;
    std::vector<const Voice*> PlayingLoops() const;

    std::vector<Voice> voices;  // in call order
};

}  // namespace quillow
