// AudioSource: a scene component that plays one clip, once or in a loop, at a volume that can
// change while it plays. Owned by its GameObject; plays through IAudio::Default() on the main
// loop. It stops when disabled or destroyed.
#pragma once
#include "platform/backends/audio.h"
#include "platform/engine/component.h"

namespace quillow {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;

    float volume() const { return volume_; }
    // Applies at once to the sound in progress. Clamped to 0..1.
    void SetVolume(float value);

    // (Re)starts the clip from its beginning; a missing clip stops the source and plays nothing.
    void Play();
    void Stop();
    // Holds the sound where it is, or lets it go on; a clip started while paused waits too.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // A loop counts as playing from Play to Stop even when the device is silent.
    bool isPlaying() const;
    // The backend voice of the sound in progress (0 when none): for tests.
    IAudio::VoiceId voice() const { return voice_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    IAudio::VoiceId voice_ = 0;
};

}  // namespace quillow
